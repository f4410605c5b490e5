// Applying a weather, the paid change, and the lightning loop.
#include "game/career/WeatherSystem.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

// Applies the weather at currentIndex to the sky, lights, follow cameras, sounds and carried
// effects, and keeps a lightning loop running for thundery ones. Start and ActualReward both go
// through UpdateWeatherReward, which takes no argument, so currentIndex must be set first. A
// player's choice passes through UpdateWeather, which goes straight to ActualReward or first asks
// for a rewarded ad, depending on the remote flag. The loading panel and time scale are released
// only at the end of UpdateWeatherReward, and thunderCorot is the handle by which a later change
// stops the storm.
BW_REGISTER_COMPONENT(WeatherSystem);

namespace {

// The buses and follow cameras of the gameplay controllers present (career, offroad).
struct Driven {
  CarController* bus;
  VehicleCamera* cam;
};
std::vector<Driven> Controllers() {
  std::vector<Driven> out;
  if (GameplayManager* gm = GameplayManager::instance) out.push_back({gm->myBus.get(), gm->rccCam.get()});
  // Either one is enough for an entry, so bus or cam can be null and users of the list test the
  // one they need.
  if (GameplayHooks::offroadBus || GameplayHooks::offroadCam)
    out.push_back({GameplayHooks::offroadBus.get(), GameplayHooks::offroadCam.get()});
  return out;
}

}  // namespace

void WeatherSystem::Fields(FieldVisitor& v) {
  v.Field("directional", directional);
  v.Field("rain", rain);
  v.Field("leaves", leaves);
  v.Field("btns", btns);
  v.Field("currentIndex", currentIndex);
  v.Field("weathers", weathers);
}

void WeatherSystem::Operations(OperationVisitor& o) {
  o.Op("UpdateWeather", this, &WeatherSystem::UpdateWeather);
  o.Op("GamePlayWheatherRewardAsk", this, &WeatherSystem::GamePlayWheatherRewardAsk);
  o.Op("GamePlayWheatherShow", this, &WeatherSystem::GamePlayWheatherShow);
  o.Op("ActualReward", this, &WeatherSystem::ActualReward);
}

void WeatherSystem::ShowBadge(size_t i, bool on) { ShowImage(i, kBadgeImage, on); }

void WeatherSystem::ShowImage(size_t i, int image, bool on) {
  // i is not checked here; callers loop over btns. An empty button slot is skipped.
  Button* b = btns[i].get();
  if (!b) return;
  // Images are picked by their position in this list, so reordering a button's child images
  // changes which one is the badge or the mark. Passing true includes inactive ones, without which
  // an image once hidden could not be found and shown again.
  auto imgs = b->gameObject()->GetComponentsInChildren<Image>(true);
  if (imgs.size() > static_cast<size_t>(image)) CareerServices::SetShown(imgs[static_cast<size_t>(image)]->gameObject(), on);
}

void WeatherSystem::Start() {
  currentIndex = SharedPref::Check(SharedPref::Weather) ? SharedPref::Get(SharedPref::Weather, 0) : 0;
  // A saved value can be out of range for this scene: 7 with 4 weathers falls back to 0. An empty
  // list ends up at 0 too, and UpdateWeatherReward checks the index again before using it.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(weathers.size())) {
    CareerServices::DataError("WeatherSystem: \"Weather\" " + std::to_string(currentIndex) + " is not one of the " +
                              std::to_string(weathers.size()) + " weathers; using the first");
    currentIndex = 0;
  }
  // The long panel stays up until the weather is applied.
  if (Loading* l = Services::LoadingScreen()) l->allowOff = false;
  // Only the exact text "False" hides the badges here; with any other value they stay as the scene
  // has them until the weather is applied.
  if (Services::Remote(kRewardFlag) == "False")
    for (size_t i = 0; i < btns.size(); ++i) ShowBadge(i, false);
  StartCoroutine(UpdateWeatherReward());
}

void WeatherSystem::UpdateWeather(int index) {
  // Choosing the weather already in force costs neither an ad nor a reload.
  if (index == currentIndex) return;
  if (index < 0 || index >= static_cast<int>(weathers.size())) {
    CareerServices::DataError("WeatherSystem: no weather " + std::to_string(index));
    return;
  }
  currentIndex = index;  // recorded before any ad
  if (Services::RemoteOn(kRewardFlag)) GamePlayWheatherRewardAsk();
  else ActualReward();
}

void WeatherSystem::GamePlayWheatherRewardAsk() {
  Loading* l = Services::LoadingScreen();
  if (!l) return;
  if (Button* agree = l->RewardAgreeButton.get()) {
    // The agree button belongs to the shared loading screen. Clearing it first keeps one press
    // from running handlers left by earlier requests, including previous ones from here.
    agree->onClick.RemoveAllListeners();
    Ref<WeatherSystem> self(this);
    agree->onClick.AddListener([self] {
      // The button can outlive this component, so the listener goes through a Ref and does nothing
      // once the target is gone.
      if (WeatherSystem* w = self.get()) w->GamePlayWheatherShow();
    });
  }
  CareerServices::SetShown(l->RewardPanel, true);
}

void WeatherSystem::GamePlayWheatherShow() {
  Ref<WeatherSystem> self(this);
  Services::RewardedAd([self] {
    if (WeatherSystem* w = self.get()) w->ActualReward();
  });
}

void WeatherSystem::ActualReward() {
  // Freezes the game while the panel is up and the weather changes; UpdateWeatherReward sets the
  // scale back to 1 as its last step.
  Time::SetTimeScale(0);
  if (Loading* l = Services::LoadingScreen()) l->LongLoad();
  StartCoroutine(UpdateWeatherReward());
}

void WeatherSystem::Carry(GameObject* effect, float height) {
  // One effect object serves all controllers. If both have a bus, the effect ends up on the later
  // one in the list, the offroad bus.
  for (const Driven& d : Controllers()) {
    if (!d.bus || !effect) continue;
    Transform* b = d.bus->transform();
    effect->transform()->SetParent(b, true);
    // The height is measured along the bus's own up axis, so the effect stays above the roof on a
    // slope as well. Being parented, it then follows the bus.
    effect->transform()->SetPositionAndRotation(b->position() + b->up() * height, b->rotation());
    CareerServices::SetShown(effect, true);
  }
}

Coroutine WeatherSystem::UpdateWeatherReward() {
  if (Loading* l = Services::LoadingScreen()) CareerServices::SetShown(l->RewardPanel, false);
  // Real time is needed because ActualReward has set the time scale to 0; a wait in game time
  // would not finish.
  co_await WaitForSecondsRealtime(kApplySeconds);

  // The old storm is stopped before the sun is written, otherwise a flash in progress could
  // overwrite the new intensity. The handle is then emptied, so it stays empty under a weather
  // without thunder.
  if (thunderCorot) StopCoroutine(thunderCorot);
  thunderCorot = {};
  SoundManager* sound = Services::Sound();
  if (sound) sound->StopRaining();
  // Both effects and the rain sound go off first; the new weather turns on just what it needs.
  // Going from rain to a dry weather therefore needs no case of its own.
  CareerServices::SetShown(rain, false);
  CareerServices::SetShown(leaves, false);

  if (currentIndex >= 0 && currentIndex < static_cast<int>(weathers.size())) {
    const Weather& w = weathers[static_cast<size_t>(currentIndex)];
    RenderSettings::skybox = w.skyBox;
    RenderSettings::ambientLight = w.aColor;
    if (Light* sun = directional.get()) {
      sun->color = w.dColor;
      sun->intensity = w.dIntensity;
      sun->shadowStrength = w.dShadowStrength;
    }
    for (const Driven& d : Controllers()) {
      if (!d.cam) continue;
      d.cam->useTopCameraMode = !w.rain;  // no top-down view in the rain
      // Barring the mode does not move a camera that is already looking down, so that one is
      // switched back explicitly.
      if (w.rain && d.cam->topDown()) d.cam->SetTopDown(false);
    }
    if (w.rain) {
      Carry(rain.get(), kRainHeight);
      if (sound) sound->StartRaining();
    }
    if (w.thunder) {
      thunderCorot = StartCoroutine(StartLightning());
      // The leaves effect belongs to thunder, not rain; a weather with both flags carries both
      // effects.
      Carry(leaves.get(), kLeavesHeight);
    }
  }

  const bool paid = Services::RemoteOn(kRewardFlag);
  for (size_t i = 0; i < btns.size(); ++i) {
    // With weather 2 in force and three buttons, 0 and 1 can be pressed while 2 carries the mark
    // and is locked.
    bool other = static_cast<int>(i) != currentIndex;
    // Without the paid flag the badges are left alone, so those hidden in Start stay hidden.
    if (paid) ShowBadge(i, other);
    ShowImage(i, kMarkImage, !other);  // the pause menu marks the weather in force
    if (Button* b = btns[i].get()) b->interactable = other;  // the weather in force cannot be chosen again
  }
  // Pairs with the false set in Start: from here the long panel may close, and game time runs
  // again.
  if (Loading* l = Services::LoadingScreen()) l->allowOff = true;
  Time::SetTimeScale(1);
}

// One round of the storm: a pause, a thunder sound, then a burst of flashes in which the sun jumps
// to a random intensity and drops to kFlashRest, each held for its own random time.
Coroutine WeatherSystem::StartLightning() {
  co_await WaitForSeconds(Random::Range(kStormGapMin, kStormGapMax + 1));
  if (SoundManager* s = Services::Sound()) s->Thunder();
  int n = Random::Range(kFlashesMin, kFlashesMax + 1);
  for (int i = 0; i < n; ++i) {
    // The sun is fetched again after every wait, since it may have gone in the meantime.
    if (Light* sun = directional.get()) sun->intensity = Random::Range(kFlashMin, kFlashMax);
    co_await WaitForSeconds(Random::Range(kFlashTimeMin, kFlashTimeMax));
    if (Light* sun = directional.get()) sun->intensity = kFlashRest;
    co_await WaitForSeconds(Random::Range(kFlashTimeMin, kFlashTimeMax));
  }
  // Each round starts the next as a new coroutine and stores its handle, so UpdateWeatherReward
  // can stop the storm in whichever round it is.
  thunderCorot = StartCoroutine(StartLightning());
}
