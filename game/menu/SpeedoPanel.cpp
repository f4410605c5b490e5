// The dashboard start-up: one step a frame until the speed passes the top.
#include "game/menu/SpeedoPanel.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/MenuManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Transform.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

using namespace bw;

// Plays the dashboard start-up as a coroutine and then opens the first menu screen. Each frame
// Step advances speed and rpm, and Show draws them on needles, bars and texts. Once the speed
// passes kTop the welcome panel opens, and after a wait HandOff chooses between the player data
// screen with defaults and the main menu. The panel is held through a Ref that is tested again
// after each wait, because it may be gone by then.
BW_REGISTER_COMPONENT(SpeedoPanel);

void SpeedoPanel::Fields(FieldVisitor& v) {
  v.Field("rpmNeedle", rpmNeedle);
  v.Field("kmhNeedle", kmhNeedle);
  v.Field("one", one);
  v.Field("two", two);
  v.Field("three", three);
  v.Field("four", four);
  v.Field("rpmText", rpmText);
  v.Field("kmhText", kmhText);
  v.Field("rpmImage", rpmImage);
  v.Field("kmhImage", kmhImage);
  v.Field("heatImage", heatImage);
  v.Field("fuelImage", fuelImage);
  v.Field("speed", speed);
  v.Field("rpm", rpm);
  v.Field("changingGeer", changingGeer);
}

void SpeedoPanel::Operations(OperationVisitor& o) { o.Op("StartBus", this, &SpeedoPanel::StartBus); }

void SpeedoPanel::StartBus() {
  // The menu runs the sequence when there is one, so it is not tied to this panel; otherwise the
  // panel runs it itself.
  Component* host = MenuManager::Instance ? static_cast<Component*>(MenuManager::Instance) : this;
  host->StartCoroutine(Dashboard(Ref<SpeedoPanel>(this)));
}

Coroutine SpeedoPanel::Dashboard(Ref<SpeedoPanel> self) {
  if (!self) co_return;
  self->speed = 0;
  self->rpm = 0;
  if (SoundManager* s = Services::Sound()) s->StartBusEngine();
  while (self && self->speed <= kTop) {
    self->Step();
    co_await NextFrame();
  }
  if (!self) co_return;
  MenuManager* m = MenuManager::Instance;
  if (m) m->EnableMenu(m->welcomePanlel.get());
  co_await WaitForSeconds(kWelcomeSeconds);
  // HandOff looks the menu up again instead of using the pointer read before the wait.
  if (self) self->HandOff();
}

// Speed rises by 1 and rpm by 2 per frame except during a gear change. At 50 the rpm is 100 if
// kTop allows it, and drops by 5 a frame for 15 frames to 25; then both climb again.
void SpeedoPanel::Step() {
  SoundManager* sound = Services::Sound();
  auto lamp = [](const Ref<GameObject>& g) {
    if (GameObject* go = g.get()) go->SetActive(true);
  };
  // Speeds move in whole steps, so these exact values are each met.
  if (speed == 25) lamp(one);
  // Beeps sit at speeds where no gear change holds the speed, so each sounds once. The lamps at 50
  // and 100 are switched on again in every held frame, which changes nothing.
  if (speed == 40 && sound) sound->Beep();
  if (speed == 50) {
    lamp(two);
    changingGeer = true;
  }
  if (speed == 70) lamp(three);
  if (speed == 90 && sound) sound->Beep();
  if (speed == 100) {
    lamp(four);
    changingGeer = true;
  }
  if (speed == 140 && sound) sound->Beep();
  if (speed == 150) changingGeer = true;

  // A gear change lets the revs fall to half the speed while the speed holds.
  if (rpm == speed * 0.5f) changingGeer = false;
  // The speed tests above set the flag again in each held frame, so the test that clears it has to
  // come after them or the speed would never leave 50. It needs an exact match, so the gap between
  // rpm and half the speed must be a multiple of 5. At the start 0 equals 0, which clears a flag
  // left over from before.
  if (changingGeer) {
    rpm -= 5;
  } else {
    speed += 1;
    rpm = std::fmin(rpm + 2, kTop);
  }
  Show();
}

void SpeedoPanel::Show() {
  // One unit of rpm or speed is one degree of needle, turned negative about z.
  if (Transform* n = rpmNeedle.get()) n->SetLocalRotation(Quaternion::Euler(0, 0, -rpm));
  if (Transform* n = kmhNeedle.get()) n->SetLocalRotation(Quaternion::Euler(0, 0, -speed));
  // Maps 0 to kFillBase and kTop to kFillBase + kFillSpan; the clamp matters because the last step
  // takes the speed past kTop. The heat and fuel bars use the plain share instead.
  auto fill = [](float v) { return kFillBase + kFillSpan * std::fmin(std::fmax(v / kTop, 0.0f), 1.0f); };
  if (Image* i = rpmImage.get()) i->fillAmount = fill(rpm);
  if (Image* i = kmhImage.get()) i->fillAmount = fill(speed);
  if (Image* i = heatImage.get()) i->fillAmount = speed / kTop;
  if (Image* i = fuelImage.get()) i->fillAmount = speed / kTop;
  if (Text* t = rpmText.get()) t->text = fmt::format("x{}", std::lround(rpm / kTop * kRpmTop));
  if (Text* t = kmhText.get()) t->text = std::to_string(std::lround(speed / kTop * kKmhTop));
}

void SpeedoPanel::HandOff() {
  MenuManager* m = MenuManager::Instance;
  // A first run gets a complete default profile, so the save buttons of the profile screens find
  // every value present. MarkCompany is used here because CompanySelection would also run Click2.
  if (PrefStore::GetInt("FirstRun", 0) == 0) {
    SharedPref::Set(SharedPref::playerName, std::string(MenuManager::kDefaultName));
    SharedPref::Set(SharedPref::playerAge, std::string(kDefaultAge));
    if (m) {
      m->GenderSelection(1);
      m->AvatarSelection(0);
      m->CountrySelection(0);
      m->MarkCompany(0);
    }
    // The defaults stand even when the scene has fewer choices than they name.
    SharedPref::Set(SharedPref::playerGender, 1);
    SharedPref::Set(SharedPref::playerAvatar, 0);
    SharedPref::Set(SharedPref::playerCountry, 0);
    SharedPref::Set(SharedPref::playerCompany, 0);
    if (m) m->EnableMenu(m->yourDataPanel.get());
  } else if (m) {
    m->EnableMenu(m->mainMenu.get());
  }
  // Runs on both paths, and also when there is no menu.
  if (SoundManager* s = Services::Sound()) s->SwitchMusic(0);
}
