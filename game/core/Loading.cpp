// The loading screen's start-up rules, scene changes and curtains.
#include "game/core/Loading.h"

#include "game/ads/AdsController.h"
#include "game/core/SharedPref.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/platform/Platform.h"

using namespace bw;

BW_REGISTER_COMPONENT(Loading);

namespace {

// The ad orchestrator and the remote store are persistent objects of their own,
// reached through their global instances; the call is skipped while one is absent.
bool BottomLeftBannerOn() { return FirebaseRemoteConfigHandler::FlagOn("BottomLeft"); }

void ShowLoadingBanner() {
  if (AdsController::Instance) AdsController::Instance->ShowBannerAd_Max(Loading::kLoadingBannerIndex);
}

void HideLoadingBanner() {
  if (AdsController::Instance) AdsController::Instance->HideBannerAd_Max(Loading::kLoadingBannerIndex);
}

}  // namespace

void Loading::Awake() {
  if (instance && instance != this) {
    // The splash was entered again: the first loading screen stays in charge and, as at
    // launch, opens the first scene after the splash's 8 s (its own wait ended long ago).
    instance->LeaveSplashLater();
    Object::Destroy(gameObject());
    return;
  }
  instance = this;
  wokeAt_ = Time::time();
  Object::DontDestroyOnLoad(transform()->root()->gameObject());
  // Players never see log output; --verbose keeps it for developers.
  Debug::SetLogEnabled(false);
}

void Loading::LeaveSplashLater() {
  wokeAt_ = Time::time();
  if (splashWait_) StopCoroutine(splashWait_);
  splashWait_ = StartCoroutine(LoadSceneAfterDelay());
}

void Loading::Start() {
  if (instance != this) return;
  Platform::SetSleepTimeout(SleepTimeout::NeverSleep);
  // Per-launch keys: the menu intro plays once per launch, the name panel is not due.
  SharedPref::Set(SharedPref::introShown, 0);
  SharedPref::Set(SharedPref::garage, 0);
  // The only coin seed: a player who spent down to 0 is not topped up.
  if (!SharedPref::Check(SharedPref::coin)) SharedPref::Set(SharedPref::coin, kStartCoins);
  splashWait_ = StartCoroutine(LoadSceneAfterDelay());
}

void Loading::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Loading::SetShown(const Ref<GameObject>& panel, bool on) {
  if (GameObject* go = panel.get()) go->SetActive(on);
}

void Loading::SceneLoad(int index) { StartCoroutine(WaitForScene(index)); }

Coroutine Loading::WaitForScene(int index) {
  allowOff = false;
  SetShown(longPanel, true);
  ac = SceneManager::LoadSceneAsync(index);
  std::shared_ptr<AsyncOperation> op = ac;
  // Released the moment the load is done, before the new scene's first frame, so that
  // an object of that scene can hold the panel by clearing allowOff in its Start. The
  // minimum restarts then too, so a close sequence left from an earlier curtain cannot
  // lift the panel before the new one below has started.
  Ref<Loading> self(this);
  auto release = [self] {
    if (Loading* l = self.get()) {
      l->time = Time::realtimeSinceStartup();
      l->allowOff = true;
    }
  };
  if (op->isDone) release();
  else op->completed.push_back(release);
  // The frame's `op` keeps the operation alive; the predicate takes a plain pointer (a
  // closure holding a shared_ptr as a co_await temporary is destroyed twice by g++ 12).
  AsyncOperation* pending = op.get();
  co_await WaitUntil([pending] { return pending->isDone; });
  // Replaces the tracked close sequence without cancelling it: an earlier one shares
  // `time`, which the new one restarts, so it cannot lift the panel any sooner.
  corot = StartCoroutine(LongEnd());
}

void Loading::LongLoad() {
  if (BottomLeftBannerOn()) ShowLoadingBanner();
  SetShown(longPanel, true);
  if (corot) StopCoroutine(corot);
  corot = StartCoroutine(LongEnd());
}

Coroutine Loading::LongEnd() {
  time = Time::realtimeSinceStartup();
  // Real time, so a paused game (time scale 0) still gets its curtain lifted.
  co_await WaitUntil([this] { return Time::realtimeSinceStartup() - time > kLongPanelSeconds && allowOff; });
  // Whether or not the banner was shown: the slot must not outlive the curtain.
  HideLoadingBanner();
  SetShown(longPanel, false);
  allowOff = false;
}

void Loading::ShortLoad() {
  if (Image* flash = shortPanel.get()) flash->gameObject()->SetActive(true);
  // Game time: the flash covers a teleport of the bus and freezes with a pause.
  Invoke([this] { ShortEnd(); }, kShortFlashSeconds);
}

void Loading::ShortEnd() {
  if (Image* flash = shortPanel.get()) flash->gameObject()->SetActive(false);
}

Coroutine Loading::LoadSceneAfterDelay() {
  // Counted from the moment the splash woke (game time 0 at launch), not from this
  // first frame, so the menu opens exactly 8 s of game time into the run.
  co_await WaitForSeconds(kSplashSeconds - (Time::time() - wokeAt_));
  SceneManager::LoadScene(firstSceneIndex);
}

void Loading::CloseRewardPanel() { SetShown(RewardPanel, false); }

void Loading::Fields(FieldVisitor& v) {
  v.Field("longPanel", longPanel);
  v.Field("shortPanel", shortPanel);
  v.Field("allowOff", allowOff);
  v.Field("time", time);
  v.Field("RewardPanel", RewardPanel);
  v.Field("RewardAgreeButton", RewardAgreeButton);
}

void Loading::Operations(OperationVisitor& o) {
  o.Op("SceneLoad", this, &Loading::SceneLoad);
  o.Op("LongLoad", this, &Loading::LongLoad);
  o.Op("ShortLoad", this, &Loading::ShortLoad);
  o.Op("ShortEnd", this, &Loading::ShortEnd);
  o.Op("CloseRewardPanel", this, &Loading::CloseRewardPanel);
}
