// The AdMob adapter's start-up: country look-up, unit set-up, SDK start-up, the
// unit-loading and start-up app-open sequences, ad requests, declarations.
#include "game/ads/AdmobManager.h"

#include <algorithm>
#include <cctype>

#include "game/ads/AdsController.h"
#include "game/ads/AttPermissionRequest.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Scene.h"
#include "runtime/platform/Platform.h"
#include "runtime/store/PrefStore.h"

using namespace bw;
using namespace sdk::admob;

// Brings the AdMob side up in stages. Awake takes the country from the preferences or starts a
// look-up, and Start sizes the unit lists and requests the app-open ads before it turns to
// consent. Once the SDK has answered InitializeAdmob, LoadUnits requests the other full-screen ads
// one at a time, while AppOpenAtStartup waits on its own for the first app-open ad. The lists of
// one ad kind run parallel, so an index means the same unit in its ids, ads and loading flags. SDK
// and notification callbacks hold a Ref and do nothing once the component is gone.
BW_REGISTER_COMPONENT(AdmobManager);

namespace {
std::string Trim(const std::string& s) {
  // A blank string has no character to keep, so b is npos and the result is empty.
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A country code is exactly two ASCII letters; anything else is not stored or used.
bool CountryCode(const std::string& raw, std::string* out) {
  // For example " us\n" is trimmed to "us", passes and comes out as "US", while "USA" fails on its
  // length. *out is written only on success.
  std::string s = Trim(raw);
  // The casts are needed because isalpha is undefined for negative char values, and the 127 limit
  // shuts out letters that a locale may add beyond ASCII.
  if (s.size() != 2 || !std::isalpha(static_cast<unsigned char>(s[0])) ||
      !std::isalpha(static_cast<unsigned char>(s[1])) || static_cast<unsigned char>(s[0]) > 127 ||
      static_cast<unsigned char>(s[1]) > 127)
    return false;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  *out = s;
  return true;
}

// Gives one id per unit in the order of `units`, so positions match between the two lists. Test
// mode repeats the same test id for each unit, and a unit with a blank id still keeps its place.
template <class U>
std::vector<std::string> IdsOf(const std::vector<U>& units, bool test, const char* testId) {
  std::vector<std::string> ids;
  for (const U& u : units) ids.push_back(test ? std::string(testId) : Trim(u.ANDROID));
  return ids;
}
}  // namespace

const std::vector<std::string>& AdmobManager::Keywords() {
  static const std::vector<std::string> k = {"gaming", "mobile games", "action", "adventure", "casual",
                                             "arcade", "puzzle", "entertainment", "fun", "3d games",
                                             "offline games", "free games", "mobile gameplay"};
  return k;
}

const std::vector<std::string>& AdmobManager::ConsentRegions() {
  static const std::vector<std::string> r = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                             "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                             "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "CH", "GB"};
  return r;
}

// WriteStatus drops the line unless the orchestrator's DebugMode is on.
void AdmobManager::PrintStatus(const std::string& _string, bool errorLog) {
  WriteStatus("###ADMOB### " + _string + " ###ADMOB###", errorLog);
}

// The limit is strict: with minRamSize_GB at 1, a reported 1024 is not low but 1023 is.
bool AdmobManager::lowDeviceSpecs() const { return Platform::systemMemorySize() < minRamSize_GB * 1024; }

// ---- Start-up ----

void AdmobManager::Awake() {
  if (!adsController) adsController = AdsController::Instance;
  PrefType type;
  std::string cached;
  // The stored text goes through CountryCode again, so a damaged value leads to a new look-up
  // instead of being used.
  if (PrefStore::TypeOfKey(kUserCountryKey, &type) && type == PrefType::Text &&
      CountryCode(PrefStore::GetString(kUserCountryKey), &cached)) {
    userCountryCode = cached;
    isCountryChecked = true;
    Debug::Log("[Region Check] Loaded cached country: " + userCountryCode);
  } else {
    StartCoroutine(CountryLookupSequence());
  }
}

Coroutine AdmobManager::CountryLookupSequence() {
  // Held in a member because the object must outlive the suspension below, where it is polled
  // until done.
  lookup_ = std::make_unique<sdk::geo::CountryLookup>();
  lookup_->Start();
  co_await WaitUntil([this] { return lookup_->done(); });
  // The answer is copied out before lookup_ is reset, since the reset destroys the object that
  // gave it.
  const sdk::geo::CountryAnswer answer = lookup_->answer();
  lookup_.reset();
  std::string code;
  if (answer.ok && CountryCode(answer.body, &code)) {
    userCountryCode = code;
    // Stored only when the code is valid, so after a failure the next Awake finds no usable
    // country and looks it up again.
    PrefStore::SetString(kUserCountryKey, code);
    PrefStore::Save();
    Debug::Log("[Region Check] Detected country: " + code);
  } else {
    Debug::LogWarning("[Region Check] Failed to detect country, defaulting to unknown.");
    userCountryCode = "";
  }
  // Set after a failure too: it means that the check has finished, not that a country is known.
  isCountryChecked = true;
}

void AdmobManager::OnEnable() {
  Ref<AdmobManager> self(this);
  // Subscribed from OnEnable to OnDisable, so the banners follow full-screen ads only while this
  // component is enabled.
  shownSub_ = AdsController::FullScreenAd_Shown.Subscribe([self] {
    if (self) self->HideActiveBanners();
  });
  closedSub_ = AdsController::FullScreenAd_Closed.Subscribe([self] {
    if (self) self->ShowActiveBanners();
  });
}

void AdmobManager::OnDisable() {
  AdsController::FullScreenAd_Shown.Unsubscribe(shownSub_);
  AdsController::FullScreenAd_Closed.Unsubscribe(closedSub_);
  shownSub_ = closedSub_ = 0;
}

void AdmobManager::OnDestroy() {
  // Unlike the two banner subscriptions, this one survives a disable and ends only here.
  if (appStateSub_) MobileAds::AppStateChanged().Unsubscribe(appStateSub_);
  appStateSub_ = 0;
  for (auto& v : _bannerViews)
    if (v) v->Destroy();
}

void AdmobManager::Start() {
  // Comes before the consent choice so that the lists already have their sizes whichever branch
  // runs.
  SetUpUnits();
  if (_AskCookieConsent) CookieConsent();
  else StartFunctions();
}

void AdmobManager::SetUpUnits() {
  // Both Start and StartFunctions lead here; a second pass would reset the lists and drop ads
  // already held or loading.
  if (startStuffLoaded) return;
  startStuffLoaded = true;
  // Every callback, the app-open loads below included, must reach us on the main thread.
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  const size_t nb = _BannerAdUnit.size();
  _BannerAdId = IdsOf(_BannerAdUnit, _TestMode, kTestBannerId);
  // The views start as null and are created later; assign gives each unit its slot so that an
  // index is valid from now on.
  _bannerViews.assign(nb, nullptr);
  _bannerLoaded.assign(nb, false);
  _bannerShowing.assign(nb, false);
  _bannerShowingForAllADs.assign(nb, false);
  InterstitialAdId = IdsOf(_InterstitialAdUnit, _TestMode, kTestInterstitialId);
  _interstitialAd.assign(InterstitialAdId.size(), nullptr);
  isLoadingInterstitialAd.assign(InterstitialAdId.size(), false);
  RewardedAdId = IdsOf(_RewardedAdUnit, _TestMode, kTestRewardedId);
  _rewardedAd.assign(RewardedAdId.size(), nullptr);
  isLoadingRewardedAd.assign(RewardedAdId.size(), false);
  RewardedInterstitialAdId = IdsOf(_RewardedInterstitalAdUnit, _TestMode, kTestRewardedInterstitialId);
  _rewardedInterstitialAd.assign(RewardedInterstitialAdId.size(), nullptr);
  isLoadingRewardedInterstitialAd.assign(RewardedInterstitialAdId.size(), false);
  if (!appStateSub_) {
    Ref<AdmobManager> self(this);
    appStateSub_ = MobileAds::AppStateChanged().Subscribe([self](AppState s) {
      if (self) self->OnAppStateChanged(s);
    });
  }
  _AppOpenAdId = IdsOf(_AppOpenAdUnit, _TestMode, kTestAppOpenId);
  _appOpenAd.assign(_AppOpenAdId.size(), nullptr);
  isLoadingAppopenAd.assign(_AppOpenAdId.size(), false);
  // Must come last: each load works on the id, slot and flag at its index, which the lines above
  // have just sized.
  for (int i = 0; i < static_cast<int>(_AppOpenAdId.size()); ++i) LoadAppOpenAd(i);
}

void AdmobManager::StartFunctions() {
  if (startFunctionsRan_) return;  // the cookie answer and the stored answer lead here once
  startFunctionsRan_ = true;
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  MobileAds::DisableCrashReporting();
  SetUpUnits();
  // Consent is skipped here only when both the option is set and the memory is low; either one
  // alone does not stop it.
  if (!(StopShowingAdsOnLowEndDevices && lowDeviceSpecs())) Start_UserConsent();
  StartCoroutine(AppOpenAtStartup());
}

void AdmobManager::InitializeAdmob() {
  // initializing_ covers the time between the request and its callback, and _isInitialized the
  // time after success. A failure clears both, so a later call can try again.
  if (_isInitialized || initializing_) return;
  initializing_ = true;
  Ref<AdmobManager> self(this);
  MobileAds::Initialize([self](const InitializationStatus* status) {
    if (!self) return;
    AdmobManager& m = *self;
    m.initializing_ = false;
    if (m._UseMediation && status)
      for (const auto& [name, adapter] : status->adapters)
        Debug::Log("Adapter: " + name + (adapter.ready ? " is initialized." : " not ready."));
    // A null status is how a failed start-up is told from a finished one.
    if (status) {
      m._isInitialized = true;
      OnAdmobInitialized.Raise();
      // The request configuration is set for live units only.
      if (!m._TestMode) {
        RequestConfiguration config;
        config.tagForChildDirectedTreatment = Tag::False;
        config.tagForUnderAgeOfConsent = Tag::False;
        config.publisherFirstPartyIdEnabled = true;
        MobileAds::SetRequestConfiguration(config);
      }
      m.PrintStatus("Admob SDK initialization completed");
    } else {
      m._isInitialized = false;
      m.PrintStatus("Admob SDK initialization failed", true);
    }
    m.StartCoroutine(m.LoadUnits());
  });
}

// Spaces the requests out in real time, so a paused game does not stall them. With two
// interstitial units, one rewarded and one rewarded-interstitial, they go out at 0, 4, 8 and 15 s.
Coroutine AdmobManager::LoadUnits() {
  for (int i = 0; i < static_cast<int>(InterstitialAdId.size()); ++i) {
    RequestAndLoadInterstitialAd(i);
    co_await WaitForSecondsRealtime(4);
  }
  for (int i = 0; i < static_cast<int>(RewardedAdId.size()); ++i) {
    RequestAndLoadRewardedAd(i);
    co_await WaitForSecondsRealtime(7);
  }
  for (int i = 0; i < static_cast<int>(RewardedInterstitialAdId.size()); ++i) {
    RequestAndLoadRewarded_InterstitalAd(i);
    co_await WaitForSecondsRealtime(7);
  }
}

Coroutine AdmobManager::AppOpenAtStartup() {
  // Without units slot 0 would never be filled, and the wait below would never end.
  if (_AppOpenAdUnit.empty()) {
    PrintStatus("ADMOB _AppOpenAdUnit is Empty, Returning");
    co_return;
  }
  while (_appOpenAd.empty() || !_appOpenAd[0]) co_await WaitForSecondsRealtime(1);
  // The scene is read after the wait because the ad may arrive long after start-up. Only build
  // index 0 still counts as start-up; in a later scene the ad stays loaded but is not shown here.
  Scene* scene = SceneManager::GetActiveScene();
  if (ShowAppOpenAtStartup && scene && scene->buildIndex == 0) ShowAppOpenAdIfAvailable(0);
  // Cleared whether or not the ad was shown, so the start-up chance is spent once.
  ShowAppOpenAtStartup = false;
}

AdRequest AdmobManager::CreateAdRequest() const {
  AdRequest request;
  // Both conditions must hold: tracking not denied and consent obtained. Consent that is unknown
  // or still required gives a non-personalised request.
  const bool personalised = !AttPermissionRequest::AuthorizationDenied &&
                            sdk::ump::ConsentInformation::GetConsentStatus() == sdk::ump::ConsentStatus::Obtained;
  if (personalised) request.keywords = Keywords();
  const std::string npa = personalised ? "0" : "1";
  request.extras["npa"] = npa;
  // Works on an upper-case copy because userCountryCode is also an exposed field and may hold
  // "us".
  std::string upper = userCountryCode;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // rdp repeats the npa value and is sent for the US alone: a US player without consent gets npa 1
  // and rdp 1, one with consent gets 0 and 0, and a player in France gets npa only.
  if (upper == "US") request.extras["rdp"] = npa;
  return request;
}

// ---- Declarations ----

void AdmobManager::_bannerAd::Fields(FieldVisitor& v) {
  // _adsize is left out because it is worked out at run time.
  v.Field("ANDROID", ANDROID);
  v.Field("IOS", IOS);
  v.Field("_AdPosition", _AdPosition);
  v.Field("adSize", adSize);
}

// The rewarded, rewarded-interstitial and app-open units are aliases of this type, so a field
// added here appears in all four lists.
void AdmobManager::_InterstitialAd::Fields(FieldVisitor& v) {
  v.Field("ANDROID", ANDROID);
  v.Field("IOS", IOS);
}

void AdmobManager::advanced::Fields(FieldVisitor& v) {
  v.Field("HideAllBannersWhenFullScreenAdShown", HideAllBannersWhenFullScreenAdShown);
  v.Field("OnlyHideTopBannersWhenAppOpenShown", OnlyHideTopBannersWhenAppOpenShown);
}

// Lists the configured units but not the id, ad and loading lists, which SetUpUnits builds from
// them. The quoted names are separate from the C++ identifiers, so renaming a member does not
// change them.
void AdmobManager::Fields(FieldVisitor& v) {
  v.Field("adsController", adsController);
  v.Field("_UseMediation", _UseMediation);
  v.Field("_isInitialized", _isInitialized);
  v.Field("_AskCookieConsent", _AskCookieConsent);
  v.Field("_ExtraErrorLogs", _ExtraErrorLogs);
  v.Field("Android_AppId", Android_AppId);
  v.Field("IOS_AppId", IOS_AppId);
  v.Field("_TestMode", _TestMode);
  v.Field("StopShowingAdsOnLowEndDevices", StopShowingAdsOnLowEndDevices);
  v.Field("minRamSize_GB", minRamSize_GB);
  v.Field("userCountryCode", userCountryCode);
  v.Field("isCountryChecked", isCountryChecked);
  v.Field("Advanced", Advanced);
  v.Field("_BannerAdUnit", _BannerAdUnit);
  v.Field("UseCoolDown", UseCoolDown);
  v.Field("CoolDownTime", CoolDownTime);
  v.Field("CoolDownTime_Temp", CoolDownTime_Temp);
  v.Field("_InterstitialAdUnit", _InterstitialAdUnit);
  v.Field("_RewardedAdUnit", _RewardedAdUnit);
  v.Field("_RewardedInterstitalAdUnit", _RewardedInterstitalAdUnit);
  v.Field("ShowAppOpenAtStartup", ShowAppOpenAtStartup);
  v.Field("ShowAppOpenAtResume", ShowAppOpenAtResume);
  v.Field("_appOpenCooldownDuration", _appOpenCooldownDuration);
  v.Field("_AppOpenAdUnit", _AppOpenAdUnit);
  v.Field("isShowingAppopen", isShowingAppopen);
  v.Field("startStuffLoaded", startStuffLoaded);
}

// The operations listed take an index, a bool or nothing. ShowRewardedAd and
// ShowRewardedInterstitalAd are not among them; they need reward and failure callbacks.
void AdmobManager::Operations(OperationVisitor& o) {
  o.Op("Show_BannerAd", this, &AdmobManager::Show_BannerAd);
  o.Op("Hide_BannerAd", this, &AdmobManager::Hide_BannerAd);
  o.Op("Destroy_BannerAd", this, &AdmobManager::Destroy_BannerAd);
  o.Op("ShowInterstitialAd", this, &AdmobManager::ShowInterstitialAd);
  o.Op("RequestAndLoadInterstitialAd", this, &AdmobManager::RequestAndLoadInterstitialAd);
  o.Op("RequestAndLoadRewardedAd", this, &AdmobManager::RequestAndLoadRewardedAd);
  o.Op("RequestAndLoadRewarded_InterstitalAd", this, &AdmobManager::RequestAndLoadRewarded_InterstitalAd);
  o.Op("ShowAppOpenAdIfAvailable", this, &AdmobManager::ShowAppOpenAdIfAvailable);
  o.Op("LoadAppOpenAd", this, &AdmobManager::LoadAppOpenAd);
  o.Op("DestroyAppOpenAd", this, &AdmobManager::DestroyAppOpenAd);
  o.Op("DestroyInterstitialAd", this, &AdmobManager::DestroyInterstitialAd);
  o.Op("DestroyRewardedAd", this, &AdmobManager::DestroyRewardedAd);
  o.Op("DestroyRewarded_InterstitalAd", this, &AdmobManager::DestroyRewarded_InterstitalAd);
  o.Op("HideActiveBanners", this, &AdmobManager::HideActiveBanners);
  o.Op("ShowActiveBanners", this, &AdmobManager::ShowActiveBanners);
  o.Op("CookieConsent", this, &AdmobManager::CookieConsent);
  o.Op("OnConsentChoice", this, &AdmobManager::OnConsentChoice);
  o.Op("Start_UserConsent", this, &AdmobManager::Start_UserConsent);
  o.Op("OpenPrivacyOptions", this, &AdmobManager::OpenPrivacyOptions);
  o.Op("ResetConsentInformation", this, &AdmobManager::ResetConsentInformation);
}
