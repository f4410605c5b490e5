// The MAX adapter: unit ids, SDK start-up unless the device is too small, banners and
// medium rectangles, interstitial, rewarded and app-open ads with per-unit state from
// the SDK's events, cool-downs, app-open at start-up and on resume, and the
// paid-impression reports. SDK events arrive on the SDK's thread and are handled on
// the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdAdapter.h"
#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Event.h"
#include "sdk/ads/MaxSdk.h"

// Turns calls by unit index into SDK calls by unit id, and SDK events back into per-index state.
// Events carry only the id, so handlers look up the matching indexes with UnitsWithId and update
// the parallel lists there. Show methods then use those flags or ask the SDK directly, while the
// events that end a full-screen ad request the next one and start the cool-downs. AdsController
// holds the app-open cool-down flag and the shown and closed signals that this adapter shares with
// it.
class AdsController;

class MaxMediation : public AdAdapter {
  BW_COMPONENT(MaxMediation)
 public:
  // A new app-open cool-down replaces the running one.
  MaxMediation() : AdAdapter(AppOpenCoolDowns::LatestReplaces) {}

  // Numbered like the SDK's ad-view positions.
  enum class _bannerPosition : int32_t {
    // The values run row by row: 0 to 2 top, 3 to 5 middle, 6 to 8 bottom. bannerPosition casts
    // them straight to the SDK's type and tests these ranges, so renumbering would move banners.
    TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
    BottomLeft = 6, BottomCenter = 7, BottomRight = 8
  };
  // MediumRectangle goes through the SDK's MRec calls, the other two through its banner calls.
  enum class BannerSize : int32_t { Banner = 0, Adaptive = 1, MediumRectangle = 2 };

  struct _bannerAd {
    std::string ANDROID, IOS;
    _bannerPosition AdPosition = _bannerPosition::TopCenter;
    BannerSize bannerSize = BannerSize::Banner;
    sdk::max::AdViewPosition _banner_position = sdk::max::AdViewPosition::TopCenter;  // last worked out
    void Fields(bw::FieldVisitor& v);
  };
  struct _InterstitialAd {
    std::string ANDROID, IOS;
    void Fields(bw::FieldVisitor& v);
  };
  using _RewardedAd = _InterstitialAd;
  using _AppOpenAd = _InterstitialAd;
  struct advanced {
    // Takes precedence over the next option: when both are set, banners in every position are
    // hidden.
    bool HideAllBannersWhenFullScreenAdShown = false;
    bool OnlyHideTopBannersWhenAppOpenShown = false;
    void Fields(bw::FieldVisitor& v);
  };
  struct ShowInterstitialOptions {
    // Read when ShowInterstitialInsteadOfAppOpen is set: lets interstitial 0 take the place of the
    // start-up app-open ad.
    bool ShowInterstitialInStart = true;
    bool ShowAtBackgroundForeground = true;
    void Fields(bw::FieldVisitor& v);
  };

  static constexpr const char* kTestBannerId = "MAX-ANDROID-BANNER";
  static constexpr const char* kTestInterstitialId = "MAX-ANDROID-INTERSTITIAL";
  static constexpr const char* kTestRewardedId = "MAX-ANDROID-REWARDED";
  static constexpr const char* kTestAppOpenId = "MAX-ANDROID-APPOPEN";

  bool _isInitialized = false;
  static inline bw::Signal<> OnMaxInitialized;
  bool _TestMode = false;
  bool StopShowingAdsOnLowEndDevices = false;
  int minRamSize_GB = 1;
  float deviceRam = 0;  // MB
  bool lowRam = false;
  advanced Advanced;
  std::vector<bool> _bannerLoaded, _bannerShowing, _CanShowbannerIfLoaded, _bannerShowingForAllADs;
  std::vector<std::string> _BannerAdId;
  std::vector<_bannerAd> _BannerAdUnit;
  std::vector<std::string> InterstitialAdUnitId;
  // CoolDownTime (AdAdapter): the main menu sets it from "AdCoolDownCounter" through the
  // orchestrator's SetInterstitialCoolDown_Max.
  std::vector<_InterstitialAd> _InterstitialAdUnit;
  std::vector<bool> isShowingInterstitial, isInterstitialAdReady;
  std::vector<int> interstitialAdAttempt;
  std::vector<std::string> RewardedAdUnitId;
  std::vector<_RewardedAd> _RewardedAdUnit;
  std::vector<int> rewardedAdAttempt;
  std::vector<bool> isShowingRewarded, isRewardedAdReady;
  std::vector<bool> isShowingAppOpen;
  bool ShowAppOpenAtStartup = false;
  bool ShowAppOpenAtResume = false;
  bool ShowInterstitialInsteadOfAppOpen = false;
  ShowInterstitialOptions interstitialOptions;
  std::vector<bool> isLoadingAppopenAd, isAppOpenAdReady;
  std::vector<std::string> AppOpenAdUnitId;
  std::vector<_AppOpenAd> _AppOpenAdUnit;
  std::vector<int> AppOpenAdAttempt;
  Action _reward, _failed;
  bool rewardGiven = false;
  std::string appsFlyerId;
  bool BannerEventAssigned = false;
  bool MrecEventAssigned = false;
  bool paused = false;

  // Called by the orchestrator.
  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void Destroy_BannerAd(int index);
  void ShowInterstitialAd(int index);
  void LoadInterstitial(int index);
  // If an ad is shown, reward runs at most once, and failed runs when the ad ends unrewarded or
  // cannot be displayed. If no ad is ready, neither runs.
  void ShowRewardedAd(int index, Action reward, Action failed);
  void LoadRewardedAd(int index);

  void ShowAppOpenAdIfAvailable(int index);
  void LoadAppOpen(int index);
  void Load_BannerAd(int index);
  bool CanShowBanner(int index);
  void Hide_BannerAdForADs(int index);
  bool AnyFullScreenAdShowing_Max();
  void ShowDebugMediation();
  void Test_ShowRewardedAd();
  void PrintStatus(const std::string& _string, bool errorLog = false) override;
  void HideActiveBanners();
  void ShowActiveBanners();
  sdk::max::AdViewPosition bannerPosition(int index);

  // Paid-impression reports to SolarEngine.
  void solarEvent(const sdk::max::AdInfo* adInfo, int AdType);
  // Takes the info by value because a coroutine can outlive the caller's object across its waits.
  bw::Coroutine SendImpressionData(sdk::max::AdInfo adInfo, int AdType);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

  enum class Kind { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen };

 private:
  void OnSdkInitialized(sdk::max::SdkConfiguration config);
  void CreateBannerUnit(int index);
  void SubscribeViewEvents(Kind kind);
  void SubscribeFullScreenEvents(Kind kind);
  // Units of a kind whose id is `id`.
  std::vector<int> UnitsWithId(Kind kind, const std::string& id) const;

  void OnViewLoaded(std::string id, sdk::max::AdInfo info);
  void OnViewLoadFailed(std::string id, sdk::max::ErrorInfo error);
  // The steps the full-screen kinds' SDK events share: each unit of `kind` with the id
  // gets `flags` set; a failed load retries each such unit after 2^min(3, attempts)
  // seconds of real time and clears its `ready` (and `alsoClear`, when given).
  void MarkUnits(Kind kind, const std::string& id, std::vector<bool>& flags);
  void RetryFailedLoads(Kind kind, const std::string& id, const std::vector<int>& attempts, std::vector<bool>& ready,
                        std::vector<bool>* alsoClear = nullptr);
  void OnInterstitialLoaded(std::string id, sdk::max::AdInfo info);
  void OnInterstitialLoadFailed(std::string id, sdk::max::ErrorInfo error);
  void OnInterstitialDisplayed(std::string id, sdk::max::AdInfo info);
  void OnInterstitialHidden(std::string id, sdk::max::AdInfo info);
  void OnInterstitialDisplayFailed(std::string id, sdk::max::ErrorInfo error, sdk::max::AdInfo info);
  void OnRewardedLoaded(std::string id, sdk::max::AdInfo info);
  void OnRewardedLoadFailed(std::string id, sdk::max::ErrorInfo error);
  void OnRewardedDisplayed(std::string id, sdk::max::AdInfo info);
  void OnRewardedClicked(std::string id, sdk::max::AdInfo info);
  void OnRewardedReceivedReward(std::string id, sdk::max::Reward reward, sdk::max::AdInfo info);
  void OnRewardedHidden(std::string id, sdk::max::AdInfo info);
  void OnRewardedDisplayFailed(std::string id, sdk::max::ErrorInfo error, sdk::max::AdInfo info);
  void OnAppOpenLoaded(std::string id, sdk::max::AdInfo info);
  void OnAppOpenLoadFailed(std::string id, sdk::max::ErrorInfo error);
  void OnAppOpenDisplayed(std::string id, sdk::max::AdInfo info);
  void OnAppOpenHidden(std::string id, sdk::max::AdInfo info);
  void OnAppOpenDisplayFailed(std::string id, sdk::max::ErrorInfo error, sdk::max::AdInfo info);
  void OnRevenuePaid(Kind kind, std::string id, sdk::max::AdInfo info);
  void EndRewarded(const std::string& id, bool failedToDisplay);

  bw::Coroutine RetryLoad(Kind kind, int index, double seconds);
  void REWARD() { PrintStatus("MAX REWARD"); }
  void FAILED() { PrintStatus("MAX FAILED REWARD"); }

  // Brings an SDK event (raised on the SDK's thread) to a handler on the main thread.
  template <class... A>
  void Listen(bw::Signal<A...>& signal, void (MaxMediation::*handler)(A...));
  std::vector<std::function<void()>> sdkSubscriptions_;
  int shownSub_ = 0, closedSub_ = 0;
};
