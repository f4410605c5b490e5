// The MAX adapter's banners, full-screen ads, their SDK events and the cool-downs.
#include <cmath>
#include <utility>

#include "game/ads/AdsController.h"
#include "game/ads/MaxMediation.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"

using namespace bw;
using namespace sdk::max;

namespace {
// Runs banners and full-screen ads through MAX, which is asked by list index and answers by ad
// unit id. A show request passes its guards, then either shows the ad or starts a load. The event
// handlers turn the id back into indices with UnitsWithId and update flag lists kept per index.
// Those flags join the parts: the showing flags stop ShowActiveBanners from bringing banners back
// under a full-screen ad, and a full-screen ad that ends requests its successor. Flag lists are
// indexed unchecked in the handlers, so they must be as long as their id lists.
std::string I(int i) { return std::to_string(i); }
}  // namespace

// ---- Banners ----

AdViewPosition MaxMediation::bannerPosition(int index) {
  // A bad index yields TopCenter. Otherwise the answer is worked out from AdPosition, stored in
  // the unit and returned; an AdPosition outside 0 to 8 leaves the stored position as it was.
  if (!InRange(index, _BannerAdUnit.size())) return AdViewPosition::TopCenter;
  _bannerAd& u = _BannerAdUnit[index];
  const int p = static_cast<int>(u.AdPosition);
  if (u.bannerSize == BannerSize::Banner || u.bannerSize == BannerSize::MediumRectangle) {
    // The number is carried over unchanged, so both enums must keep the same order from 0 to 8.
    if (p >= 0 && p <= 8) u._banner_position = static_cast<AdViewPosition>(p);
  } else if (u.bannerSize == BannerSize::Adaptive) {
    // Adaptive banners span the width: only the row matters.
    if (p >= 3 && p <= 5) u._banner_position = AdViewPosition::Centered;
    else if (p >= 6 && p <= 8) u._banner_position = AdViewPosition::BottomCenter;
    else if (p >= 0 && p <= 2) u._banner_position = AdViewPosition::TopCenter;
  }
  // Example for an adaptive unit: 3 lies in the middle row and gives Centered, 7 in the bottom row
  // and gives BottomCenter.
  return u._banner_position;
}

// The index is used unchecked, so it must be valid for both _BannerAdId and _BannerAdUnit. Events
// are subscribed before the create call, so that a load event cannot arrive unheard.
void MaxMediation::CreateBannerUnit(int index) {
  const std::string& id = _BannerAdId[index];
  switch (_BannerAdUnit[index].bannerSize) {
    case BannerSize::MediumRectangle:
      SubscribeViewEvents(Kind::MediumRectangle);
      MaxSdk::CreateMRec(id, bannerPosition(index));
      break;
    case BannerSize::Adaptive:
      SubscribeViewEvents(Kind::Banner);
      MaxSdk::GetAdaptiveBannerHeight();
      MaxSdk::CreateBanner(id, bannerPosition(index), true);
      break;
    case BannerSize::Banner:
      SubscribeViewEvents(Kind::Banner);
      MaxSdk::CreateBanner(id, bannerPosition(index), false);
      break;
    default: PrintStatus("Nothing _BannerAdUnit[" + I(index) + "].bannerSize"); break;
  }
  MaxSdk::SetBannerBackgroundColor(id, Color{0, 0, 0, 0});
}

void MaxMediation::Load_BannerAd(int index) {
  if (!InRange(index, _BannerAdId.size())) return;
  const std::string& id = _BannerAdId[index];
  if (_BannerAdUnit[index].bannerSize == BannerSize::MediumRectangle) {
    // Auto-refresh is stopped around the manual load so that the two do not request at the same
    // time, then started again.
    MaxSdk::StopMRecAutoRefresh(id);
    MaxSdk::LoadMRec(id);
    MaxSdk::StartMRecAutoRefresh(id);
  } else {
    MaxSdk::StopBannerAutoRefresh(id);
    MaxSdk::LoadBanner(id);
    MaxSdk::StartBannerAutoRefresh(id);
  }
}

bool MaxMediation::CanShowBanner(int index) {
  if (lowRam) return PrintStatus("LowRAM"), false;
  if (_BannerAdId.empty()) return PrintStatus("_BannerAdId.Length is 0"), false;
  if (!InRange(index, _BannerAdId.size())) return PrintStatus("Banner index " + I(index) + " is out of range"), false;
  if (_BannerAdId[index].empty()) return PrintStatus("_BannerAdId[" + I(index) + "] is empty"), false;
  // The wish is recorded before the loaded check. For a banner still loading this call returns
  // false, and OnViewLoaded later finds the flag and shows it; set after the check, the request
  // would be lost.
  _CanShowbannerIfLoaded[index] = true;
  if (!_bannerLoaded[index]) {
    PrintStatus("_BannerAd at Index " + I(index) + " is NOT LOADED");
    Load_BannerAd(index);
    return false;
  }
  // A banner already up also gives false, so a repeated show request does not reach the SDK.
  if (!_bannerShowing[index]) return true;
  PrintStatus("_bannerShowing is true");
  return false;
}

void MaxMediation::Show_BannerAd(int index) {
  if (!CanShowBanner(index)) return PrintStatus("CanShowBanner is False");
  if (_BannerAdUnit[index].bannerSize == BannerSize::MediumRectangle) MaxSdk::ShowMRec(_BannerAdId[index]);
  else MaxSdk::ShowBanner(_BannerAdId[index]);
  _bannerShowing[index] = true;
}

void MaxMediation::Hide_BannerAd(int index) {
  if (lowRam || !InRange(index, _BannerAdId.size())) return;
  if (!_CanShowbannerIfLoaded[index])
    return PrintStatus("_CanShowbannerIfLoaded[" + I(index) + "] is false so Returning without HideBannner");
  if (_BannerAdUnit[index].bannerSize == BannerSize::MediumRectangle) MaxSdk::HideMRec(_BannerAdId[index]);
  else MaxSdk::HideBanner(_BannerAdId[index]);
  _bannerShowing[index] = _CanShowbannerIfLoaded[index] = _bannerShowingForAllADs[index] = false;
}

// Hides a banner for the length of a full-screen ad and marks it for ShowActiveBanners to bring
// back. Clearing _CanShowbannerIfLoaded keeps a load event that arrives meanwhile from showing it
// over the ad.
void MaxMediation::Hide_BannerAdForADs(int index) {
  if (lowRam || !InRange(index, _BannerAdId.size())) return;
  if (_BannerAdUnit[index].bannerSize == BannerSize::MediumRectangle) MaxSdk::HideMRec(_BannerAdId[index]);
  else MaxSdk::HideBanner(_BannerAdId[index]);
  _bannerShowing[index] = _CanShowbannerIfLoaded[index] = false;
  _bannerShowingForAllADs[index] = true;
}

void MaxMediation::Destroy_BannerAd(int index) {
  if (lowRam || !InRange(index, _BannerAdId.size())) return;
  if (_BannerAdUnit[index].bannerSize == BannerSize::MediumRectangle) MaxSdk::DestroyMRec(_BannerAdId[index]);
  else MaxSdk::DestroyBanner(_BannerAdId[index]);
  _bannerLoaded[index] = _bannerShowing[index] = _CanShowbannerIfLoaded[index] = _bannerShowingForAllADs[index] = false;
}

void MaxMediation::HideActiveBanners() {
  BannerBackdrop(true);
  const BannersToHide hide = ToHide(Advanced.HideAllBannersWhenFullScreenAdShown, Advanced.OnlyHideTopBannersWhenAppOpenShown);
  if (!hide.any()) return;
  for (int i = 0; i < static_cast<int>(_bannerShowing.size()); ++i) {
    // Just the banners on screen now get marked, so one that was not showing does not appear when
    // the ad ends.
    if (!_bannerShowing[i]) continue;
    const auto p = _BannerAdUnit[i].AdPosition;
    // With topOnly set, middle and bottom banners stay up. The test uses the configured
    // AdPosition, not the position bannerPosition derives from it.
    if (hide.topOnly && p != _bannerPosition::TopLeft && p != _bannerPosition::TopCenter && p != _bannerPosition::TopRight)
      continue;
    Hide_BannerAdForADs(i);
  }
}

void MaxMediation::ShowActiveBanners() {
  BannerBackdrop(false);
  // With another full-screen ad still up, the marks are left set, so a later call can still
  // restore the banners.
  if (AnyFullScreenAdShowing_Max()) return;
  for (int i = 0; i < static_cast<int>(_bannerShowingForAllADs.size()); ++i) {
    if (!_bannerShowingForAllADs[i] || _bannerShowing[i]) continue;
    // The mark can go before the show call: if the banner is no longer loaded, Show_BannerAd
    // records the wish and OnViewLoaded completes it.
    _bannerShowingForAllADs[i] = false;
    Show_BannerAd(i);
  }
}

// Answers from the flags the Displayed handlers set, so an ad that was requested but is not yet
// displayed does not count.
bool MaxMediation::AnyFullScreenAdShowing_Max() {
  for (bool b : isShowingInterstitial)
    if (b) return true;
  for (bool b : isShowingRewarded)
    if (b) return true;
  for (bool b : isShowingAppOpen)
    if (b) return true;
  return false;
}

void MaxMediation::OnViewLoaded(std::string id, AdInfo) {
  for (Kind k : {Kind::Banner, Kind::MediumRectangle})
    for (int i : UnitsWithId(k, id)) {
      _bannerLoaded[i] = true;
      // A refresh of a banner already on screen can land here too; CanShowBanner then refuses, and
      // it is not shown twice.
      if (_CanShowbannerIfLoaded[i]) Show_BannerAd(i);  // asked for before it had loaded
    }
}

void MaxMediation::OnViewLoadFailed(std::string id, ErrorInfo error) {
  // _CanShowbannerIfLoaded is left alone, so a banner asked for earlier still appears if a later
  // load succeeds.
  for (Kind k : {Kind::Banner, Kind::MediumRectangle})
    for (int i : UnitsWithId(k, id)) _bannerLoaded[i] = false;
  PrintStatus("Banner failed to load with error code: " + I(error.code));
}

// ---- Interstitials ----

void MaxMediation::LoadInterstitial(int index) {
  if (lowRam) return PrintStatus("Cant Load Interstitial Max: LowRAM");
  if (!InRange(index, InterstitialAdUnitId.size()))
    return PrintStatus("InterstitialAdUnitId is empty, or index is out of range");
  MaxSdk::LoadInterstitial(InterstitialAdUnitId[index]);
}

void MaxMediation::ShowInterstitialAd(int index) {
  if (lowRam) return PrintStatus("Cant Load Interstitial Max: LowRAM");
  if (InterstitialCoolingDown()) return;
  if (!InRange(index, InterstitialAdUnitId.size()))
    return PrintStatus("InterstitialAdUnitId is empty, or index is out of range");
  const std::string& id = InterstitialAdUnitId[index];
  // Readiness is asked of the SDK, not read from isInterstitialAdReady. When no ad is ready the
  // call just requests a load; unlike a banner's, this show request is not remembered.
  if (!MaxSdk::IsInterstitialReady(id)) {
    PrintStatus("Called Show Max Interstitail Ad But Not Loaded");
    return LoadInterstitial(index);
  }
  HoldAppOpen();
  MaxSdk::ShowInterstitial(id);
  RaiseShown();
  if (adsController) adsController->OnShowInterstitialAd.Invoke();
}

// One id may stand at several indices, and all of them are marked. An id that matches no unit
// changes nothing.
void MaxMediation::MarkUnits(Kind kind, const std::string& id, std::vector<bool>& flags) {
  for (int i : UnitsWithId(kind, id)) flags[i] = true;
}

void MaxMediation::RetryFailedLoads(Kind kind, const std::string& id, const std::vector<int>& attempts,
                                    std::vector<bool>& ready, std::vector<bool>* alsoClear) {
  for (int i : UnitsWithId(kind, id)) {
    // The delay is 2 to the power of the attempt count, with the exponent capped at 3: a count of
    // 0 waits 1 second, 2 waits 4, and 5 waits 8, the same as 3.
    StartCoroutine(RetryLoad(kind, i, std::pow(2.0, std::min(3, attempts[i]))));
    ready[i] = false;
    // App-open passes isLoadingAppopenAd here. Left set, it would make LoadAppOpen turn the retry
    // away.
    if (alsoClear) (*alsoClear)[i] = false;
  }
}

void MaxMediation::OnInterstitialLoaded(std::string id, AdInfo) { MarkUnits(Kind::Interstitial, id, isInterstitialAdReady); }

void MaxMediation::OnInterstitialLoadFailed(std::string id, ErrorInfo error) {
  RetryFailedLoads(Kind::Interstitial, id, interstitialAdAttempt, isInterstitialAdReady);
  PrintStatus("Interstitial failed to load with error code: " + I(error.code), true);
}

void MaxMediation::OnInterstitialDisplayed(std::string id, AdInfo) {
  MarkUnits(Kind::Interstitial, id, isShowingInterstitial);
}

void MaxMediation::OnInterstitialHidden(std::string id, AdInfo) {
  const auto units = UnitsWithId(Kind::Interstitial, id);
  if (units.empty()) return;  // not one of ours
  for (int i : units) {
    isShowingInterstitial[i] = isInterstitialAdReady[i] = false;
    LoadInterstitial(i);
  }
  // Runs once per closed ad, not once per unit, and after the showing flags are down, because
  // ShowActiveBanners restores nothing while one is set.
  EndInterstitial();
}

void MaxMediation::OnInterstitialDisplayFailed(std::string id, ErrorInfo error, AdInfo) {
  const auto units = UnitsWithId(Kind::Interstitial, id);
  if (units.empty()) return;
  PrintStatus("Interstitial failed to display with error code: " + I(error.code), true);
  for (int i : units) {
    LoadInterstitial(i);
    isShowingInterstitial[i] = isInterstitialAdReady[i] = false;
  }
  EndInterstitial();
}

// Kind and index are taken by value because they must outlast the caller across the wait. The wait
// is in real time, so a paused game still retries. Banner kinds fall through and load nothing.
Coroutine MaxMediation::RetryLoad(Kind kind, int index, double seconds) {
  co_await WaitForSecondsRealtime(seconds);
  if (kind == Kind::Interstitial) LoadInterstitial(index);
  else if (kind == Kind::Rewarded) LoadRewardedAd(index);
  else if (kind == Kind::AppOpen) LoadAppOpen(index);
}

// ---- Rewarded ----

void MaxMediation::LoadRewardedAd(int index) {
  if (lowRam) return PrintStatus("Cant Load Interstitial Max LowRAM");
  if (!InRange(index, RewardedAdUnitId.size()))
    return PrintStatus("RewardedAdUnitId is empty, or index is out of range");
  MaxSdk::LoadRewardedAd(RewardedAdUnitId[index]);
}

void MaxMediation::ShowRewardedAd(int index, Action reward, Action failed) {
  if (lowRam) return PrintStatus("Cant Load Interstitial Max LowRAM");
  if (!InRange(index, RewardedAdUnitId.size()))
    return PrintStatus("RewardedAdUnitId is empty, or index is out of range");
  const std::string& id = RewardedAdUnitId[index];
  if (!MaxSdk::IsRewardedAdReady(id)) return LoadRewardedAd(index);  // no ad, no callback
  // Stored before the show call, together with the lowered rewardGiven, so that the SDK's events
  // find this ad's callbacks and not those of an earlier one.
  _reward = std::move(reward);
  _failed = std::move(failed);
  rewardGiven = false;
  HoldAppOpen();
  MaxSdk::ShowRewardedAd(id);
  RaiseShown();
  if (adsController) adsController->OnShowRewardedAd.Invoke();
}

void MaxMediation::OnRewardedLoaded(std::string id, AdInfo) { MarkUnits(Kind::Rewarded, id, isRewardedAdReady); }

void MaxMediation::OnRewardedLoadFailed(std::string id, ErrorInfo error) {
  RetryFailedLoads(Kind::Rewarded, id, rewardedAdAttempt, isRewardedAdReady);
  PrintStatus("Rewarded ad failed to load with error code: " + I(error.code), true);
}

void MaxMediation::OnRewardedDisplayed(std::string id, AdInfo) { MarkUnits(Kind::Rewarded, id, isShowingRewarded); }

void MaxMediation::OnRewardedClicked(std::string id, AdInfo) { PrintStatus("Rewarded ad clicked: " + id); }

void MaxMediation::OnRewardedReceivedReward(std::string id, Reward, AdInfo) {
  // One reward per rewarded ad shown, and only while one of ours is up.
  if (UnitsWithId(Kind::Rewarded, id).empty() || rewardGiven || !_reward) return;
  rewardGiven = true;
  // A local copy keeps the action alive even if _reward is cleared while it runs.
  Action reward = _reward;
  GrantReward(reward);
}

// Common ending for an ad that closed and one that could not be displayed. An id that is not in
// the rewarded list leaves the stored callbacks untouched.
void MaxMediation::EndRewarded(const std::string& id, bool failedToDisplay) {
  const auto units = UnitsWithId(Kind::Rewarded, id);
  if (units.empty()) return;
  for (int i : units) LoadRewardedAd(i);
  // The pair belongs to the ad that just ended: it never runs again for a later one.
  Action failed = std::exchange(_failed, nullptr);
  // Both members are emptied before the failure callback runs, so a callback that shows another
  // rewarded ad can store a new pair without having it wiped here.
  _reward = nullptr;
  // Runs after a display failure, or after a close without a reward. If the reward was given and
  // the ad then closed normally, it is skipped.
  if ((failedToDisplay || !rewardGiven) && failed) failed();
  for (int i : units) isShowingRewarded[i] = isRewardedAdReady[i] = false;
  EndFullScreen();
}

void MaxMediation::OnRewardedHidden(std::string id, AdInfo) { EndRewarded(id, false); }

void MaxMediation::OnRewardedDisplayFailed(std::string id, ErrorInfo error, AdInfo) {
  PrintStatus("Rewarded ad failed to display with error code: " + I(error.code), true);
  EndRewarded(id, true);
}

// ---- App-open ----

void MaxMediation::LoadAppOpen(int index) {
  if (_AppOpenAdUnit.empty()) return PrintStatus("MAX _AppOpenAdUnit is Empty, Returning");
  if (!InRange(index, AppOpenAdUnitId.size())) return PrintStatus("AppOpenAdUnitId  index is out of range");
  if (AppOpenAdUnitId[index].empty()) return PrintStatus("MAX_AppOpenAdId is Empty, Returning");
  if (lowRam) return PrintStatus("Cant Load AppOpen Max: LowRAM");
  // OnAppOpenLoadFailed and OnAppOpenHidden lower this flag; until then a repeated request ends
  // here.
  if (isLoadingAppopenAd[index]) return PrintStatus("IsloadingAppOpen Max = true Already");
  isLoadingAppopenAd[index] = true;  // stays set while a loaded ad is held
  MaxSdk::LoadAppOpenAd(AppOpenAdUnitId[index]);
}

void MaxMediation::ShowAppOpenAdIfAvailable(int index) {
  if (AppOpenSwitchedOff()) return;
  if (!InRange(index, AppOpenAdUnitId.size())) return PrintStatus("AppOpenAdUnitId  index is out of range");
  if (adsController && adsController->_appOpenCooldownActive)
    return PrintStatus("App open cooldown active, skipping app open ad");
  if (AppOpenAdUnitId[index].empty()) return PrintStatus("MAX_AppOpenAdId is Empty, Returning");
  if (lowRam) return PrintStatus("Cant Load AppOpen Max: LowRAM");
  const std::string& id = AppOpenAdUnitId[index];
  if (!MaxSdk::IsAppOpenAdReady(id)) {
    PrintStatus("Called Show Max AppOpen Ad But Not Loaded");
    return LoadAppOpen(index);
  }
  MaxSdk::ShowAppOpenAd(id);
  // Set at the show request, not in OnAppOpenDisplayed, so a display failure has to lower it as
  // well as a normal close.
  AdsController::showingAppOpen = true;
  RaiseShown();
  HoldAppOpen();
  if (adsController) adsController->OnShowAppOpen.Invoke();
}

void MaxMediation::OnAppOpenLoaded(std::string id, AdInfo) {
  for (int i : UnitsWithId(Kind::AppOpen, id)) {
    isAppOpenAdReady[i] = true;
    Scene* scene = SceneManager::GetActiveScene();
    // The startup ad is tried when an app-open ad loads in the scene with build index 0.
    if (ShowAppOpenAtStartup && scene && scene->buildIndex == 0) {
      // The interstitial takes the startup slot only if both options are on and its first id is
      // filled in; otherwise the app-open ad is used.
      if (ShowInterstitialInsteadOfAppOpen && interstitialOptions.ShowInterstitialInStart &&
          !InterstitialAdUnitId.empty() && !InterstitialAdUnitId[0].empty())
        ShowInterstitialAd(0);
      else
        ShowAppOpenAdIfAvailable(i);
      // Lowered whether or not an ad came up, so a startup request that was turned down is not
      // repeated at the next load.
      ShowAppOpenAtStartup = false;
    } else {
      PrintStatus("AppOpen loaded but scene index is not 0");
    }
  }
}

void MaxMediation::OnAppOpenLoadFailed(std::string id, ErrorInfo error) {
  RetryFailedLoads(Kind::AppOpen, id, AppOpenAdAttempt, isAppOpenAdReady, &isLoadingAppopenAd);
  PrintStatus("AppOpen failed to load with error code: " + I(error.code), true);
}

void MaxMediation::OnAppOpenDisplayed(std::string id, AdInfo) { MarkUnits(Kind::AppOpen, id, isShowingAppOpen); }

void MaxMediation::OnAppOpenHidden(std::string id, AdInfo) {
  const auto units = UnitsWithId(Kind::AppOpen, id);
  if (units.empty()) return;
  for (int i : units) {
    // The loading flag must drop before LoadAppOpen is called, which would otherwise return early
    // and leave no next ad on the way.
    isShowingAppOpen[i] = isLoadingAppopenAd[i] = isAppOpenAdReady[i] = false;
    AdsController::showingAppOpen = false;
    LoadAppOpen(i);
  }
  EndFullScreen();
}

void MaxMediation::OnAppOpenDisplayFailed(std::string id, ErrorInfo error, AdInfo) {
  PrintStatus("AppOpen failed to display with error code: " + I(error.code), true);
  // A failed display is handled as a close: flags lowered, next ad requested, full-screen state
  // ended.
  OnAppOpenHidden(std::move(id), AdInfo{});
}


