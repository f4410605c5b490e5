// The AdMob adapter: unit ids, consent and SDK start-up, one loaded ad per full-screen
// unit, banner views, full-screen notifications, interstitial and app-open cool-downs,
// the low-memory rule, the country look-up and the paid-impression reports.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdAdapter.h"
#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Event.h"
#include "sdk/ads/AdmobAds.h"
#include "sdk/ads/AdmobBannerView.h"
#include "sdk/ads/ConsentPlatform.h"
#include "sdk/ads/CountryLookup.h"

// Each ad kind is held as parallel vectors in which unit settings, resolved id, held ad and flags
// share one index. A show call presents the held ad or asks for a load. The load callback stores
// the ad and wires its events through AttachEvents, and its close or failure to open ends in
// OnFullScreenClosed. That method refills interstitial and rewarded slots, while app-open slots
// wait for the next background event or show attempt. Signals on AdsController announce each
// full-screen ad, and the controller's _appOpenCooldownActive stops an app-open ad from following
// another one at once.
class AdsController;

class AdmobManager : public AdAdapter {
  BW_COMPONENT(AdmobManager)
 public:
  // Each close starts its own app-open cool-down.
  AdmobManager() : AdAdapter(AppOpenCoolDowns::EachCloseOwn) {}
  using Clock = std::chrono::system_clock;

  // AdSize() turns a member into an SDK size. Banner and collapsible both give the standard
  // banner, while the two adaptive members let the SDK work out a height for the full width or for
  // a width of 500.
  enum class BannerAdSize : int32_t {
    Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3,
    adaptiveSize = 4, adaptiveCustomSize_500 = 5, collapsible = 6
  };

  struct _bannerAd {
    std::string ANDROID, IOS;
    sdk::admob::AdPosition _AdPosition = sdk::admob::AdPosition::Top;
    BannerAdSize adSize = BannerAdSize::Banner;
    sdk::admob::AdSize _adsize;  // the size last worked out
    void Fields(bw::FieldVisitor& v);
  };
  struct _InterstitialAd {
    std::string ANDROID, IOS;
    void Fields(bw::FieldVisitor& v);
  };
  using _RewardedAd = _InterstitialAd;
  using _RewardedInterstitalAd = _InterstitialAd;
  using _appOpen = _InterstitialAd;
  struct advanced {
    // Takes precedence over the next option: when set, banners at every position are hidden for
    // any kind of full-screen ad.
    bool HideAllBannersWhenFullScreenAdShown = false;
    // Has an effect only while AdsController::showingAppOpen is true, and spares banners that are
    // not at a top position.
    bool OnlyHideTopBannersWhenAppOpenShown = false;
    void Fields(bw::FieldVisitor& v);
  };

  // The network's published test units, used for every unit of a kind in test mode.
  static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
  static constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/9257395921";
  static constexpr const char* kUserCountryKey = "UserCountry";
  static constexpr const char* ConsentKey = "gad_has_consent_for_cookies";
  // Keywords of a personalised request.
  static const std::vector<std::string>& Keywords();
  // Countries whose players get the regulated consent form.
  static const std::vector<std::string>& ConsentRegions();

  bool _UseMediation = false;
  bool _isInitialized = false;
  static inline bw::Signal<> OnAdmobInitialized;
  bool _AskCookieConsent = false;
  bool _ExtraErrorLogs = false;
  std::string Android_AppId, IOS_AppId;
  bool _TestMode = true;
  bool StopShowingAdsOnLowEndDevices = false;
  int minRamSize_GB = 1;
  std::string userCountryCode;
  bool isCountryChecked = false;
  std::vector<std::shared_ptr<sdk::admob::BannerView>> _bannerViews;
  advanced Advanced;
  std::vector<bool> _bannerLoaded, _bannerShowing, _bannerShowingForAllADs;
  std::vector<std::string> _BannerAdId;
  std::vector<_bannerAd> _BannerAdUnit;
  std::vector<std::shared_ptr<sdk::admob::InterstitialAd>> _interstitialAd;
  std::vector<std::string> InterstitialAdId;
  std::vector<bool> isLoadingInterstitialAd;
  std::vector<_InterstitialAd> _InterstitialAdUnit;
  std::vector<std::shared_ptr<sdk::admob::RewardedAd>> _rewardedAd;
  std::vector<std::string> RewardedAdId;
  std::vector<bool> isLoadingRewardedAd;
  std::vector<_RewardedAd> _RewardedAdUnit;
  std::vector<std::shared_ptr<sdk::admob::RewardedInterstitialAd>> _rewardedInterstitialAd;
  std::vector<std::string> RewardedInterstitialAdId;
  std::vector<bool> isLoadingRewardedInterstitialAd;
  std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;
  Clock::duration TIMEOUT_AppOpen = std::chrono::hours(4);  // lifetime of a loaded app-open ad
  Clock::time_point _expireTime{};
  bool ShowAppOpenAtStartup = false;
  bool ShowAppOpenAtResume = false;
  std::vector<std::shared_ptr<sdk::admob::AppOpenAd>> _appOpenAd;
  std::vector<std::string> _AppOpenAdId;
  std::vector<bool> isLoadingAppopenAd;
  std::vector<_appOpen> _AppOpenAdUnit;
  bool isShowingAppopen = false;
  bool startStuffLoaded = false;

  // Called by the orchestrator.
  void Show_BannerAd(int index);
  void Hide_BannerAd(int index);
  void Destroy_BannerAd(int index);
  void ShowInterstitialAd(int index);
  void RequestAndLoadInterstitialAd(int index);
  // The failed callback runs straight away when no ad is ready to show; the reward callback waits
  // for the network's report.
  void ShowRewardedAd(int index, Action reward, Action failed);
  void RequestAndLoadRewardedAd(int index);
  void ShowRewardedInterstitalAd(int index, Action reward, Action failed);
  void RequestAndLoadRewarded_InterstitalAd(int index);

  void ShowAppOpenAdIfAvailable(int index);
  void LoadAppOpenAd(int index);
  void DestroyAppOpenAd(int index);
  void DestroyInterstitialAd(int index);
  void DestroyRewardedAd(int index);
  void DestroyRewarded_InterstitalAd(int index);
  bool lowDeviceSpecs() const;
  sdk::admob::AdRequest CreateAdRequest() const;
  void PrintStatus(const std::string& _string, bool errorLog = false) override;
  void HideActiveBanners();
  void ShowActiveBanners();
  sdk::admob::AdSize AdSize(int index);

  // Consent steps.
  void CookieConsent();
  void OnConsentChoice(bool accepted);
  void ApplyConsent(bool accepted);
  void Start_UserConsent();
  void GatherConsent(Action onComplete);
  void OnConsentInfoUpdated(const sdk::ump::FormError* consentError);
  void OnConsentFormHandled(const sdk::ump::FormError* formError);
  void OpenPrivacyOptions();
  void ResetConsentInformation();

  // Paid-impression reports to SolarEngine.
  void solarEvent(const sdk::admob::AdValue* adValue, const std::string& adUnitId, int adType);
  bw::Coroutine SendImpressionData_AdMob(sdk::admob::AdValue adValue, std::string adUnitId, int adType);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

  // Kinds of full-screen ad, for the shared bookkeeping below.
  enum class Kind { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };

 private:
  void SetUpUnits();
  void StartFunctions();
  void InitializeAdmob();
  bw::Coroutine LoadUnits();
  bw::Coroutine AppOpenAtStartup();
  bw::Coroutine CountryLookupSequence();
  void OnAppStateChanged(sdk::admob::AppState state);
  // One full-screen kind's unit lists and the lines its loads write: the interstitial,
  // rewarded and rewarded-interstitial loads are one flow over these.
  template <class Ad>
  struct FullScreenUnits {
    Kind kind;
    std::vector<std::string> AdmobManager::*ids;
    std::vector<std::shared_ptr<Ad>> AdmobManager::*slots;
    std::vector<bool> AdmobManager::*loading;  // set from request until the ad is dropped
    const char* name;                          // "<name> index i is out of range"
    const char* alreadyLoading;                // a load of the unit is out already
    std::string (*failed)(int index, const sdk::admob::LoadAdError* error);  // error may be null
  };
  static const FullScreenUnits<sdk::admob::InterstitialAd>& InterstitialUnits();
  static const FullScreenUnits<sdk::admob::RewardedAd>& RewardedUnits();
  static const FullScreenUnits<sdk::admob::RewardedInterstitialAd>& RewardedInterstitialUnits();
  template <class Ad>
  void LoadFullScreen(const FullScreenUnits<Ad>& u, int index);
  // Destroys the held ad of the unit; false when none was held.
  template <class Ad>
  bool DestroyFullScreen(const FullScreenUnits<Ad>& u, int index);
  void AttachEvents(Kind kind, int index, sdk::admob::FullScreenAd& ad);
  void OnFullScreenClosed(Kind kind, int index);
  void OnPaid(Kind kind, int index, const sdk::admob::AdValue* value);
  void LogLoadError(const sdk::admob::LoadAdError& error);

  std::unique_ptr<sdk::geo::CountryLookup> lookup_;
  bool startFunctionsRan_ = false;
  Action consentDone_;
  bool initializing_ = false;
  int appStateSub_ = 0;
  int shownSub_ = 0, closedSub_ = 0;
};
