// The MAX adapter: rewards only through the reward action, banners asked for before
// they load, the interstitial cool-down, app-open on resume, the low-memory rule and
// its paid-impression reports.
#include "game/ads/AdBannerBottomLeft.h"
#include "runtime/core/Scene.h"
#include "tests/game/AdsTestSupport.h"

using namespace bwtest;

// Each way of ending the ad gives exactly one callback: a reward when it was watched, a failure
// when it was closed early or failed.
TEST_F(AdsGameTest, MaxRewardIsGrantedOnlyInsideTheActionAndOnlyForAFinishedAd) {
  Build();
  Advance(1);
  struct Case {
    const char* name;
    FinishAction finish;
    int rewards, failures;
  } cases[] = {{"watched", FinishAction::Reward, 1, 0},
               {"closed early", FinishAction::Close, 0, 1},
               {"failed", FinishAction::Fail, 0, 1}};
  for (const Case& c : cases) {
    rewards = failures = 0;
    // From the second case on, this depends on the second of waiting at the end of the loop, in
    // which the next ad loads.
    ASSERT_TRUE(sdk::max::MaxSdk::IsRewardedAdReady(AdIds::kMaxRewarded)) << c.name;
    ads->ShowRewardedAd_Max(0, Reward(), Failed());
    Frames(2);
    EXPECT_EQ(rewards, 0) << c.name;  // nothing before the network says so
    ASSERT_TRUE(Finish(c.finish));
    Frames(3);
    EXPECT_EQ(rewards, c.rewards) << c.name;
    EXPECT_EQ(failures, c.failures) << c.name;
    // A late or repeated reward event for the finished ad grants nothing more.
    sdk::max::MaxSdkCallbacks::Rewarded().OnAdReceivedRewardEvent.Raise(AdIds::kMaxRewarded, {}, {});
    Frames(2);
    EXPECT_EQ(rewards, c.rewards) << c.name;
    Advance(1);  // the next ad loads
  }
}

TEST_F(AdsGameTest, MaxBannerAskedForBeforeItLoadedShowsOnLoadUnlessHiddenFirst) {
  AdSimulator::Get().Configure(InstantAds({{"max", {{"banner", {{"latency", 1}}}}}}));
  Build();
  // Both requests come inside the one-second latency. Slot 0 is left wanted and slot 1 is
  // withdrawn, so the end of the load has to look at the current wish for each slot.
  ads->ShowBannerAd_Max(0);
  ads->ShowBannerAd_Max(1);
  ads->HideBannerAd_Max(1);
  Advance(1.5);
  EXPECT_TRUE(OnScreen(AdIds::kMaxBanner0));
  EXPECT_FALSE(OnScreen(AdIds::kMaxBanner1));
  // Long enough for refreshes to happen, which must not bring the hidden banner back.
  Advance(40);  // refreshes change nothing
  EXPECT_TRUE(OnScreen(AdIds::kMaxBanner0));
  EXPECT_FALSE(OnScreen(AdIds::kMaxBanner1));
  // Hiding one never asked for is refused with a status.
  max->_CanShowbannerIfLoaded[1] = false;
  // The flag was cleared by hand just above to stand for a slot nobody asked for, so this call
  // stops before it reaches the SDK.
  ads->HideBannerAd_Max(1);
  EXPECT_TRUE(Logged("_CanShowbannerIfLoaded[1] is false so Returning without HideBannner"));
}

TEST_F(AdsGameTest, MaxInterstitialCoolDownRefusesAt10SecondsAndShowsAt31) {
  // The cool-down is off unless asked for, so the test turns it on with a length of 30 s.
  Build([this] {
    max->UseCoolDown = true;
    max->CoolDownTime = 30;
  });
  Advance(1);
  ads->ShowInterstitialAd_Max(0);
  ASSERT_TRUE(Showing(AdIds::kMaxInter));
  ASSERT_TRUE(Finish(FinishAction::Close));
  Advance(10);
  ads->ShowInterstitialAd_Max(0);
  EXPECT_FALSE(AdSimulator::Get().Showing());
  EXPECT_TRUE(Logged("UseCoolDown == true and CoolDownTime_Temp > 0 as it is 30 so returning"));
  // 10 + 21 = 31 s since the close, one more than the cool-down. The refused try at 10 s must not
  // have started the wait again, or this one would fail too.
  Advance(21);
  ads->ShowInterstitialAd_Max(0);
  EXPECT_TRUE(Showing(AdIds::kMaxInter));
  // Two, not three: the refused call did not reach the network.
  EXPECT_EQ(Shows(Network::Max, AdIds::kMaxInter, Format::Interstitial), 2);
}

TEST_F(AdsGameTest, MaxAppOpenOnResumeRespectsTheLatchAndTheCoolDown) {
  Build([this] { max->ShowAppOpenAtResume = true; });
  Advance(1);
  // The adapter is called directly here, so the order of notifications is exactly the one written.
  max->OnApplicationPause(false);  // the first notification only arms the latch
  EXPECT_FALSE(AdSimulator::Get().Showing());
  max->OnApplicationPause(true);
  max->OnApplicationPause(false);
  ASSERT_TRUE(Showing(AdIds::kMaxAppOpen));
  // The flag is static and shared with the orchestrator, so it has to drop again when the ad
  // closes, as checked below.
  EXPECT_TRUE(AdsController::showingAppOpen);
  ASSERT_TRUE(Finish(FinishAction::Close));
  Frames(3);
  EXPECT_FALSE(AdsController::showingAppOpen);
  max->OnApplicationPause(true);
  max->OnApplicationPause(false);  // within 5 s of a close
  EXPECT_FALSE(AdSimulator::Get().Showing());
  // With 5.5 s gone the 5 s window is over, and the same pair of calls shows the ad.
  Advance(5.5);
  max->OnApplicationPause(true);
  max->OnApplicationPause(false);
  EXPECT_TRUE(Showing(AdIds::kMaxAppOpen));
}

TEST_F(AdsGameTest, MaxAppOpenSwitchedOffRemotelyIsLoadedButNeverShown) {
  Remote({{"AppOpen", "False"}});
  Build([this] { max->ShowAppOpenAtResume = true; });
  Advance(1);
  EXPECT_TRUE(sdk::max::MaxSdk::IsAppOpenAdReady(AdIds::kMaxAppOpen));
  max->ShowAppOpenAdIfAvailable(0);
  // This pause takes the place of the first notification, which only arms the latch. The pair
  // after it is then a full pause and resume, and the remote switch is what holds the ad back.
  max->OnApplicationPause(true);
  max->OnApplicationPause(true);
  max->OnApplicationPause(false);
  EXPECT_FALSE(AdSimulator::Get().Showing());
}

TEST_F(AdsGameTest, MaxShowsInterstitialInsteadOfAppOpenAtStartUp) {
  bw::SceneManager::Register(0, "Splash", [](std::string*) { return true; });
  // The load is queued and then carried out by ProcessPending, so the scene is already current
  // when the adapters start.
  bw::SceneManager::LoadScene(0);
  bw::SceneManager::ProcessPending();
  Build([this] {
    max->ShowAppOpenAtStartup = true;
    max->ShowInterstitialInsteadOfAppOpen = true;
    // Without units, AdMob has no app-open ad of its own that could compete at start-up.
    admob->_AppOpenAdUnit.clear();
  });
  Advance(1);
  EXPECT_TRUE(Showing(AdIds::kMaxInter));
  // The adapter clears the flag once it has shown something, so the start-up ad appears once.
  EXPECT_FALSE(max->ShowAppOpenAtStartup);
  // The scene registry outlives this test, so it is emptied for the next one.
  bw::SceneManager::ClearRegistry();
}

TEST_F(AdsGameTest, MaxOnALowMemoryDeviceNeverStarts) {
  bw::Platform::SetSystemMemorySize(768);
  // Here the switch is set along with the small memory. The SDK is not even initialised, so later
  // calls load nothing and report nothing back.
  Build([this] { max->StopShowingAdsOnLowEndDevices = true; });
  Advance(2);
  EXPECT_TRUE(max->lowRam);
  EXPECT_FALSE(sdk::max::MaxSdk::IsInitialized());
  ads->ShowBannerAd_Max(0);
  ads->ShowRewardedAd_Max(0, Reward(), Failed());
  ads->ShowInterstitialAd_Max(0);
  Advance(1);
  EXPECT_EQ(Loads(Network::Max, AdIds::kMaxRewarded, Format::Rewarded), 0);
  EXPECT_EQ(Loads(Network::Max, AdIds::kMaxBanner0, Format::Banner), 0);
  EXPECT_EQ(rewards + failures, 0);
}

TEST_F(AdsGameTest, MaxPaidImpressionReachesAllThreeServices) {
  // An eCPM of 2 makes one impression worth 2 / 1000 = 0.002, the value Firebase is expected to
  // get; SolarEngine gets the eCPM itself.
  AdSimulator::Get().Configure(InstantAds({{"max", {{"interstitial", {{"ecpm", 2}}}}}}));
  FirebaseReady();
  Build();
  Advance(1);
  sdk::AnalyticsLog::Get().ClearRecords();
  ads->ShowInterstitialAd_Max(0);
  Frames(4);
  auto firebase = Records("firebase");
  ASSERT_EQ(firebase.size(), 1u);  // one event per MAX impression
  EXPECT_EQ(firebase[0].name, "ad_impression");
  EXPECT_EQ(firebase[0].params["ad_platform"], "AppLovin");
  EXPECT_EQ(firebase[0].params["ad_source"], "AppLovin");
  EXPECT_EQ(firebase[0].params["ad_unit_name"], AdIds::kMaxInter);
  EXPECT_EQ(firebase[0].params["ad_format"], "INTER");
  EXPECT_DOUBLE_EQ(firebase[0].params["value"].get<double>(), 0.002);
  EXPECT_EQ(firebase[0].params["currency"], "USD");
  auto ga = Records("gameanalytics");
  ASSERT_EQ(ga.size(), 1u);
  EXPECT_EQ(ga[0].params["adType"], "interstitial");
  EXPECT_EQ(ga[0].params["adSdkName"], "AppLovin");
  auto solar = Records("solarengine");
  ASSERT_EQ(solar.size(), 1u);
  EXPECT_EQ(solar[0].params["ad_type"], 3);
  EXPECT_EQ(solar[0].params["mediation_platform"], "max");
  // The expected number goes through float, and 2 is exact there, so the comparison loses nothing.
  EXPECT_DOUBLE_EQ(solar[0].params["ecpm"].get<double>(), static_cast<double>(2.0f));
}

TEST_F(AdsGameTest, MaxRevenueForAnUnknownAppOpenUnitIsNotReported) {
  FirebaseReady();
  Build();
  Advance(1);
  sdk::AnalyticsLog::Get().ClearRecords();
  // The event is raised by hand, with no ad shown, because the simulator would not report revenue
  // for a unit the game does not own.
  sdk::max::AdInfo info;
  info.adUnitIdentifier = "someone-elses-appopen";
  info.revenue = 0.01;
  sdk::max::MaxSdkCallbacks::AppOpen().OnAdRevenuePaidEvent.Raise(info.adUnitIdentifier, info);
  Frames(3);
  // Looks at the records of all services together, so not one of them may have reported the
  // unknown unit.
  EXPECT_TRUE(sdk::AnalyticsLog::Get().Records().empty());
  // Firebase not ready: the other two still report.
  FirebaseAnalyticsHandler::Instance->isInitialized = false;
  // The same revenue is raised again under the game's own unit, so the id alone explains why the
  // first was dropped.
  info.adUnitIdentifier = AdIds::kMaxAppOpen;
  sdk::max::MaxSdkCallbacks::AppOpen().OnAdRevenuePaidEvent.Raise(info.adUnitIdentifier, info);
  Frames(3);
  EXPECT_TRUE(Records("firebase").empty());
  EXPECT_EQ(Records("gameanalytics").size(), 1u);
  EXPECT_EQ(Records("solarengine").size(), 1u);
}

TEST_F(AdsGameTest, BottomLeftPanelShowsAndHidesMaxSlotOneByItsFlag) {
  for (const char* flag : {"True", "False"}) {
    bw::Engine::Get().Reset();
    AdSimulator::Get().Configure(InstantAds());
    // The flag is set before Build, after the reset, so each pass starts up with its own value.
    Remote({{"BottomLeft", flag}});
    Build();
    Advance(1);
    auto* panel = bw::GameObject::Create("ShopPanel");
    // The panel is switched off while the component is added, so that enabling it below is what
    // sets the component to work.
    panel->SetActive(false);
    panel->AddComponent<AdBannerBottomLeft>();
    panel->SetActive(true);
    Frames(2);
    // The banner is on screen exactly when the flag reads "True". Closing the panel must leave it
    // hidden in both passes.
    EXPECT_EQ(OnScreen(AdIds::kMaxBanner1), std::string(flag) == "True") << flag;
    panel->SetActive(false);
    Frames(2);
    EXPECT_FALSE(OnScreen(AdIds::kMaxBanner1)) << flag;
  }
}
