// The AdMob adapter: banners, app-open expiry and cool-down, the low-memory rule,
// consent and country in ad requests, the cookie question, the country look-up and the
// paid-impression reports.
#include "game/ads/AttPermissionRequest.h"
#include "sdk/ads/ConsentPlatform.h"
#include "tests/game/AdsTestSupport.h"
#include "tests/sdk/HttpTestServer.h"

using namespace bwtest;
using sdk::admob::MobileAds;

namespace {
// The extras of the last request sent for `id`.
std::map<std::string, std::string> LastExtras(const std::string& id, std::vector<std::string>* keywords = nullptr) {
  // Later matches overwrite earlier ones, so what remains belongs to the newest request. If
  // nothing was sent for the id the map is empty, and a caller that reads ["npa"] from it gets ""
  // and fails its comparison with "0" or "1".
  std::map<std::string, std::string> out;
  for (auto& r : MobileAds::sentRequests())
    if (r.adUnitId == id) {
      out = r.request.extras;
      // Written just on a match: a caller's vector keeps its old contents when no request went out
      // for the id.
      if (keywords) *keywords = r.request.keywords;
    }
  return out;
}
}  // namespace

TEST_F(AdsGameTest, AdmobBannerHiddenDuringItsFirstLoadStaysHidden) {
  // The latency keeps the first load under way while the banner is hidden below; the 1.5 advanced
  // afterwards goes past it, so the load completes with the banner unwanted.
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"banner", {{"latency", 1}}}}}}));
  Build();
  ads->ShowBannerAd_Admob(0);
  ads->ShowBannerAd_Admob(0);  // already wanted: nothing new
  EXPECT_TRUE(Logged("Already bannerShowing [0] because _bannerShowing[0]==true"));
  ads->HideAllBanners_Admob();
  Advance(1.5);
  EXPECT_TRUE(admob->_bannerLoaded[0]);
  EXPECT_FALSE(OnScreen(AdIds::kAdmobBanner0));
  // One load covers both show calls: the repeated one did not send a second request.
  EXPECT_EQ(Loads(Network::AdMob, AdIds::kAdmobBanner0, Format::Banner), 1);
  ads->ShowBannerAd_Admob(0);  // the view exists: shown without a new load
  Frames(2);
  EXPECT_TRUE(OnScreen(AdIds::kAdmobBanner0));
  EXPECT_EQ(Loads(Network::AdMob, AdIds::kAdmobBanner0, Format::Banner), 1);
}

TEST_F(AdsGameTest, AdmobAppOpenHeldOverFourHoursIsReloadedInsteadOfShown) {
  Build();
  Advance(1);
  ASSERT_TRUE(admob->_appOpenAd[0]);
  const int loads = Loads(Network::AdMob, AdIds::kAdmobAppOpen, Format::AppOpen);
  // 4 * 3600 + 1 = 14401 s, one second over the four hours. The clock alone moves and no frame
  // runs, so the ad in hand is simply too old at the next call.
  bw::Platform::ShiftClock(4 * 3600 + 1);
  admob->ShowAppOpenAdIfAvailable(0);
  EXPECT_FALSE(AdSimulator::Get().Showing());
  // The call that refuses the old ad also sends for its replacement. The count is compared with
  // the one taken before, so the start-up loads don't matter.
  EXPECT_EQ(Loads(Network::AdMob, AdIds::kAdmobAppOpen, Format::AppOpen), loads + 1);
  // The replacement needs a few frames to arrive; after that the same call finds a fresh ad and
  // shows it.
  Frames(3);
  admob->ShowAppOpenAdIfAvailable(0);
  EXPECT_TRUE(Showing(AdIds::kAdmobAppOpen));
}

TEST_F(AdsGameTest, AdmobAppOpenWaitsOutTheCoolDownAfterAnyFullScreenAd) {
  Build([this] { admob->ShowAppOpenAtResume = true; });
  Advance(1);
  // The interstitial comes from the other network on purpose: closing it must hold back AdMob's
  // app-open ad too.
  ads->ShowInterstitialAd_Max(0);
  ASSERT_TRUE(Showing(AdIds::kMaxInter));
  ASSERT_TRUE(Finish(FinishAction::Close));
  Frames(3);
  // Pausing and then resuming, with frames after each, is what asks for the app-open ad here; no
  // show method is called.
  bw::Platform::SetAppPaused(true);
  Frames(2);
  bw::Platform::SetAppPaused(false);
  Frames(3);
  EXPECT_FALSE(AdSimulator::Get().Showing());  // back within 5 s of a close
  EXPECT_TRUE(Logged("AppOpenAd _appOpenCooldownActive call debounced"));
  // Six seconds take the close out of the 5 s window, so the same pause and resume now brings the
  // ad up.
  Advance(6);
  bw::Platform::SetAppPaused(true);
  Frames(2);
  bw::Platform::SetAppPaused(false);
  Frames(3);
  EXPECT_TRUE(Showing(AdIds::kAdmobAppOpen));
}

TEST_F(AdsGameTest, AdmobAppOpenSwitchedOffRemotelyIsNeverShown) {
  Remote({{"AppOpen", "False"}});
  Build([this] { admob->ShowAppOpenAtResume = true; });
  Advance(1);
  EXPECT_TRUE(admob->_appOpenAd[0]);  // still loaded
  // Both routes are tried, the direct call and the resume. Nothing in between closes an ad, so the
  // one check at the end covers the two of them.
  admob->ShowAppOpenAdIfAvailable(0);
  bw::Platform::SetAppPaused(true);
  Frames(2);
  bw::Platform::SetAppPaused(false);
  Frames(3);
  EXPECT_FALSE(AdSimulator::Get().Showing());
}

TEST_F(AdsGameTest, AdmobOnA768MegabyteDeviceLoadsAndShowsNothingWhateverTheSwitch) {
  for (bool stopSwitch : {false, true}) {
    bw::Engine::Get().Reset();
    AdSimulator::Get().Configure(InstantAds());
    // Set before Build so that the adapter already starts up on the small device.
    bw::Platform::SetSystemMemorySize(768);
    Build([this, stopSwitch] { admob->StopShowingAdsOnLowEndDevices = stopSwitch; });
    // Long enough for the staggered start-up loads to have gone out, had the rule let them.
    Advance(20);
    ads->ShowBannerAd_Admob(0);
    ads->ShowInterstitialAd_Admob(0);
    ads->ShowRewardedAd_Admob(0, Reward(), Failed());
    admob->ShowAppOpenAdIfAvailable(0);
    Frames(3);
    // Every id is counted under every format, 5 x 5 = 25 pairs, so a load sent with the wrong
    // format would show up as well.
    for (const char* id : {AdIds::kAdmobInter, AdIds::kAdmobRewarded, AdIds::kAdmobRewardedInter, AdIds::kAdmobAppOpen,
                           AdIds::kAdmobBanner0}) {
      for (Format f : {Format::Interstitial, Format::Rewarded, Format::RewardedInterstitial, Format::AppOpen,
                       Format::Banner})
        EXPECT_EQ(Loads(Network::AdMob, id, f), 0) << id << " switch " << stopSwitch;
    }
    EXPECT_FALSE(AdSimulator::Get().Showing());
    EXPECT_EQ(rewards, 0);
    // The adapter's own rewarded show returns at once, calling nothing back.
    failures = 0;
    // The count was cleared first because the rewarded show through the controller above may have
    // reported a failure of its own; this measures the adapter alone.
    admob->ShowRewardedAd(0, Reward(), Failed());
    EXPECT_EQ(failures, 0);
  }
}

TEST_F(AdsGameTest, AdmobPaidImpressionReachesAllThreeServices) {
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"interstitial", {{"ecpm", 1500}}}}}}));
  FirebaseReady();
  Build();
  Advance(1);
  // Cleared between loading and showing, so the records below come from this impression.
  sdk::AnalyticsLog::Get().ClearRecords();
  ads->ShowInterstitialAd_Admob(0);
  Frames(4);
  auto firebase = Records("firebase");
  ASSERT_EQ(firebase.size(), 2u);  // a bare event, then one with the values
  EXPECT_TRUE(firebase[0].params.empty());
  const auto& p = firebase[1].params;
  EXPECT_EQ(p["ad_platform"], "AdMob");
  EXPECT_EQ(p["ad_source"], "AdMob");
  EXPECT_EQ(p["ad_unit_name"], AdIds::kAdmobInter);
  EXPECT_EQ(p["ad_format"], "Interstitial Ad");
  // The eCPM is the price of a thousand impressions: 1500 / 1000 = 1.5 for this one. The Solar
  // Engine report further down keeps the undivided 1500.
  EXPECT_DOUBLE_EQ(p["value"].get<double>(), 1.5);
  EXPECT_EQ(p["currency"], "USD");
  auto ga = Records("gameanalytics");
  ASSERT_EQ(ga.size(), 1u);
  EXPECT_EQ(ga[0].params["adSdkName"], "ADMOB");
  EXPECT_EQ(ga[0].params["adPlacement"], AdIds::kAdmobInter);
  auto solar = Records("solarengine");
  ASSERT_EQ(solar.size(), 1u);
  EXPECT_DOUBLE_EQ(solar[0].params["ecpm"].get<double>(), 1500);
  EXPECT_EQ(solar[0].params["ad_type"], 3);
  EXPECT_EQ(solar[0].params["ad_platform"], "ADMOB");
  EXPECT_EQ(solar[0].params["custom_properties"]["precision"], "Estimated");
}

// Without simulator settings the country comes from the device's locale: stored as its
// two-letter code, it picks the consent region and the US-only request extra, and the
// revenue reports of both networks carry it (they once said "English" whatever the country).
TEST_F(AdsGameTest, LocaleCountryIsStoredAndReported) {
  // The country is the part between the underscore and the dot: "en_US.UTF-8" gives "US". It has
  // to be in place before Build, which starts the check.
  bw::Platform::SetLocaleOverride(std::string("en_US.UTF-8"));
  FirebaseReady();
  Build();
  Advance(1);
  ASSERT_TRUE(admob->isCountryChecked);
  EXPECT_EQ(admob->userCountryCode, "US");
  EXPECT_EQ(bw::PrefStore::GetString("UserCountry"), "US");
  Advance(20);
  auto sent = sdk::admob::MobileAds::sentRequests();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().request.extras.count("rdp"), 1u);
  // The plus signs turn the two lambdas into plain function pointers. Without them each would have
  // a type of its own and the braced list could not be looped over.
  for (auto show : {+[](AdsController* a) { a->ShowInterstitialAd_Admob(0); },
                    +[](AdsController* a) { a->ShowInterstitialAd_Max(0); }}) {
    sdk::AnalyticsLog::Get().ClearRecords();
    show(ads);
    Frames(4);
    auto solar = Records("solarengine");
    ASSERT_EQ(solar.size(), 1u);
    EXPECT_EQ(solar[0].params["custom_properties"]["country"], "US");
    std::string why;
    // The ad has to be closed before the next pass, which shows one from the other network.
    AdSimulator::Get().Finish(sdk::ads::FinishAction::Close, &why);
    Advance(8);
  }
}

TEST_F(AdsGameTest, AdmobRewardedInterstitialIsReportedAsRewardedVideo) {
  Build();
  // The rewarded interstitial is among the staggered start-up loads, so a single second would not
  // do.
  Advance(20);
  sdk::AnalyticsLog::Get().ClearRecords();
  ads->ShowRewardedInterstitialAd_Admob(0, Reward(), Failed());
  ASSERT_TRUE(Showing(AdIds::kAdmobRewardedInter));
  Frames(4);
  auto ga = Records("gameanalytics");
  ASSERT_EQ(ga.size(), 1u);
  EXPECT_EQ(ga[0].params["adType"], "rewarded_video");
  EXPECT_EQ(ga[0].params["adSdkName"], "ADMOB Rewarded Interstitial");
  auto solar = Records("solarengine");
  ASSERT_EQ(solar.size(), 1u);
  // A plain interstitial is reported with ad_type 3; this format goes out with 1, in line with
  // "rewarded_video" above.
  EXPECT_EQ(solar[0].params["ad_type"], 1);
  EXPECT_TRUE(Records("firebase").empty());  // Firebase not started: skipped
  // Closing without the reward grants nothing.
  ASSERT_TRUE(Finish(FinishAction::Close));
  Frames(3);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsGameTest, StoredCountrySelectsTheConsentRegionAndTheRdpExtra) {
  struct Case {
    const char* country;
    sdk::ump::DebugGeography geography;
    bool rdp;
  } cases[] = {{"US", sdk::ump::DebugGeography::RegulatedUSState, true},
               {"FR", sdk::ump::DebugGeography::EEA, false},
               {"BR", sdk::ump::DebugGeography::Other, false}};
  for (const Case& c : cases) {
    bw::Engine::Get().Reset();
    AdSimulator::Get().Configure(InstantAds());
    // The consent state is static. Left alone, lastRequest() could return the previous country's
    // request.
    sdk::ump::ConsentInformation::Reset();
    // Stored before Build, so the adapter starts with the country already known and derives region
    // and extra from it.
    bw::PrefStore::SetString("UserCountry", c.country);
    // Test mode gives the request its debug settings and swaps in the test unit ids, which is why
    // the extras are looked up under kTestAppOpenId.
    Build([this] { ads->TestMode = true; });
    Advance(1);
    EXPECT_EQ(admob->userCountryCode, c.country);
    auto req = sdk::ump::ConsentInformation::lastRequest();
    ASSERT_TRUE(req && req->consentDebugSettings) << c.country;
    EXPECT_EQ(req->consentDebugSettings->debugGeography, c.geography) << c.country;
    auto extras = LastExtras(AdmobManager::kTestAppOpenId);
    EXPECT_EQ(extras.count("rdp"), c.rdp ? 1u : 0u) << c.country;
    EXPECT_EQ(extras["npa"], "1");  // no consent obtained: never personalised
  }
}

TEST_F(AdsGameTest, OnlyObtainedConsentWithoutDeniedTrackingPersonalisesRequests) {
  struct Case {
    bool consent;
    bool trackingDenied;
    const char* npa;
  } cases[] = {{true, false, "0"}, {false, false, "1"}, {true, true, "1"}};
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}}}}));
  Build();
  Advance(1);
  for (const Case& c : cases) {
    // Drops the "yes" of the first case, which would otherwise still count in the second, where
    // nobody answers.
    sdk::ump::ConsentInformation::Reset();
    if (c.consent) {
      // The player answers the platform's form.
      struct Yes : sdk::ump::ConsentFormPresenter {
        void PresentConsentForm(bool, std::function<void(bool)> a) override { a(true); }
      } yes;
      sdk::ump::ConsentForm::SetPresenter(&yes);
      sdk::ump::ConsentInformation::Update({}, nullptr);
      Frames(2);
      sdk::ump::ConsentForm::LoadAndShowConsentFormIfRequired(nullptr);
      Frames(2);
      // The presenter is a local of this block, so it is unregistered before it goes out of scope;
      // a pointer left behind would dangle.
      sdk::ump::ConsentForm::ClearPresenter(&yes);
    }
    AttPermissionRequest::AuthorizationDenied = c.trackingDenied;
    auto request = admob->CreateAdRequest();
    // The flag is static, so it is put back as soon as the request is built and no later case or
    // test inherits it.
    AttPermissionRequest::AuthorizationDenied = false;
    EXPECT_EQ(request.extras["npa"], c.npa);
    // Checked in both directions: npa "0" must come with keywords, npa "1" with none. The third
    // case has consent but denied tracking, and still ends at "1".
    EXPECT_EQ(request.keywords.empty(), std::string(c.npa) == "1");
  }
}

TEST_F(AdsGameTest, CookieQuestionPausesUntilAnsweredAndStartsAdsOnce) {
  int inits = 0;
  // Subscribed before Build so that an early start would be counted too.
  int sub = AdmobManager::OnAdmobInitialized.Subscribe([&] { ++inits; });
  Build([this] { admob->_AskCookieConsent = true; });
  EXPECT_TRUE(cookiePanel->activeSelf());
  EXPECT_FLOAT_EQ(bw::Time::timeScale(), 0);
  Advance(2);
  EXPECT_EQ(inits, 0);  // nothing starts before the answer
  ads->_CookieConsent.yesButton->Press();
  // A double tap on the button: the count of 1 below shows that the second press starts nothing.
  ads->_CookieConsent.yesButton->Press();
  EXPECT_FALSE(cookiePanel->activeSelf());
  EXPECT_FLOAT_EQ(bw::Time::timeScale(), 1);
  EXPECT_EQ(bw::PrefStore::GetInt(AdmobManager::ConsentKey), 1);
  int pref = 0;
  // The answer is kept in two places, the game's own preferences and the SDK's application
  // preferences, and both must agree.
  EXPECT_TRUE(MobileAds::GetApplicationPreference(AdmobManager::ConsentKey, &pref));
  EXPECT_EQ(pref, 1);
  Advance(1);
  EXPECT_EQ(inits, 1);

  // Next start after "yes": no question. After "no": asked again.
  for (int stored : {1, 0}) {
    bw::Engine::Get().Reset();
    AdSimulator::Get().Configure(InstantAds());
    // The stored answer must be there before Build, since the question is decided at start: 1
    // leaves the panel hidden and time running, 0 shows it and stops time.
    bw::PrefStore::SetInt(AdmobManager::ConsentKey, stored);
    Build([this] { admob->_AskCookieConsent = true; });
    EXPECT_EQ(cookiePanel->activeSelf(), stored == 0) << stored;
    EXPECT_FLOAT_EQ(bw::Time::timeScale(), stored == 0 ? 0 : 1) << stored;
  }
  // The handler refers to the local counter, so it must be gone before the test returns.
  AdmobManager::OnAdmobInitialized.Unsubscribe(sub);
}

TEST_F(AdsGameTest, FailedConsentUpdateStillStartsTheSdkAndLoadsUnits) {
  AdSimulator::Get().Configure(InstantAds({{"consent", {{"geography", "eea"}, {"updateFails", true}}}}));
  Build();
  Advance(1);
  EXPECT_TRUE(admob->_isInitialized);
  EXPECT_TRUE(admob->_interstitialAd[0]);
  // With the update failed no consent was obtained, so the ads load but stay non-personalised.
  EXPECT_EQ(LastExtras(AdIds::kAdmobInter)["npa"], "1");
}

TEST_F(AdsGameTest, CountryLookUpAcceptsOnlyATwoLetterCode) {
  HttpTestServer server;
  std::string body;
  int status = 200;
  // The handler reads body and status by reference, so each case changes the answer without
  // registering a new route. Both are set before Build, which starts the look-up.
  server.server().Get("/country/", [&](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "text/plain");
  });
  ASSERT_TRUE(server.Start());
  // Spaces and line ends are trimmed and the letters raised, so "  us " is stored as "US". "F1"
  // has the right length but a digit, and "DE" is refused for its status 500 although the text is
  // good.
  struct Case {
    const char* body;
    int status;
    const char* stored;  // "" for refused
  } cases[] = {{"fr\n", 200, "FR"},
               {"  us ", 200, "US"},
               {"USA", 200, ""},
               {"<script>alert(1)</script>", 200, ""},
               {"'; DROP TABLE prefs;--", 200, ""},
               {"F1", 200, ""},
               {"DE", 500, ""}};
  for (const Case& c : cases) {
    bw::Engine::Get().Reset();
    // Otherwise a country stored by an earlier case, such as "FR", would still be there when a
    // later one is refused.
    bw::PrefStore::ResetForTests();
    auto s = InstantAds();
    s.geo.url = server.Url("/country/");
    AdSimulator::Get().Configure(s);
    body = c.body;
    status = c.status;
    Build();
    // The answer comes over a real HTTP connection, so the number of frames is not fixed. The flag
    // is raised for a refused answer too, which ends the wait in those cases.
    ASSERT_TRUE(FramesUntil([this] { return admob->isCountryChecked; })) << c.body;
    EXPECT_EQ(admob->userCountryCode, c.stored) << c.body;
    EXPECT_EQ(bw::PrefStore::GetString("UserCountry"), c.stored) << c.body;
  }
}

TEST_F(AdsGameTest, AdmobFullScreenLoadWithoutFillSaysWhichKindAndFreesTheUnit) {
  struct Case {
    const char* unit;
    const char* line;  // the status the failed load writes
    // A pointer to member, because each kind of ad keeps its own list of loading flags;
    // (admob->*c.loading)[0] reads the one that belongs to the case.
    std::vector<bool> AdmobManager::*loading;
  };
  const Case cases[] = {
      {AdIds::kAdmobInter, "###ADMOB### Interstitial ad 0 failed to load an ad with error : ",
       &AdmobManager::isLoadingInterstitialAd},
      {AdIds::kAdmobRewarded, "###ADMOB### Rewarded ad failed to load an ad with error : ",
       &AdmobManager::isLoadingRewardedAd},
      {AdIds::kAdmobRewardedInter, "###ADMOB### RewardedInterstital ad failed to load with error: No fill.",
       &AdmobManager::isLoadingRewardedInterstitialAd},
  };
  nlohmann::json units = nlohmann::json::object();
  // Zero fill is set for these three units by id; the other AdMob units keep the settings from
  // InstantAds.
  for (const Case& c : cases) units[c.unit] = {{"fill", 0}};
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"units", units}}}}));
  Build();
  Advance(20);  // the start-up loads go out 4 s and 7 s apart
  // Taken once, before the loop, because all three cases search the same lines.
  const auto lines = bw::Debug::TakeCaptured();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    // Stops the test before the next line indexes an empty list.
    ASSERT_FALSE((admob->*c.loading).empty());
    EXPECT_FALSE((admob->*c.loading)[0]) << "a failed load leaves the unit free for the next";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(c.line) != l.npos; }));
  }
  // A second request while one is out, and a unit that is not there, have lines of their own.
  admob->RequestAndLoadRewarded_InterstitalAd(0);
  // The failed start-up load left the unit free, so the first call sends a request. No frame runs
  // between the two, so the second finds that one still out.
  admob->RequestAndLoadRewarded_InterstitalAd(0);
  EXPECT_TRUE(Logged("_RewardedInterstitalAdUnit Already Loading"));
  // An index past the configured units is answered with a log line and not used to reach into the
  // lists.
  admob->RequestAndLoadRewardedAd(5);
  EXPECT_TRUE(Logged("Rewarded index 5 is out of range"));
}
