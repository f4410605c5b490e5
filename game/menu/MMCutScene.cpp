// The intro cut-scene of the menu: once per launch, skippable, then the dashboard.
#include "game/menu/MMCutScene.h"

#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/MenuManager.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/components/Timeline.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Button.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Start prepares the player's bus, wires the skip button and launches Intro. Intro either bypasses
// the cut-scene, when introShown is already set, or plays the timeline and starts separate
// coroutines for the buses and for End. A skip replaces those coroutines with a short End, so both
// ways out mark the intro as shown and hand over to the menu in the same place. Finish deactivates
// this object, which makes it the last step on each path.
BW_REGISTER_COMPONENT(MMCutScene);

void MMCutScene::Awake() {
  if (!director) director = GetComponent<TimelinePlayer>();
}

void MMCutScene::Fields(FieldVisitor& v) {
  v.Field("director", director);
  v.Field("myBus", myBus);
  v.Field("buses", buses);
  v.Field("showInter", showInter);
  v.Field("SkipButton", SkipButton);
  v.Field("SkipImageAd", SkipImageAd);
}

void MMCutScene::Operations(OperationVisitor& o) {
  o.Op("SkipFun", this, &MMCutScene::SkipFun);
  o.Op("ActualSkip", this, &MMCutScene::ActualSkip);
  o.Op("Stand", this, &MMCutScene::Stand);
  o.Op("Walk", this, &MMCutScene::Walk);
}

void MMCutScene::Start() {
  if (CarController* bus = myBus.get()) {
    bus->SetSemiAutomaticGear(true);
    bus->StartEngine();
  }
  StartCoroutine(Intro());
  if (GameObject* badge = SkipImageAd.get()) badge->SetActive(Services::RemoteOn("IntroSkipRewardedVideo"));
  if (Button* b = SkipButton.get()) b->onClick.AddListener(Services::Guard(this, [](MMCutScene* c) { c->SkipFun(); }));
}

void MMCutScene::SkipFun() {
  // The flag is read at the press. With it on, ActualSkip runs from the ad callback, by which time
  // the cut-scene may be over, hence the active check there.
  if (Services::RemoteOn("IntroSkipRewardedVideo"))
    Services::RewardedAd(Services::Guard(this, [](MMCutScene* c) { c->ActualSkip(); }));
  else
    ActualSkip();
  // Logged for the press on both routes, so the event does not prove that a skip followed.
  Services::LogEvent(kSkipEvent);
}

void MMCutScene::ActualSkip() {
  // A skip is only meaningful while the cut-scene still runs (an ad can pay late).
  if (!gameObject()->activeInHierarchy()) return;
  Services::HideRewardPanel();
  Services::Curtain();
  // End reads this flag: a player who skipped gets no closing interstitial.
  showInter = false;
  // Drops the End that waits for the full length and the pending bus drives. It has to come before
  // the new End starts, or that one would be stopped too.
  StopAllCoroutines();
  StartCoroutine(End(0));
}

void MMCutScene::Stand(Animator* ani) {
  if (ani) ani->SetInteger("state", 0);
}

void MMCutScene::Walk(Animator* ani) {
  if (ani) ani->SetInteger("state", 1);
}

void MMCutScene::Finish() {
  StopAllCoroutines();
  gameObject()->SetActive(false);
}

void MMCutScene::Drive(CarController* bus) {
  if (!bus) return;
  bus->externalController = true;
  bus->SetInputs(kDriveThrottle, 0, 0);
}

Coroutine MMCutScene::Intro() {
  // The menu's curtain is raised by another object's first frame (the menu weather);
  // looking at the end of this frame sees it whatever order the scene's objects start in.
  co_await WaitForEndOfFrame();
  if (Loading* l = Services::LoadingScreen(); l && l->longPanel && l->longPanel->activeSelf()) {
    Ref<Loading> lr(l);
    // The captured Ref lets the wait also end when the loading screen or its panel is destroyed
    // meanwhile.
    co_await WaitUntil([lr] { return !lr || !lr->longPanel || !lr->longPanel->activeSelf(); });
  }
  if (SharedPref::Get(SharedPref::introShown, 0) != 0) {
    if (MenuManager* m = MenuManager::Instance)
      m->ShowCar(SharedPref::Get(SharedPref::garage, 0) != 0 ? m->namePanel.get() : m->mainMenu.get());
    if (SoundManager* s = Services::Sound()) s->SwitchMusic(0);
    Finish();
    co_return;
  }
  // Without a director the length stays 0, so End closes the cut-scene almost at once instead of
  // leaving the menu waiting.
  double length = 0;
  if (TimelinePlayer* d = director.get()) {
    d->Play();
    length = d->Duration();
  }
  StartCoroutine(End(length));
  StartCoroutine(IntroBusDrive(kIntroBusAfter));
  // The other buses leave in a chain: the first at 21 s, then 23.5 s, 26 s and so on, while the
  // player's bus leaves at 42 s.
  if (!buses.empty()) StartCoroutine(OtherBusDrive(0, kOtherBusesAfter));
}

Coroutine MMCutScene::IntroBusDrive(float after) {
  co_await WaitForSeconds(after);
  Drive(myBus.get());
}

Coroutine MMCutScene::OtherBusDrive(int dex, float after) {
  co_await WaitForSeconds(after);
  if (dex < 0 || dex >= static_cast<int>(buses.size())) co_return;
  // An empty slot is passed over, yet the chain below still goes on to the next bus.
  if (CarController* bus = buses[dex].get()) {
    bus->SetSemiAutomaticGear(true);
    bus->StartEngine();
    Drive(bus);
  }
  if (dex + 1 < static_cast<int>(buses.size())) StartCoroutine(OtherBusDrive(dex + 1, kNextBusAfter));
}

Coroutine MMCutScene::End(double t) {
  // A timeline of 10 s waits 9.5 s here and 0.5 s after ShortLoad. A skip passes 0, so it waits
  // for the end of the frame and then the same 0.5 s.
  if (t > kFlashLead) co_await WaitForSeconds(t - kFlashLead);
  else co_await WaitForEndOfFrame();
  if (Loading* l = Services::LoadingScreen()) l->ShortLoad();
  co_await WaitForSeconds(kFlashLead);
  if (TimelinePlayer* d = director.get()) d->Stop();
  SharedPref::Set(SharedPref::introShown, 1);
  if (showInter) Services::InterstitialIf("IntroNoSkipInterstitial");
  // The panel change runs as a coroutine of the MenuManager, so deactivating this object in Finish
  // does not cut it off.
  if (MenuManager* m = MenuManager::Instance) m->ShowCar(m->speedoPanel.get());
  Finish();
}
