// The network stand-ins without a network and after a failed start-up: start-ups fail,
// every kind of load fails with the network's own error code, a full-screen ad pauses
// and resumes the app, and the country comes from the device's locale first.
#include <thread>

#include "sdk/ads/AdmobAds.h"
#include "sdk/ads/AdmobBannerView.h"
#include "sdk/ads/CountryLookup.h"
#include "sdk/ads/MaxSdk.h"
#include "tests/sdk/AdSimTestSupport.h"

using namespace bwtest;
using sdk::ads::AdSimulator;
using sdk::ads::FinishAction;

namespace {

// Loads one of each AdMob kind (three full-screen formats and a banner) and returns the
// error codes they answered with (-100 for a fill).
std::vector<int> AdmobLoadCodes() {
  using namespace sdk::admob;
  std::vector<int> codes;
  auto record = [&codes](bool filled, const LoadAdError* e) { codes.push_back(filled ? -100 : e ? e->code : -200); };
  InterstitialAd::Load("i", {}, [&](std::shared_ptr<InterstitialAd> ad, const LoadAdError* e) { record(ad != nullptr, e); });
  RewardedAd::Load("r", {}, [&](std::shared_ptr<RewardedAd> ad, const LoadAdError* e) { record(ad != nullptr, e); });
  AppOpenAd::Load("a", {}, [&](std::shared_ptr<AppOpenAd> ad, const LoadAdError* e) { record(ad != nullptr, e); });
  auto banner = BannerView::Create("b", AdSize::Banner(), AdPosition::Bottom);
  banner->OnBannerAdLoaded = [&] { record(true, nullptr); };
  banner->OnBannerAdLoadFailed = [&](const LoadAdError& e) { record(false, &e); };
  banner->LoadAd({});
  AdSimTest::Frames(4);
  banner->Destroy();
  return codes;
}

// Loads a MAX interstitial and a MAX banner; the codes of their answers (-100 a fill).
std::vector<int> MaxLoadCodes() {
  using namespace sdk::max;
  std::vector<int> codes;
  const int a = MaxSdkCallbacks::Interstitial().OnAdLoadedEvent.Subscribe([&](std::string, AdInfo) { codes.push_back(-100); });
  const int b = MaxSdkCallbacks::Interstitial().OnAdLoadFailedEvent.Subscribe([&](std::string, ErrorInfo e) { codes.push_back(e.code); });
  const int c = MaxSdkCallbacks::Banner().OnAdLoadedEvent.Subscribe([&](std::string, AdInfo) { codes.push_back(-100); });
  const int d = MaxSdkCallbacks::Banner().OnAdLoadFailedEvent.Subscribe([&](std::string, ErrorInfo e) { codes.push_back(e.code); });
  MaxSdk::LoadInterstitial("i");
  MaxSdk::CreateBanner("b", AdViewPosition::BottomCenter, false);
  MaxSdk::LoadBanner("b");
  AdSimTest::Frames(4);
  MaxSdkCallbacks::Interstitial().OnAdLoadedEvent.Unsubscribe(a);
  MaxSdkCallbacks::Interstitial().OnAdLoadFailedEvent.Unsubscribe(b);
  MaxSdkCallbacks::Banner().OnAdLoadedEvent.Unsubscribe(c);
  MaxSdkCallbacks::Banner().OnAdLoadFailedEvent.Unsubscribe(d);
  return codes;
}

bool StartAdmob() {
  bool ok = false;
  sdk::admob::MobileAds::Initialize([&](const sdk::admob::InitializationStatus* s) { ok = s != nullptr; });
  AdSimTest::Frames(3);
  return ok;
}

}  // namespace

TEST_F(AdSimTest, AdmobOfflineOrAfterAFailedStartUpFillsNothing) {
  struct Case {
    const char* name;
    bool startFails, offlineAtStart, offlineAtLoad;
    bool started;
    int code;  // of every load
  } cases[] = {
      {"online", false, false, false, true, -100},
      {"offline from the start", false, true, true, false, 0},
      {"start-up set to fail", true, false, false, false, 0},
      {"network lost after start-up", false, false, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdSimulator::Get().Configure(InstantAds({{"admob", {{"init", {{"fails", c.startFails}}}}}}));
    sdk::admob::MobileAds::SetRaiseAdEventsOnMainThread(true);
    bw::Platform::SetNetworkReachable(!c.offlineAtStart);
    EXPECT_EQ(StartAdmob(), c.started);
    EXPECT_EQ(sdk::admob::MobileAds::initialized(), c.started);
    bw::Platform::SetNetworkReachable(!c.offlineAtLoad);
    EXPECT_EQ(AdmobLoadCodes(), std::vector<int>(4, c.code));
  }
}

TEST_F(AdSimTest, MaxOfflineStartUpFailsAndOfflineLoadsSayNoNetwork) {
  using sdk::max::MaxSdk;
  bw::Platform::SetNetworkReachable(false);
  MaxSdk::InitializeSdk();
  Frames(2);
  EXPECT_FALSE(MaxSdk::IsInitialized());
  EXPECT_EQ(MaxLoadCodes(), (std::vector<int>{-1, -1}));

  AdSimulator::Get().Configure(InstantAds());
  bw::Platform::SetNetworkReachable(true);
  MaxSdk::InitializeSdk();
  Frames(2);
  ASSERT_TRUE(MaxSdk::IsInitialized());
  bw::Platform::SetNetworkReachable(false);
  EXPECT_EQ(MaxLoadCodes(), (std::vector<int>{-1009, -1009}));
  EXPECT_FALSE(MaxSdk::IsInterstitialReady("i"));
  bw::Platform::SetNetworkReachable(true);
  EXPECT_EQ(MaxLoadCodes(), (std::vector<int>{-100, -100}));
}

TEST_F(AdSimTest, FullScreenAdPausesTheAppUntilItCloses) {
  using namespace sdk::max;
  MaxSdk::InitializeSdk();
  Frames(2);
  MaxSdk::LoadInterstitial("i");
  Frames(2);
  ASSERT_TRUE(MaxSdk::IsInterstitialReady("i"));
  std::vector<bool> heard;  // what a component would hear, in order
  // The platform's notification goes to every active component; watching the flag after
  // each frame shows the same sequence.
  MaxSdk::ShowInterstitial("i");
  Frames(2);
  heard.push_back(bw::Platform::appPaused());
  std::string why;
  ASSERT_TRUE(AdSimulator::Get().Finish(FinishAction::Close, &why)) << why;
  Frames(2);
  heard.push_back(bw::Platform::appPaused());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  // A pause the system reported itself is not lifted by an ad closing.
  MaxSdk::LoadInterstitial("i");
  Frames(2);
  bw::Platform::SetAppPaused(true);
  MaxSdk::ShowInterstitial("i");
  Frames(2);
  ASSERT_TRUE(AdSimulator::Get().Finish(FinishAction::Close, &why)) << why;
  Frames(2);
  EXPECT_TRUE(bw::Platform::appPaused());
}

TEST_F(AdSimTest, CountryComesFromTheLocaleThenTheServiceAndNeedsANetworkForTheService) {
  struct Case {
    const char* locale;
    const char* simulated;  // geo.country of the settings
    bool online;
    bool ok;
    const char* body;
  } cases[] = {
      {"en_US.UTF-8", "", true, true, "US"},
      {"pt_BR", "", false, true, "BR"},     // the locale needs no network
      {"C.UTF-8", "", true, false, ""},     // no region, no service configured
      {"C", "FR", true, true, "FR"},        // the simulated service
      {"de_DE.UTF-8", "FR", true, true, "FR"},  // the settings' service wins over the locale
      {"C", "FR", false, false, ""},        // ...and cannot be reached offline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " / " + c.simulated);
    AdSimulator::Get().Configure(InstantAds({{"geo", {{"country", c.simulated}}}}));
    bw::Platform::SetLocaleOverride(std::string(c.locale));
    bw::Platform::SetNetworkReachable(c.online);
    sdk::geo::CountryLookup lookup;
    lookup.Start();
    for (int i = 0; i < 30 && !lookup.done(); ++i) Frame();
    ASSERT_TRUE(lookup.done());
    EXPECT_EQ(lookup.answer().ok, c.ok) << lookup.answer().error;
    EXPECT_EQ(lookup.answer().body, c.body);
  }
  bw::Platform::SetLocaleOverride(std::nullopt);
}

TEST(PlatformLocale, RegionIsTheTwoLettersAfterTheLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "US"}, {"pt_br", "BR"}, {"sr_RS@latin", "RS"}, {"C", ""}, {"C.UTF-8", ""},
      {"POSIX", ""}, {"en", ""}, {"en_USA", ""}, {"en_1X", ""}, {"", ""}};
  for (auto [locale, region] : cases) EXPECT_EQ(bw::Platform::RegionOfLocale(locale), region) << locale;
}
