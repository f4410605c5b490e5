// The MAX adapter's start-up, SDK event plumbing and declarations.
#include "game/ads/MaxMediation.h"

#include "game/ads/AdsController.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Operations.h"
#include "runtime/platform/Platform.h"

using namespace bw;
using namespace sdk::max;

// Turns the configured ad units into per-unit id and state lists, starts the SDK, and routes the
// SDK's events to handlers. Start builds the lists first and then initialises the SDK, unless the
// device has too little memory; the initialised event then subscribes to each full-screen kind
// before loading its units. A unit's index is the same in its unit list, id list and state lists.
// Each subscription leaves an undo action in sdkSubscriptions_, which OnDisable and OnDestroy run.
// Resuming the application can lead to an interstitial or app-open ad.
BW_REGISTER_COMPONENT(MaxMediation);

namespace {
// Strips spaces, tabs and line breaks from both ends. For " ab " b is 1 and e is 2, so two
// characters are kept. Empty or all-blank text gives npos and returns an empty string before
// substr could throw.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
// Gives one id per unit in the same order, even when an id is blank, so indexes stay aligned with
// the unit list. Only the ANDROID id is read. In test mode every unit gets the same id, so an id
// alone need not identify one unit.
template <class U>
std::vector<std::string> IdsOf(const std::vector<U>& units, bool test, const char* testId) {
  std::vector<std::string> ids;
  for (const U& u : units) ids.push_back(test ? std::string(testId) : Trim(u.ANDROID));
  return ids;
}
}  // namespace

// A is deduced from both the signal and the handler, so their parameter types must match exactly.
template <class... A>
void MaxMediation::Listen(Signal<A...>& signal, void (MaxMediation::*handler)(A...)) {
  Ref<MaxMediation> self(this);
  int id = signal.Subscribe([self, handler](A... args) {
    // The arguments are captured by value because the posted task runs after the SDK's callback
    // may have returned. The component is looked up inside the task, so one that has gone by then
    // is skipped.
    MainThread::Post([self, handler, args...] {
      if (MaxMediation* m = self.get()) (m->*handler)(args...);
    });
  });
  // The undo action keeps a reference to the signal, so the signal must outlive this list.
  sdkSubscriptions_.push_back([&signal, id] { signal.Unsubscribe(id); });
}

void MaxMediation::PrintStatus(const std::string& _string, bool errorLog) {
  WriteStatus("###MaxMediation### " + _string, errorLog);
}

// An adsController already set is kept; the shared instance is only a fallback. The two
// subscriptions hide banners while a full-screen ad is up and bring them back when it closes.
void MaxMediation::OnEnable() {
  if (!adsController) adsController = AdsController::Instance;
  Ref<MaxMediation> self(this);
  shownSub_ = AdsController::FullScreenAd_Shown.Subscribe([self] {
    if (self) self->HideActiveBanners();
  });
  closedSub_ = AdsController::FullScreenAd_Closed.Subscribe([self] {
    if (self) self->ShowActiveBanners();
  });
}

void MaxMediation::OnDisable() {
  AdsController::FullScreenAd_Shown.Unsubscribe(shownSub_);
  AdsController::FullScreenAd_Closed.Unsubscribe(closedSub_);
  shownSub_ = closedSub_ = 0;
  for (auto& unsubscribe : sdkSubscriptions_) unsubscribe();
  sdkSubscriptions_.clear();
  // The view subscriptions have just been dropped, so the flags must be cleared too; left set,
  // they would make SubscribeViewEvents return without subscribing again.
  BannerEventAssigned = MrecEventAssigned = false;
}

// The list is cleared after each sweep, so this does nothing when OnDisable has already emptied
// it.
void MaxMediation::OnDestroy() {
  for (auto& unsubscribe : sdkSubscriptions_) unsubscribe();
  sdkSubscriptions_.clear();
}

// The state lists are sized before the low-memory exit and before the SDK starts, since later code
// indexes them by unit number.
void MaxMediation::Start() {
  _BannerAdId = IdsOf(_BannerAdUnit, _TestMode, kTestBannerId);
  const size_t nb = _BannerAdId.size();
  _bannerLoaded.assign(nb, false);
  _bannerShowing.assign(nb, false);
  _CanShowbannerIfLoaded.assign(nb, false);
  _bannerShowingForAllADs.assign(nb, false);
  InterstitialAdUnitId = IdsOf(_InterstitialAdUnit, _TestMode, kTestInterstitialId);
  const size_t ni = InterstitialAdUnitId.size();
  isShowingInterstitial.assign(ni, false);
  isInterstitialAdReady.assign(ni, false);
  interstitialAdAttempt.assign(ni, 0);
  RewardedAdUnitId = IdsOf(_RewardedAdUnit, _TestMode, kTestRewardedId);
  const size_t nr = RewardedAdUnitId.size();
  isShowingRewarded.assign(nr, false);
  isRewardedAdReady.assign(nr, false);
  rewardedAdAttempt.assign(nr, 0);
  AppOpenAdUnitId = IdsOf(_AppOpenAdUnit, _TestMode, kTestAppOpenId);
  const size_t na = AppOpenAdUnitId.size();
  isShowingAppOpen.assign(na, false);
  isLoadingAppopenAd.assign(na, false);
  isAppOpenAdReady.assign(na, false);
  AppOpenAdAttempt.assign(na, 0);

  deviceRam = static_cast<float>(Platform::systemMemorySize());
  // Both sides are in megabytes: a minimum of 2 gives 2048, so 1900 is refused while exactly 2048
  // passes.
  if (StopShowingAdsOnLowEndDevices && deviceRam < minRamSize_GB * 1024.0f) {
    lowRam = true;
    return;  // the SDK is never started
  }
  if (_isInitialized) return;
  MaxSdk::SetDoNotSell(false);
  // Subscribed before InitializeSdk so that the initialised event cannot be missed.
  Listen(MaxSdkCallbacks::OnSdkInitializedEvent(), &MaxMediation::OnSdkInitialized);
  MaxSdk::InitializeSdk();
}

// Runs on the main thread through Listen. The guard makes a repeated event harmless: without it
// every full-screen handler would be subscribed twice.
void MaxMediation::OnSdkInitialized(SdkConfiguration) {
  if (_isInitialized) return;
  PrintStatus("MAX SDK Initialized");
  for (int i = 0; i < static_cast<int>(_BannerAdUnit.size()); ++i) {
    CreateBannerUnit(i);
    Load_BannerAd(i);
  }
  // Subscribing once per kind covers all its units, and comes before the loads so that no result
  // arrives unheard.
  SubscribeFullScreenEvents(Kind::AppOpen);
  for (int i = 0; i < static_cast<int>(AppOpenAdUnitId.size()); ++i) {
    isAppOpenAdReady[i] = isShowingAppOpen[i] = false;
    LoadAppOpen(i);
  }
  SubscribeFullScreenEvents(Kind::Interstitial);
  for (int i = 0; i < static_cast<int>(InterstitialAdUnitId.size()); ++i) {
    isInterstitialAdReady[i] = isShowingInterstitial[i] = false;
    LoadInterstitial(i);
  }
  SubscribeFullScreenEvents(Kind::Rewarded);
  for (int i = 0; i < static_cast<int>(RewardedAdUnitId.size()); ++i) {
    isRewardedAdReady[i] = isShowingRewarded[i] = false;
    rewardedAdAttempt[i] = 0;
    LoadRewardedAd(i);
  }
  // Listeners run while _isInitialized is still false, so they must not rely on that flag.
  OnMaxInitialized.Raise();
  _isInitialized = true;
}

// Subscribes at most once per kind, however many units share it; a second subscription would
// handle each event twice. Any kind other than MediumRectangle is treated as Banner.
void MaxMediation::SubscribeViewEvents(Kind kind) {
  bool& assigned = kind == Kind::MediumRectangle ? MrecEventAssigned : BannerEventAssigned;
  if (assigned) return;
  assigned = true;
  MaxAdEvents& e = kind == Kind::MediumRectangle ? MaxSdkCallbacks::MRec() : MaxSdkCallbacks::Banner();
  Listen(e.OnAdLoadedEvent, &MaxMediation::OnViewLoaded);
  Listen(e.OnAdLoadFailedEvent, &MaxMediation::OnViewLoadFailed);
  // Listen passes on only the signal's own arguments, and OnRevenuePaid also needs the kind, so
  // this subscription is written out with the kind captured.
  Ref<MaxMediation> self(this);
  int id = e.OnAdRevenuePaidEvent.Subscribe([self, kind](std::string unit, AdInfo info) {
    MainThread::Post([self, kind, unit, info] {
      if (self) self->OnRevenuePaid(kind, unit, info);
    });
  });
  sdkSubscriptions_.push_back([&e, id] { e.OnAdRevenuePaidEvent.Unsubscribe(id); });
}

// Unlike the view events, nothing here guards against a second call for the same kind; the check
// in OnSdkInitialized is what keeps it to one.
void MaxMediation::SubscribeFullScreenEvents(Kind kind) {
  Ref<MaxMediation> self(this);
  // The raw this is used only while this method runs, to store the undo action. The subscribed
  // callback outlives the call and so holds self instead.
  auto revenue = [this, self, kind](MaxAdEvents& e) {
    int id = e.OnAdRevenuePaidEvent.Subscribe([self, kind](std::string unit, AdInfo info) {
      MainThread::Post([self, kind, unit, info] {
        if (self) self->OnRevenuePaid(kind, unit, info);
      });
    });
    sdkSubscriptions_.push_back([&e, id] { e.OnAdRevenuePaidEvent.Unsubscribe(id); });
  };
  switch (kind) {
    case Kind::Interstitial: {
      MaxAdEvents& e = MaxSdkCallbacks::Interstitial();
      Listen(e.OnAdLoadedEvent, &MaxMediation::OnInterstitialLoaded);
      Listen(e.OnAdLoadFailedEvent, &MaxMediation::OnInterstitialLoadFailed);
      Listen(e.OnAdDisplayedEvent, &MaxMediation::OnInterstitialDisplayed);
      Listen(e.OnAdHiddenEvent, &MaxMediation::OnInterstitialHidden);
      Listen(e.OnAdDisplayFailedEvent, &MaxMediation::OnInterstitialDisplayFailed);
      revenue(e);
      break;
    }
    case Kind::Rewarded: {
      MaxAdEvents& e = MaxSdkCallbacks::Rewarded();
      Listen(e.OnAdLoadedEvent, &MaxMediation::OnRewardedLoaded);
      Listen(e.OnAdLoadFailedEvent, &MaxMediation::OnRewardedLoadFailed);
      Listen(e.OnAdDisplayedEvent, &MaxMediation::OnRewardedDisplayed);
      Listen(e.OnAdClickedEvent, &MaxMediation::OnRewardedClicked);
      Listen(e.OnAdReceivedRewardEvent, &MaxMediation::OnRewardedReceivedReward);
      Listen(e.OnAdHiddenEvent, &MaxMediation::OnRewardedHidden);
      Listen(e.OnAdDisplayFailedEvent, &MaxMediation::OnRewardedDisplayFailed);
      revenue(e);
      break;
    }
    case Kind::AppOpen: {
      MaxAdEvents& e = MaxSdkCallbacks::AppOpen();
      Listen(e.OnAdLoadedEvent, &MaxMediation::OnAppOpenLoaded);
      Listen(e.OnAdLoadFailedEvent, &MaxMediation::OnAppOpenLoadFailed);
      Listen(e.OnAdDisplayedEvent, &MaxMediation::OnAppOpenDisplayed);
      Listen(e.OnAdHiddenEvent, &MaxMediation::OnAppOpenHidden);
      Listen(e.OnAdDisplayFailedEvent, &MaxMediation::OnAppOpenDisplayFailed);
      revenue(e);
      break;
    }
    // Banner and MediumRectangle get their events from SubscribeViewEvents.
    default: break;
  }
}

// Returns every matching index, since units may share an id, and an empty list when none match.
std::vector<int> MaxMediation::UnitsWithId(Kind kind, const std::string& id) const {
  const std::vector<std::string>* ids = &_BannerAdId;
  if (kind == Kind::Interstitial) ids = &InterstitialAdUnitId;
  else if (kind == Kind::Rewarded) ids = &RewardedAdUnitId;
  else if (kind == Kind::AppOpen) ids = &AppOpenAdUnitId;
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(ids->size()); ++i) {
    if ((*ids)[i] != id) continue;
    // Banners and medium rectangles share one id list, so the size decides between them, with
    // Adaptive counting as Banner. Take three units sized Banner, MediumRectangle and Adaptive
    // under one test id: Kind::Banner gives 0 and 2, Kind::MediumRectangle gives 1.
    if (kind == Kind::Banner || kind == Kind::MediumRectangle) {
      const bool mrec = _BannerAdUnit[i].bannerSize == BannerSize::MediumRectangle;
      if (mrec != (kind == Kind::MediumRectangle)) continue;
    }
    out.push_back(i);
  }
  return out;
}

// A pause never shows an ad. A resume goes further only once the latch is set, and this method
// does not clear it, so later resumes all reach the checks below.
void MaxMediation::OnApplicationPause(bool pauseStatus) {
  if (pauseStatus || !paused) {
    paused = true;  // the first notification after start only arms the latch
    return;
  }
  if (adsController && adsController->_appOpenCooldownActive)
    return PrintStatus("App open cooldown active, skipping app open ad");
  if (!ShowAppOpenAtResume) return PrintStatus("ShowAppOpenAtResume is FALSE");
  // The interstitial replaces the app-open ad only if both options are on and unit 0 has an id
  // that is not blank; otherwise the app-open ad is tried. The list is tested for emptiness before
  // element 0 is read.
  if (ShowInterstitialInsteadOfAppOpen && interstitialOptions.ShowAtBackgroundForeground &&
      !InterstitialAdUnitId.empty() && !InterstitialAdUnitId[0].empty())
    ShowInterstitialAd(0);
  else
    ShowAppOpenAdIfAvailable(0);
}

void MaxMediation::ShowDebugMediation() { MaxSdk::ShowMediationDebugger(); }

// Does nothing on a low-memory device, where the SDK was not started. The callbacks hold self, so
// a result that comes after the component has gone is ignored.
void MaxMediation::Test_ShowRewardedAd() {
  if (lowRam) return;
  Ref<MaxMediation> self(this);
  ShowRewardedAd(
      0, [self] { if (self) self->REWARD(); }, [self] { if (self) self->FAILED(); });
}

// ---- Declarations ----

void MaxMediation::_bannerAd::Fields(FieldVisitor& v) {
  v.Field("ANDROID", ANDROID);
  v.Field("IOS", IOS);
  v.Field("AdPosition", AdPosition);
  v.Field("bannerSize", bannerSize);
}

// Also serves rewarded and app-open units, whose types are aliases of this one.
void MaxMediation::_InterstitialAd::Fields(FieldVisitor& v) {
  v.Field("ANDROID", ANDROID);
  v.Field("IOS", IOS);
}

void MaxMediation::advanced::Fields(FieldVisitor& v) {
  v.Field("HideAllBannersWhenFullScreenAdShown", HideAllBannersWhenFullScreenAdShown);
  v.Field("OnlyHideTopBannersWhenAppOpenShown", OnlyHideTopBannersWhenAppOpenShown);
}

void MaxMediation::ShowInterstitialOptions::Fields(FieldVisitor& v) {
  v.Field("ShowInterstitialInStart", ShowInterstitialInStart);
  v.Field("ShowAtBackgroundForeground", ShowAtBackgroundForeground);
}

// The id lists and most per-unit state are left out because Start rebuilds them from the unit
// lists. AppOpenAdAttempt and deviceRam are visited, but Start overwrites both.
void MaxMediation::Fields(FieldVisitor& v) {
  v.Field("adsController", adsController);
  v.Field("_isInitialized", _isInitialized);
  v.Field("_TestMode", _TestMode);
  v.Field("StopShowingAdsOnLowEndDevices", StopShowingAdsOnLowEndDevices);
  v.Field("minRamSize_GB", minRamSize_GB);
  v.Field("deviceRam", deviceRam);
  v.Field("lowRam", lowRam);
  v.Field("Advanced", Advanced);
  v.Field("_BannerAdUnit", _BannerAdUnit);
  v.Field("UseCoolDown", UseCoolDown);
  v.Field("CoolDownTime", CoolDownTime);
  v.Field("CoolDownTime_Temp", CoolDownTime_Temp);
  v.Field("_InterstitialAdUnit", _InterstitialAdUnit);
  v.Field("_RewardedAdUnit", _RewardedAdUnit);
  v.Field("ShowAppOpenAtStartup", ShowAppOpenAtStartup);
  v.Field("ShowAppOpenAtResume", ShowAppOpenAtResume);
  v.Field("_appOpenCooldownDuration", _appOpenCooldownDuration);
  v.Field("ShowInterstitialInsteadOfAppOpen", ShowInterstitialInsteadOfAppOpen);
  v.Field("interstitialOptions", interstitialOptions);
  v.Field("_AppOpenAdUnit", _AppOpenAdUnit);
  v.Field("AppOpenAdAttempt", AppOpenAdAttempt);
  v.Field("rewardGiven", rewardGiven);
  v.Field("appsFlyerId", appsFlyerId);
  v.Field("BannerEventAssigned", BannerEventAssigned);
  v.Field("MrecEventAssigned", MrecEventAssigned);
  v.Field("paused", paused);
}

// ShowRewardedAd takes two callbacks and is not listed; Test_ShowRewardedAd reaches it for unit 0.
void MaxMediation::Operations(OperationVisitor& o) {
  o.Op("Show_BannerAd", this, &MaxMediation::Show_BannerAd);
  o.Op("Hide_BannerAd", this, &MaxMediation::Hide_BannerAd);
  o.Op("Destroy_BannerAd", this, &MaxMediation::Destroy_BannerAd);
  o.Op("ShowInterstitialAd", this, &MaxMediation::ShowInterstitialAd);
  o.Op("LoadInterstitial", this, &MaxMediation::LoadInterstitial);
  o.Op("LoadRewardedAd", this, &MaxMediation::LoadRewardedAd);
  o.Op("ShowAppOpenAdIfAvailable", this, &MaxMediation::ShowAppOpenAdIfAvailable);
  o.Op("LoadAppOpen", this, &MaxMediation::LoadAppOpen);
  o.Op("Load_BannerAd", this, &MaxMediation::Load_BannerAd);
  o.Op("CanShowBanner", this, &MaxMediation::CanShowBanner);
  o.Op("Hide_BannerAdForADs", this, &MaxMediation::Hide_BannerAdForADs);
  o.Op("AnyFullScreenAdShowing_Max", this, &MaxMediation::AnyFullScreenAdShowing_Max);
  // The method belongs to AdAdapter, so the cast makes the object's type agree with the member
  // pointer's class.
  o.Op("StartAppOpenCooldown", static_cast<AdAdapter*>(this), &AdAdapter::StartAppOpenCooldown);
  o.Op("ShowDebugMediation", this, &MaxMediation::ShowDebugMediation);
  o.Op("Test_ShowRewardedAd", this, &MaxMediation::Test_ShowRewardedAd);
  o.Op("HideActiveBanners", this, &MaxMediation::HideActiveBanners);
  o.Op("ShowActiveBanners", this, &MaxMediation::ShowActiveBanners);
}
