// The orchestrator's pre-ad countdowns, loading bar, connectivity panel, and its
// declared fields and operations.
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/ads/MaxMediation.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/platform/Platform.h"

using namespace bw;

// ---- Countdowns ----
// Every countdown waits in real time, so it runs while the game is paused.

Coroutine AdsController::RunCountdown(CountdownKind kind) {
  // The AdMob countdowns resume the game at the end only if it was running when they began.
  const float scaleAtStart = Time::timeScale();
  // A reference, not a copy: options changed during a wait take effect on the next pass, and the
  // clean-up at the end follows the values of that moment.
  _loadingAdStuff& o = _LoadingAdStuff;
  // Comes before the panel is turned on, so that the panel appears with either the number or the
  // bar already chosen.
  LoadingType();
  SetActive(o._Timer_Panel, true);
  SetActive(o._FullScreenBackGround, o.ShowBackground);
  // Has to come after scaleAtStart is read. Otherwise a pausing countdown would read its own 0,
  // and the kinds that resume only a running game would leave it stopped.
  Time::SetTimeScale(o.PauseTimeScale ? 0.0f : 1.0f);
  AudioListener::SetVolume(o.PauseAudioListerner ? 0.0f : 1.0f);
  // The loads are requested before the first readiness test, so a missing ad has the whole
  // countdown in which to arrive.
  if (kind.before) kind.before();
  // The three conditions together choose between 0 and _CountdownTime, and ready() is asked only
  // when the first two hold. With a time of 3, a held ad gives 0 and skips the loop; in the other
  // cases counting starts at 3.
  int t = kind.startAtZeroWhenReady && o.ShowWhenLoaded && kind.ready() ? 0 : o._CountdownTime;
  while (t > 0) {
    if (o._CountdownDisplay) o._CountdownDisplay->text = std::to_string(t);
    // For the kinds that read early, the answer is fixed here, and an ad that arrives during the
    // wait below is noticed only on the next pass. For the others this stays false and is not
    // used.
    const bool readyBefore = kind.readBeforeWait && kind.ready();
    // Real time is needed because the time scale is usually 0 here; a wait in game time would not
    // end.
    co_await WaitForSecondsRealtime(1);
    const bool ready = kind.readBeforeWait ? readyBefore : kind.ready();
    // With 3 and no early end, the display shows 3, 2 and 1 for a second each, and the loop ends
    // after three waits. With ShowWhenLoaded and an ad found ready after the first wait, t goes
    // from 3 straight to 0.
    t = o.ShowWhenLoaded && ready ? 0 : t - 1;
  }
  if (o._CountdownDisplay) o._CountdownDisplay->text = "0";
  SetActive(o._Timer_Panel, false);
  // scaleAtStart is only tested for zero, not restored: a game that ran at 0.5 continues at 1. The
  // MAX and All kinds set 1 even if the game was paused when they began.
  if (kind.alwaysResumeTime || scaleAtStart != 0) Time::SetTimeScale(1);
  AudioListener::SetVolume(1);
  SetActive(o._FullScreenBackGround, false);
  // When the kind opts out, the backdrop stays as it is here, though UpdateLoadingBar can still
  // hide it if the bar was in use.
  if (kind.hideBannerBackdrop && o.ShowBackground) SetActive(o.BlackBackgroundImageForBanners, false);
  // Last on purpose: the ad or the caller's actions start with the countdown panel closed and the
  // volume back at 1, and nothing after this line can undo what they set.
  if (kind.finish) kind.finish();
}

// Fills in a kind for a MAX interstitial and runs it. With no early start at zero, a held ad still
// gets at least one second of countdown when _CountdownTime is above 0.
Coroutine AdsController::Countdown_Max(int index) {
  CountdownKind k;
  k.before = [this, index] {
    // An ad that is ready is not requested again, so repeated countdowns do not start needless
    // loads.
    if (HasMax() && !MaxInterstitialReady(index)) _maxMediation->LoadInterstitial(index);
  };
  k.ready = [this, index] { return MaxInterstitialReady(index); };
  k.finish = [this, index] {
    // Readiness is tested once more because the count can run out before the ad has loaded. In
    // that case nothing is shown and no one is told.
    if (MaxInterstitialReady(index)) _maxMediation->ShowInterstitialAd(index);
  };
  co_await RunCountdown(std::move(k));
}

// The rewarded counterpart for MAX, with the same timing. Both actions are copied into the final
// lambda and so stay alive through the waits.
Coroutine AdsController::CountdownRewarded_Max(int index, Action _reward, Action _failed) {
  CountdownKind k;
  k.before = [this, index] {
    if (HasMax() && !MaxRewardedReady(index)) _maxMediation->LoadRewardedAd(index);
  };
  k.ready = [this, index] { return MaxRewardedReady(index); };
  // No readiness test here, unlike the interstitial: ShowRewarded_Max is called in any case and
  // receives _failed along with _reward.
  k.finish = [this, index, _reward, _failed] { ShowRewarded_Max(index, _reward, _failed); };
  co_await RunCountdown(std::move(k));
}

// Counts down to an AdMob interstitial. A held ad together with ShowWhenLoaded skips the wait, and
// a game that was paused at the start is not resumed at the end.
Coroutine AdsController::Countdown_Admob(int index) {
  CountdownKind k;
  k.before = [this, index] {
    if (HasAdmob() && !AdmobInterstitialHeld(index)) {
      PrintStatus("RequestAndLoadInterstitialAd in loading");
      _admobManager->RequestAndLoadInterstitialAd(index);
    }
  };
  k.ready = [this, index] { return AdmobInterstitialHeld(index); };
  k.startAtZeroWhenReady = true;
  k.alwaysResumeTime = false;
  k.finish = [this, index] {
    // Only the adapter's presence is tested, so the call is made even when no ad has been loaded
    // and the adapter has to deal with that.
    if (HasAdmob()) _admobManager->ShowInterstitialAd(index);
  };
  co_await RunCountdown(std::move(k));
}

// Counts down to an AdMob rewarded ad, with the rewarded interstitial list as a fallback for
// indexes beyond the rewarded list.
Coroutine AdsController::Countdown_Admob(int index, Action _reward, Action _failed) {
  CountdownKind k;
  k.before = [this, index] {
    if (!HasAdmob()) return;
    AdmobManager& a = *_admobManager;
    // The rewarded list wins where both have the index. With 2 rewarded and 4 rewarded
    // interstitial units, index 1 loads a rewarded ad, index 3 a rewarded interstitial, and index
    // 5 or -1 loads nothing. The casts keep the comparison signed.
    if (index >= 0 && index < static_cast<int>(a._RewardedAdUnit.size())) {
      if (!AdmobRewardedHeld(index)) a.RequestAndLoadRewardedAd(index);
    } else if (index >= 0 && index < static_cast<int>(a._RewardedInterstitalAdUnit.size())) {
      if (!AdmobRewardedInterstitialHeld(index)) a.RequestAndLoadRewarded_InterstitalAd(index);
    }
  };
  // Either type ends the wait, so a rewarded interstitial already held at this index counts even
  // when the request above was for a rewarded ad.
  k.ready = [this, index] { return AdmobRewardedHeld(index) || AdmobRewardedInterstitialHeld(index); };
  k.startAtZeroWhenReady = true;
  k.alwaysResumeTime = false;
  k.hideBannerBackdrop = false;
  k.finish = [this, index, _reward, _failed] { ShowRewarded_Admob(index, _reward, _failed); };
  co_await RunCountdown(std::move(k));
}

// Requests and waits for the rewarded interstitial only. Since it does not start at zero, a held
// ad is still preceded by one second of countdown.
Coroutine AdsController::Countdown_Admob_RewardedInterstitial(int index, Action _reward, Action _failed) {
  CountdownKind k;
  k.before = [this, index] {
    if (HasAdmob() && !AdmobRewardedInterstitialHeld(index)) _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
  };
  k.ready = [this, index] { return AdmobRewardedInterstitialHeld(index); };
  k.alwaysResumeTime = false;
  k.finish = [this, index, _reward, _failed] { ShowRewarded_Admob(index, _reward, _failed); };
  co_await RunCountdown(std::move(k));
}

// Counts down for both networks at once and leaves the choice between them to
// ShowInterstitialAd_All.
Coroutine AdsController::CountdownInterstitial_All(int index) {
  CountdownKind k;
  k.before = [this, index] {
    // Each network is asked separately, so an ad held by one does not stop the other from loading.
    if (HasAdmob() && !AdmobInterstitialHeld(index)) _admobManager->RequestAndLoadInterstitialAd(index);
    if (HasMax() && !MaxInterstitialReady(index)) _maxMediation->LoadInterstitial(index);
  };
  k.ready = [this, index] { return AdmobInterstitialHeld(index) || MaxInterstitialReady(index); };
  k.startAtZeroWhenReady = true;
  // Readiness is taken before each wait, so an ad that arrives within a second is acted on at the
  // end of the following one.
  k.readBeforeWait = true;
  k.finish = [this, index] { ShowInterstitialAd_All(index); };
  co_await RunCountdown(std::move(k));
}

// The widest countdown: it requests up to three ads under one index, and any one of them being
// ready is enough to end the wait early.
Coroutine AdsController::CountdownRewarded_All(int index, Action _reward, Action _failed) {
  CountdownKind k;
  k.before = [this, index] {
    if (HasAdmob()) {
      AdmobManager& a = *_admobManager;
      // Both AdMob types are requested here, not just the first whose list covers the index as in
      // the AdMob-only countdown.
      if (!AdmobRewardedHeld(index)) a.RequestAndLoadRewardedAd(index);
      if (!AdmobRewardedInterstitialHeld(index)) a.RequestAndLoadRewarded_InterstitalAd(index);
    }
    if (HasMax() && !MaxRewardedReady(index)) _maxMediation->LoadRewardedAd(index);
  };
  k.ready = [this, index] {
    return AdmobRewardedHeld(index) || AdmobRewardedInterstitialHeld(index) || MaxRewardedReady(index);
  };
  k.startAtZeroWhenReady = true;
  k.readBeforeWait = true;
  k.hideBannerBackdrop = false;
  k.finish = [this, index, _reward, _failed] { ShowRewardedAd_All(index, _reward, _failed); };
  co_await RunCountdown(std::move(k));
}

// Shows exactly one of the two loading displays and turns the other off, so a display left over
// from an earlier countdown with other options does not remain.
void AdsController::LoadingType() {
  if (_LoadingAdStuff.ShowLoadingBar) {
    SetActive(_LoadingAdStuff.LoadingType_Integer, false);
    SetActive(_LoadingAdStuff.LoadingType_Bar, true);
    // Runs beside the countdown rather than inside it, so this method returns at once and the
    // one-second steps are not held up.
    StartCoroutine(UpdateLoadingBar());
  } else {
    SetActive(_LoadingAdStuff.LoadingType_Integer, true);
    SetActive(_LoadingAdStuff.LoadingType_Bar, false);
  }
}

// Fills the bar over _CountdownTime on its own clock. RunCountdown does not stop it, so after an
// early end the bar keeps filling to its full length and only then does its own hiding below.
Coroutine AdsController::UpdateLoadingBar() {
  float elapsed = 0;
  const float length = static_cast<float>(_LoadingAdStuff._CountdownTime);
  while (elapsed < length) {
    // Unscaled time, because the scaled delta is 0 while the game is paused and the loop would
    // never end.
    elapsed += Time::unscaledDeltaTime();
    // With a length of 3, 1.5 seconds gives 0.5. The clamp catches the last frame, where elapsed
    // can pass the length, such as 3.02 of 3.
    if (_LoadingAdStuff.Loading_Bar) _LoadingAdStuff.Loading_Bar->SetValue(Mathf::Clamp01(elapsed / length));
    co_await NextFrame();
  }
  // Also covers a length of 0, where the loop is skipped and the division never happens.
  if (_LoadingAdStuff.Loading_Bar) _LoadingAdStuff.Loading_Bar->SetValue(1);
  SetActive(_LoadingAdStuff._FullScreenBackGround, false);
  if (_LoadingAdStuff.ShowBackground) SetActive(_LoadingAdStuff.BlackBackgroundImageForBanners, false);
}

// ---- Connectivity panel ----

void AdsController::Check() {
  // With the check switched off the panel is left as it is, not hidden.
  if (!CheckInternetConnectivity) return PrintStatus("CheckInternetConnectivity is false");
  if (!InternetCheck.panel) return Debug::LogWarning("No Internet Panel assigned!");
  const bool none = Platform::internetReachability() == NetworkReachability::NotReachable;
  // The notice is informational: once the player closed it, it stays away until the
  // network has been back (a later loss shows it again).
  if (!none) internetPanelDismissed_ = false;
  // Must follow the reset above, so that the flag only ever suppresses the panel during the outage
  // in which it was closed.
  InternetCheck.panel->SetActive(none && !internetPanelDismissed_);
  Debug::Log(none ? "No internet!" : "Internet connected");
}

void AdsController::DismissInternetPanel() {
  // The flag is what makes the closing last: without it the next Check while offline would open
  // the panel again.
  internetPanelDismissed_ = true;
  SetActive(InternetCheck.panel, false);
}

// Checks at once and then after each interval. The wait is in real time, so checks go on while the
// game is paused.
Coroutine AdsController::Repeat() {
  for (;;) {
    Check();
    co_await WaitForSecondsRealtime(InternetCheck.intervalMinutes * 60.0);
  }
}

// ---- Declarations ----

void AdsController::internetCheck::Fields(FieldVisitor& v) {
  // The keys are string literals separate from the members. Renaming a member leaves its key as it
  // was, and changing a key changes what the visitor sees.
  v.Field("repeatCheck", repeatCheck);
  v.Field("intervalMinutes", intervalMinutes);
  v.Field("panel", panel);
}

void AdsController::_loadingAdStuff::Fields(FieldVisitor& v) {
  v.Field("ShowLoadingBar", ShowLoadingBar);
  v.Field("ShowWhenLoaded", ShowWhenLoaded);
  v.Field("ShowBackground", ShowBackground);
  v.Field("PauseTimeScale", PauseTimeScale);
  v.Field("PauseAudioListerner", PauseAudioListerner);
  v.Field("_CountdownTime", _CountdownTime);
  v.Field("_Timer_Panel", _Timer_Panel);
  v.Field("_FullScreenBackGround", _FullScreenBackGround);
  v.Field("_CountdownDisplay", _CountdownDisplay);
  v.Field("LoadingType_Integer", LoadingType_Integer);
  v.Field("LoadingType_Bar", LoadingType_Bar);
  v.Field("Loading_Bar", Loading_Bar);
  v.Field("BlackBackgroundImageForBanners", BlackBackgroundImageForBanners);
}

void AdsController::_cookieConsent::Fields(FieldVisitor& v) {
  v.Field("consentPanel", consentPanel);
  v.Field("yesButton", yesButton);
  v.Field("noButton", noButton);
}

// Lists what a visitor can reach. The loop handle, the subscription numbers and the dismissed flag
// are not passed, so they remain run-time state. A new member needs a line here before a visitor
// can see it.
void AdsController::Fields(FieldVisitor& v) {
  v.Field("TestMode", TestMode);
  v.Field("DebugMode", DebugMode);
  v.Field("CheckInternetConnectivity", CheckInternetConnectivity);
  v.Field("InternetCheck", InternetCheck);
  v.Field("_appOpenCooldownActive", _appOpenCooldownActive);
  v.Field("_admobManager", _admobManager);
  v.Field("_maxMediation", _maxMediation);
  v.Field("isAdMobActive", isAdMobActive);
  v.Field("isReelcastActive", isReelcastActive);
  v.Field("isMaxActive", isMaxActive);
  v.Field("adPriority", adPriority);
  // This struct, like InternetCheck and _CookieConsent, has a Fields method of its own that names
  // its members.
  v.Field("_LoadingAdStuff", _LoadingAdStuff);
  v.Field("_CookieConsent", _CookieConsent);
  // The keys repeat the members' spelling exactly, "Defualt" and "Puase" included; anything that
  // matches by name depends on it.
  v.Field("ShowLoadingBar_Defualt", ShowLoadingBar_Defualt);
  v.Field("ShowWhenLoaded_Defualt", ShowWhenLoaded_Defualt);
  v.Field("ShowBackground_Defualt", ShowBackground_Defualt);
  v.Field("PauseTimeScale_Defualt", PauseTimeScale_Defualt);
  v.Field("PuaseAudioListerner_Defualt", PuaseAudioListerner_Defualt);
  v.Event("OnShowInterstitialAd", OnShowInterstitialAd);
  v.Event("OnShowRewardedAd", OnShowRewardedAd);
  v.Event("OnShowRewardedInterstitialAd", OnShowRewardedInterstitialAd);
  v.Event("OnShowAppOpen", OnShowAppOpen);
}

// Makes methods callable by name. The ones listed take ints, bools or nothing; the rewarded
// operations that need an Action are absent, and so are the coroutines. A method missing from this
// list cannot be reached by name through the visitor.
void AdsController::Operations(OperationVisitor& o) {
  o.Op("ShowBannerAd_Admob", this, &AdsController::ShowBannerAd_Admob);
  o.Op("ShowBanner_Admob", this, &AdsController::ShowBanner_Admob);
  o.Op("HideBannerAd_Admob", this, &AdsController::HideBannerAd_Admob);
  o.Op("HideBanner_Admob", this, &AdsController::HideBanner_Admob);
  o.Op("DestroyBannerAd_Admob", this, &AdsController::DestroyBannerAd_Admob);
  o.Op("DestroyBanner_Admob", this, &AdsController::DestroyBanner_Admob);
  o.Op("HideAllBanners_Admob", this, &AdsController::HideAllBanners_Admob);
  o.Op("ShowBannerAd_Max", this, &AdsController::ShowBannerAd_Max);
  o.Op("ShowBanner_Max", this, &AdsController::ShowBanner_Max);
  o.Op("HideBannerAd_Max", this, &AdsController::HideBannerAd_Max);
  o.Op("HideBanner_Max", this, &AdsController::HideBanner_Max);
  o.Op("DestroyBannerAd_Max", this, &AdsController::DestroyBannerAd_Max);
  o.Op("DestroyBanner_Max", this, &AdsController::DestroyBanner_Max);
  o.Op("HideAllBanners_Max", this, &AdsController::HideAllBanners_Max);
  o.Op("HideAllBanners_ALL", this, &AdsController::HideAllBanners_ALL);
  o.Op("ShowInterstitialAd_Admob", this, &AdsController::ShowInterstitialAd_Admob);
  o.Op("ShowInterstitial_Admob", this, &AdsController::ShowInterstitial_Admob);
  o.Op("ShowInterstitialAd_Loading_Admob", this, &AdsController::ShowInterstitialAd_Loading_Admob);
  o.Op("ShowInterstitial_Loading_Admob", this, &AdsController::ShowInterstitial_Loading_Admob);
  o.Op("ShowInterstitialAd_Loading_Admob_Custom", this, &AdsController::ShowInterstitialAd_Loading_Admob_Custom);
  o.Op("ShowInterstitial_Loading_Admob_Custom", this, &AdsController::ShowInterstitial_Loading_Admob_Custom);
  o.Op("ShowInterstitialAd_Max", this, &AdsController::ShowInterstitialAd_Max);
  o.Op("ShowInterstitial_Max", this, &AdsController::ShowInterstitial_Max);
  o.Op("ShowInterstitialAd_Loading_Max", this, &AdsController::ShowInterstitialAd_Loading_Max);
  o.Op("ShowInterstitial_Loading_Max", this, &AdsController::ShowInterstitial_Loading_Max);
  o.Op("ShowInterstitialAd_Loading_Max_Custom", this, &AdsController::ShowInterstitialAd_Loading_Max_Custom);
  o.Op("ShowInterstitialAd_All", this, &AdsController::ShowInterstitialAd_All);
  o.Op("ShowInterstitialAd_Loading_All", this, &AdsController::ShowInterstitialAd_Loading_All);
  o.Op("ShowInterstitialAd_Loading_All_Custom", this, &AdsController::ShowInterstitialAd_Loading_All_Custom);
  o.Op("ShowBannerAd_Reelcast", this, &AdsController::ShowBannerAd_Reelcast);
  o.Op("HideBannerAd_Reelcast", this, &AdsController::HideBannerAd_Reelcast);
  o.Op("HideAllBanners_Reelcast", this, &AdsController::HideAllBanners_Reelcast);
  o.Op("DestroyBannerAd_Reelcast", this, &AdsController::DestroyBannerAd_Reelcast);
  o.Op("ShowBanner_Reelcast", this, &AdsController::ShowBanner_Reelcast);
  o.Op("HideBanner_Reelcast", this, &AdsController::HideBanner_Reelcast);
  o.Op("DestroyBanner_Reelcast", this, &AdsController::DestroyBanner_Reelcast);
  o.Op("ShowInterstitialAd_Reelcast", this, &AdsController::ShowInterstitialAd_Reelcast);
  o.Op("ShowInterstitialAd_Loading_Reelcast", this, &AdsController::ShowInterstitialAd_Loading_Reelcast);
  o.Op("ShowInterstitial_Reelcast", this, &AdsController::ShowInterstitial_Reelcast);
  o.Op("ShowInterstitial_Loading_Reelcast", this, &AdsController::ShowInterstitial_Loading_Reelcast);
  o.Op("ShowInterstitialAd_Loading_Reelcast_Custom", this, &AdsController::ShowInterstitialAd_Loading_Reelcast_Custom);
  o.Op("ShowInterstitial_Loading_Reelcast_Custom", this, &AdsController::ShowInterstitial_Loading_Reelcast_Custom);
  o.Op("SetDefaultLoadingValues", this, &AdsController::SetDefaultLoadingValues);
  o.Op("LoadingType", this, &AdsController::LoadingType);
  o.Op("Check", this, &AdsController::Check);
  // Listed so that the notice's close button can be bound to it by name.
  o.Op("DismissInternetPanel", this, &AdsController::DismissInternetPanel);
  o.Op("HideActiveBanners_All", this, &AdsController::HideActiveBanners_All);
  o.Op("ShowActiveBanners_All", this, &AdsController::ShowActiveBanners_All);
  o.Op("scenechange", this, &AdsController::scenechange);
  o.Op("ShowDebugger_Max", this, &AdsController::ShowDebugger_Max);
  // These take no Action, so they give rewarded ads an entry that can be called by name. The two
  // All versions need an index.
  o.Op("Test_ShowReward_Admob", this, &AdsController::Test_ShowReward_Admob);
  o.Op("Test_ShowRewardLoading_Admob", this, &AdsController::Test_ShowRewardLoading_Admob);
  o.Op("Test_ShowRewardInter_Admob", this, &AdsController::Test_ShowRewardInter_Admob);
  o.Op("Test_ShowRewardInterLoading_Admob", this, &AdsController::Test_ShowRewardInterLoading_Admob);
  o.Op("Test_ShowReward_Max", this, &AdsController::Test_ShowReward_Max);
  o.Op("Test_ShowRewardedAd_Loading_Max", this, &AdsController::Test_ShowRewardedAd_Loading_Max);
  o.Op("Test_ShowReward_All", this, &AdsController::Test_ShowReward_All);
  o.Op("Test_ShowRewardedAd_Loading_All", this, &AdsController::Test_ShowRewardedAd_Loading_All);
  o.Op("Test_ShowReward_Reelcast", this, &AdsController::Test_ShowReward_Reelcast);
  o.Op("Test_ShowRewardedAd_Loading_Reelcast", this, &AdsController::Test_ShowRewardedAd_Loading_Reelcast);
  o.Op("Test_Reward", this, &AdsController::Test_Reward);
  o.Op("Test_Reward_Max", this, &AdsController::Test_Reward_Max);
  o.Op("Test_Reward_All", this, &AdsController::Test_Reward_All);
  o.Op("Test_Reward_Reelcast", this, &AdsController::Test_Reward_Reelcast);
}
