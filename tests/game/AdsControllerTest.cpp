// The ad orchestrator: what is shown when, what is refused, the countdown panel's
// rules, network choice, banners of both networks around full-screen ads, the
// no-internet panel.
#include "tests/game/AdsTestSupport.h"

using namespace bwtest;
using bw::Time;

namespace {
// Both networks started and their first units loaded.
void Settle() { AdSimTest::Advance(1); }
}  // namespace

// Unlike the operation over all networks, the MAX call does not report a failure when nothing is
// loaded: the caller gets neither callback, and the visible effect is one new load request.
TEST_F(AdsGameTest, MaxRewardedWithNothingLoadedRequestsOneLoadAndCallsNothing) {
  AdSimulator::Get().Configure(InstantAds({{"max", {{"units", {{AdIds::kMaxRewarded, {{"fill", 0}}}}}}}}));
  Build();
  Settle();
  // Taken after start-up has made its own attempts, so the difference of one belongs to the show
  // call.
  const int before = Loads(Network::Max, AdIds::kMaxRewarded, Format::Rewarded);
  ads->ShowRewardedAd_Max(0, Reward(), Failed());
  EXPECT_EQ(Loads(Network::Max, AdIds::kMaxRewarded, Format::Rewarded), before + 1);
  Frames(3);
  EXPECT_FALSE(AdSimulator::Get().Showing());
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(failures, 0);
  // Out of range is refused by the orchestrator itself.
  ads->ShowRewardedAd_Max(3, Reward(), Failed());
  EXPECT_TRUE(Logged(AdsController::kMaxRewardedRange));
}

TEST_F(AdsGameTest, RewardedAllFailsExactlyOnceWhenNothingIsReady) {
  // Every rewarded kind used here is left without fill, so both networks turn the request down.
  // The caller must still hear of one failure, not one per network.
  AdSimulator::Get().Configure(InstantAds({{"max", {{"rewarded", {{"fill", 0}}}}},
                                           {"admob", {{"rewarded", {{"fill", 0}}}, {"rewardedInterstitial", {{"fill", 0}}}}}}));
  Build();
  Settle();
  ads->ShowRewardedAd_All(0, Reward(), Failed());
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Logged(AdsController::kNoRewarded));
  // Extra frames give a second, late failure the chance to turn up.
  Frames(5);
  EXPECT_EQ(failures, 1);
  ads->adPriority.clear();
  ads->ShowRewardedAd_All(0, Reward(), Failed());
  EXPECT_EQ(failures, 2);  // an empty priority list fails at once
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(AdSimulator::Get().Showing());
}

TEST_F(AdsGameTest, AllOperationsWalkOnlyThePriorityList) {
  // The list is changed after start-up, so it has to be read at the time of the call. With AdMob
  // alone in it, AdMob's interstitial is shown; with MAX placed first, the rewarded ad comes from
  // MAX.
  Build();
  Settle();
  ads->adPriority = {AdNetwork::AdMob};
  ads->ShowInterstitialAd_All(0);
  EXPECT_TRUE(Showing(AdIds::kAdmobInter));
  // The first ad has to be gone before the next show can be judged.
  ASSERT_TRUE(Finish(FinishAction::Close));
  Frames(3);
  ads->adPriority = {AdNetwork::Max, AdNetwork::AdMob};
  ads->ShowRewardedAd_All(0, Reward(), Failed());
  EXPECT_TRUE(Showing(AdIds::kMaxRewarded));
  ASSERT_TRUE(Finish(FinishAction::Reward));
  Frames(3);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
}

TEST_F(AdsGameTest, CountdownOfZeroShowsTheAdInTheSameFrame) {
  Build([this] {
    // With a countdown of zero, no frame runs between the call and the checks: the panel, time,
    // volume and ad must all be settled before the call returns.
    ads->_LoadingAdStuff._CountdownTime = 0;
    ads->_LoadingAdStuff.PauseAudioListerner = true;
  });
  Settle();
  ASSERT_TRUE(sdk::max::MaxSdk::IsInterstitialReady(AdIds::kMaxInter));
  // Values other than 0 and 1 show that both are set to 1 afterwards and not put back to what they
  // were, 0.5 and 0.3.
  Time::SetTimeScale(0.5f);
  bw::AudioListener::SetVolume(0.3f);
  ads->ShowInterstitialAd_Loading_Max(0);
  EXPECT_EQ(display->text, "0");
  EXPECT_FALSE(timerPanel->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(bw::AudioListener::volume(), 1);
  EXPECT_TRUE(Showing(AdIds::kMaxInter));
}

TEST_F(AdsGameTest, CountdownHoldsTheGameAndShowsOnlyWhatIsReady) {
  AdSimulator::Get().Configure(InstantAds({{"max", {{"units", {{AdIds::kMaxInter, {{"fill", 0}}}}}}}}));
  Build([this] { ads->_LoadingAdStuff.PauseAudioListerner = true; });
  Settle();
  const int before = Loads(Network::Max, AdIds::kMaxInter, Format::Interstitial);
  ads->ShowInterstitialAd_Loading_Max(0);
  // At least one more load, not exactly one: the countdown uses its time to try for an ad and may
  // ask more than once.
  EXPECT_GE(Loads(Network::Max, AdIds::kMaxInter, Format::Interstitial), before + 1);
  EXPECT_TRUE(timerPanel->activeSelf());
  EXPECT_TRUE(fullBackground->activeSelf());
  EXPECT_EQ(display->text, "3");
  // Game time stands still while the display goes on from 3 to 2, so the countdown cannot run on
  // scaled time.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0);
  EXPECT_FLOAT_EQ(bw::AudioListener::volume(), 0);
  Advance(1.05);
  EXPECT_EQ(display->text, "2");
  // 1.05 + 2.05 makes 3.10 s, just past the three-second countdown. The game is released even
  // though no ad came.
  Advance(2.05);
  EXPECT_FALSE(timerPanel->activeSelf());
  EXPECT_FALSE(fullBackground->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(bw::AudioListener::volume(), 1);
  EXPECT_FALSE(AdSimulator::Get().Showing());  // nothing loaded: nothing shown
}

TEST_F(AdsGameTest, ShowWhenLoadedEndsTheAdmobCountdownAtOnceButTheMaxOneAfterASecond) {
  Build();
  Settle();
  ASSERT_TRUE(admob->_interstitialAd[0]);
  ads->ShowInterstitialAd_Loading_Max_Custom(0, false, true, true, true);
  EXPECT_TRUE(timerPanel->activeSelf());
  // The MAX countdown is still up at 0.5 s and gone at 1.1 s although its ad was ready from the
  // start, which places its check at the one-second step.
  Advance(0.5);
  EXPECT_TRUE(timerPanel->activeSelf());
  Advance(0.6);
  EXPECT_FALSE(timerPanel->activeSelf());
  EXPECT_TRUE(Showing(AdIds::kMaxInter));
  ASSERT_TRUE(Finish(FinishAction::Close));
  Frames(3);

  // No frame runs before the checks, so with an ad already held the AdMob form finishes its
  // countdown inside the call.
  ads->ShowInterstitialAd_Loading_Admob_Custom(0, false, true, true, true, false);
  EXPECT_FALSE(timerPanel->activeSelf());
  EXPECT_TRUE(Showing(AdIds::kAdmobInter));
}

// The MAX and any-network forms end with time at 1 whatever it was before. The AdMob form puts
// back the scale it found: 0 stays 0 and 1 returns to 1. A caller that paused the game itself has
// to expect this difference.
TEST_F(AdsGameTest, CountdownStartedWhilePausedResumesForMaxButNotForAdmob) {
  struct Case {
    const char* name;
    float startScale;
    std::function<void(AdsController*)> start;
    float endScale;
  } cases[] = {
      {"max while paused", 0, [](AdsController* a) { a->ShowInterstitialAd_Loading_Max(0); }, 1},
      {"any network while paused", 0, [](AdsController* a) { a->ShowInterstitialAd_Loading_All(0); }, 1},
      {"admob while paused", 0, [](AdsController* a) { a->ShowInterstitialAd_Loading_Admob(0); }, 0},
      {"admob while running", 1, [](AdsController* a) { a->ShowInterstitialAd_Loading_Admob(0); }, 1},
  };
  // Neither network has an interstitial to show, so the scale seen at the end is the countdown's
  // doing and not that of an ad being open.
  AdSimulator::Get().Configure(InstantAds({{"max", {{"interstitial", {{"fill", 0}}}}},
                                           {"admob", {{"interstitial", {{"fill", 0}}}}}}));
  Build();
  Settle();
  for (const Case& c : cases) {
    // Set afresh for each case, because the one before may have left time either stopped or
    // running.
    Time::SetTimeScale(c.startScale);
    c.start(ads);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << c.name;  // paused for the countdown
    Advance(3.1);
    EXPECT_FALSE(timerPanel->activeSelf()) << c.name;
    EXPECT_FLOAT_EQ(Time::timeScale(), c.endScale) << c.name;
  }
}

// None of these calls reports a reward or a failure, so a caller must not wait for an answer from
// them.
TEST_F(AdsGameTest, ThirdNetworkAndEmptyAdmobRewardedInterstitialNeverCallBack) {
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"rewardedInterstitial", {{"fill", 0}}}}}}));
  Build();
  Settle();
  ads->ShowRewardedAd_Reelcast(0, Reward(), Failed());
  ads->ShowRewarded_Loading_Reelcast(0, Reward(), Failed());
  ads->ShowRewardedAd_Loading_Reelcast_Custom(true, true, true, true, true, Reward(), Failed());
  EXPECT_TRUE(ads->_LoadingAdStuff.ShowLoadingBar);  // the custom form set its options
  // Asked for directly, an empty rewarded interstitial stays silent; going through
  // ShowRewardedAd_Admob with nothing held reports a failure instead.
  ads->ShowRewardedInterstitial_Admob(0, Reward(), Failed());
  Frames(5);
  // Neither counter goes below zero, so a sum of zero means that both are zero.
  EXPECT_EQ(rewards + failures, 0);
  EXPECT_FALSE(AdSimulator::Get().Showing());
}

TEST_F(AdsGameTest, AdmobRewardedFallsBackToRewardedInterstitial) {
  AdSimulator::Get().Configure(InstantAds({{"admob", {{"units", {{AdIds::kAdmobRewarded, {{"fill", 0}}}}}}}}));
  Build();
  Advance(20);  // the unit-loading sequence reaches the rewarded-interstitial unit
  // These two conditions make sure the fallback is what gets tested: no rewarded ad held, but a
  // rewarded interstitial ready.
  ASSERT_FALSE(admob->_rewardedAd[0]);
  ASSERT_TRUE(admob->_rewardedInterstitialAd[0]);
  ads->ShowRewardedAd_Admob(0, Reward(), Failed());
  EXPECT_TRUE(Showing(AdIds::kAdmobRewardedInter));
  EXPECT_TRUE(bannerBackdrop->activeSelf());
  ASSERT_TRUE(Finish(FinishAction::Reward));
  Frames(3);
  // The caller's reward callback is carried over to the substitute ad, so the change of kind does
  // not show in the result.
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(bannerBackdrop->activeSelf());
}

TEST_F(AdsGameTest, AdmobRewardedWithNothingHeldFailsAndAsksForBothKinds) {
  AdSimulator::Get().Configure(
      InstantAds({{"admob", {{"rewarded", {{"fill", 0}}}, {"rewardedInterstitial", {{"fill", 0}}}}}}));
  Build();
  Advance(20);
  // Read after the loading sequence has gone through both units, so that its own attempts are not
  // counted below.
  const int rewarded = Loads(Network::AdMob, AdIds::kAdmobRewarded, Format::Rewarded);
  const int inter = Loads(Network::AdMob, AdIds::kAdmobRewardedInter, Format::RewardedInterstitial);
  ads->ShowRewardedAd_Admob(0, Reward(), Failed());
  // Two kinds are missing but there is one failure; each kind is asked for once more, ready for
  // the next try.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(Loads(Network::AdMob, AdIds::kAdmobRewarded, Format::Rewarded), rewarded + 1);
  EXPECT_EQ(Loads(Network::AdMob, AdIds::kAdmobRewardedInter, Format::RewardedInterstitial), inter + 1);
}

TEST_F(AdsGameTest, FullScreenAdOfEitherNetworkHidesBothNetworksBannersAndRestoresThem) {
  Build();
  Settle();
  ads->ShowBannerAd_Max(0);
  ads->ShowBannerAd_Admob(0);
  Frames(3);
  // Both banners must be visible first, or the checks that they are hidden would pass without
  // proving anything.
  ASSERT_TRUE(OnScreen(AdIds::kMaxBanner0));
  ASSERT_TRUE(OnScreen(AdIds::kAdmobBanner0));
  // The two lambdas have different types, so each is wrapped in std::function to give the list a
  // single element type.
  for (auto show : {std::function<void()>([this] { ads->ShowInterstitialAd_Max(0); }),
                    std::function<void()>([this] { ads->ShowInterstitialAd_Admob(0); })}) {
    show();
    Frames(2);
    ASSERT_TRUE(AdSimulator::Get().Showing());
    EXPECT_FALSE(OnScreen(AdIds::kMaxBanner0));
    EXPECT_FALSE(OnScreen(AdIds::kAdmobBanner0));
    EXPECT_TRUE(bannerBackdrop->activeSelf());
    ASSERT_TRUE(Finish(FinishAction::Close));
    // The banners come back on their own once the ad is closed; nothing here asks for them again.
    Frames(3);
    EXPECT_TRUE(OnScreen(AdIds::kMaxBanner0));
    EXPECT_TRUE(OnScreen(AdIds::kAdmobBanner0));
    EXPECT_FALSE(bannerBackdrop->activeSelf());
    Advance(6);  // past the app-open cool-down and loads
  }
}

TEST_F(AdsGameTest, MissingAdaptersAndUnitsAreRefusedWithAStatus) {
  Build([this] {
    // The orchestrator loses its link to the adapter, while the adapter itself stays but has no
    // banner units. The interstitial and rewarded calls report the first lack, the banner call the
    // second.
    ads->_maxMediation = nullptr;
    max->_BannerAdUnit.clear();
  });
  ads->ShowInterstitialAd_Max(0);
  EXPECT_TRUE(Logged(AdsController::kNoMaxAdapter));
  ads->ShowRewardedAd_Max(0, Reward(), Failed());
  EXPECT_TRUE(Logged(AdsController::kNoMaxAdapter));
  ads->ShowBannerAd_Max(0);
  EXPECT_TRUE(Logged(AdsController::kNoMaxBanners));
  // Nothing is checked right after this: hiding has to get through without an adapter, and without
  // calling anything back.
  ads->HideAllBanners_ALL();
  ads->ShowBannerAd_Admob(7);  // out of range: refused, nothing made
  EXPECT_EQ(rewards + failures, 0);
  // Status lines need DebugMode.
  ads->DebugMode = false;
  ads->ShowInterstitialAd_Max(0);
  // The same message was logged above, so this holds only if Logged does not match those earlier
  // lines again.
  EXPECT_FALSE(Logged(AdsController::kNoMaxAdapter));
}

TEST_F(AdsGameTest, NoInternetPanelFollowsReachability) {
  bw::GameObject* panel = nullptr;
  // The panel is made and the network cut inside the set-up step, so the first check at start-up
  // already finds both.
  Build([&] {
    ads->CheckInternetConnectivity = true;
    ads->InternetCheck.repeatCheck = true;
    ads->InternetCheck.intervalMinutes = 1;
    panel = bw::GameObject::Create("NoInternet", root->transform());
    ads->InternetCheck.panel = panel;
    bw::Platform::SetNetworkReachable(false);
  });
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(ads->loop);
  bw::Platform::SetNetworkReachable(true);
  // 30 s is within the one-minute interval, so the restored network goes unnoticed; 30 + 31 = 61 s
  // is just past it, and the next check closes the panel.
  Advance(30);
  EXPECT_TRUE(panel->activeSelf());  // checked again only after the interval
  Advance(31);
  EXPECT_FALSE(panel->activeSelf());
}
