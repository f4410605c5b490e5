// The MAX-like network: start-up, readiness by unit id, shows, rewards, revenue and ad
// views with automatic refresh; events raised on the SDK's worker thread.
#include <thread>

#include "sdk/ads/MaxSdk.h"
#include "tests/sdk/AdSimTestSupport.h"

using namespace bwtest;
using namespace sdk::max;
using sdk::ads::AdSimulator;
using sdk::ads::FinishAction;

namespace {
// Subscribes to one event for the test's lifetime.
template <class... A>
struct Hook {
  // Held by reference, so the signal must outlive the hook.
  bw::Signal<A...>& signal;
  int id;
  Hook(bw::Signal<A...>& s, std::function<void(A...)> fn) : signal(s), id(s.Subscribe(std::move(fn))) {}
  // Hooks are declared after the counters their callbacks capture and so are destroyed first,
  // which ends the subscription before those locals go.
  ~Hook() { signal.Unsubscribe(id); }
};

// Start-up completes during the frames, not inside InitializeSdk(), so the state is checked only
// after they have run.
void InitMax() {
  MaxSdk::InitializeSdk();
  AdSimTest::Frames(2);
  ASSERT_TRUE(MaxSdk::IsInitialized());
}
}  // namespace

TEST_F(AdSimTest, MaxLoadsOnlyAfterStartUpAndReportsOnItsThread) {
  std::thread::id where;
  int loaded = 0, failed = 0;
  Hook<std::string, AdInfo> l(MaxSdkCallbacks::Interstitial().OnAdLoadedEvent, [&](std::string, AdInfo) {
    where = std::this_thread::get_id();
    ++loaded;
  });
  // Counts only failures with code -1, so any other code leaves the counter at 0 and fails the
  // test.
  Hook<std::string, ErrorInfo> f(MaxSdkCallbacks::Interstitial().OnAdLoadFailedEvent,
                                 [&](std::string, ErrorInfo e) { failed += e.code == -1; });
  MaxSdk::LoadInterstitial("i");
  Frames(2);
  EXPECT_EQ(failed, 1);  // not started yet
  InitMax();
  MaxSdk::LoadInterstitial("i");
  Frames(2);
  EXPECT_EQ(loaded, 1);
  // A thread id that was never assigned would differ as well; the count of 1 above proves that the
  // callback ran and set it.
  EXPECT_NE(where, std::this_thread::get_id());
  EXPECT_TRUE(MaxSdk::IsInterstitialReady("i"));
  // Readiness belongs to one unit id: loading "i" makes no other unit ready.
  EXPECT_FALSE(MaxSdk::IsInterstitialReady("other"));
}

TEST_F(AdSimTest, MaxShowConsumesTheAdAndRewardsOnlyWhenEarned) {
  AdSimulator::Get().Configure(InstantAds({{"max", {{"rewarded", {{"ecpm", 2}}}}}}));
  InitMax();
  int displayed = 0, hidden = 0, rewards = 0, displayFailed = 0;
  double revenue = 0;
  auto& e = MaxSdkCallbacks::Rewarded();
  Hook<std::string, AdInfo> d(e.OnAdDisplayedEvent, [&](std::string, AdInfo) { ++displayed; });
  Hook<std::string, AdInfo> h(e.OnAdHiddenEvent, [&](std::string, AdInfo) { ++hidden; });
  Hook<std::string, Reward, AdInfo> r(e.OnAdReceivedRewardEvent, [&](std::string, Reward, AdInfo) { ++rewards; });
  Hook<std::string, AdInfo> p(e.OnAdRevenuePaidEvent, [&](std::string, AdInfo i) { revenue = i.revenue; });
  Hook<std::string, ErrorInfo, AdInfo> df(e.OnAdDisplayFailedEvent,
                                          [&](std::string, ErrorInfo, AdInfo) { ++displayFailed; });

  // Showing without an ad is reported through the display-failed event, not the displayed one.
  MaxSdk::ShowRewardedAd("r");  // nothing loaded
  Frames(2);
  EXPECT_EQ(displayFailed, 1);
  EXPECT_EQ(displayed, 0);

  MaxSdk::LoadRewardedAd("r");
  Frames(2);
  ASSERT_TRUE(MaxSdk::IsRewardedAdReady("r"));
  MaxSdk::ShowRewardedAd("r");
  // Checked before any frame runs: the show call itself uses up the ad.
  EXPECT_FALSE(MaxSdk::IsRewardedAdReady("r"));
  Frames(2);
  EXPECT_EQ(displayed, 1);
  // The configured eCPM of 2 is a price per thousand impressions, so one impression pays 2 / 1000
  // = 0.002.
  EXPECT_DOUBLE_EQ(revenue, 0.002);
  std::string why;
  // Closing hides the ad without a reward; the later run finishes with Reward and raises both
  // events.
  ASSERT_TRUE(AdSimulator::Get().Finish(FinishAction::Close, &why));
  Frames(2);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewards, 0);

  // The first ad is spent, so a second show needs a new load.
  MaxSdk::LoadRewardedAd("r");
  Frames(2);
  MaxSdk::ShowRewardedAd("r");
  Frames(2);
  ASSERT_TRUE(AdSimulator::Get().Finish(FinishAction::Reward, &why));
  Frames(2);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(hidden, 2);
}

TEST_F(AdSimTest, MaxOneFetchAtATimeAndAHeldAdIsKept) {
  // A latency of 1 keeps the first fetch open while the second load call arrives; advancing by 1.1
  // then completes it.
  AdSimulator::Get().Configure(InstantAds({{"max", {{"interstitial", {{"latency", 1}}}}}}));
  InitMax();
  int loaded = 0;
  Hook<std::string, AdInfo> l(MaxSdkCallbacks::Interstitial().OnAdLoadedEvent, [&](std::string, AdInfo) { ++loaded; });
  MaxSdk::LoadInterstitial("i");
  MaxSdk::LoadInterstitial("i");
  Advance(1.1);
  // The ad from the first fetch is still held, so this call raises no further loaded event.
  MaxSdk::LoadInterstitial("i");
  Advance(1.1);
  EXPECT_EQ(loaded, 1);
  // The statistics count all three load calls, although they led to a single loaded event.
  EXPECT_EQ(AdSimulator::Get().Stats(sdk::ads::Network::Max, "i", sdk::ads::Format::Interstitial).loads, 3);
}

TEST_F(AdSimTest, MaxBannerIsHiddenUntilShownAndRefreshesOnlyOnScreen) {
  AdSimulator::Get().Configure(InstantAds({{"max", {{"banner", {{"refresh", 30}}}}}}));
  InitMax();
  int loaded = 0, paid = 0;
  auto& e = MaxSdkCallbacks::Banner();
  Hook<std::string, AdInfo> l(e.OnAdLoadedEvent, [&](std::string, AdInfo) { ++loaded; });
  Hook<std::string, AdInfo> p(e.OnAdRevenuePaidEvent, [&](std::string, AdInfo) { ++paid; });
  MaxSdk::CreateBanner("b", AdViewPosition::TopLeft, false);
  MaxSdk::LoadBanner("b");
  Frames(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(AdSimulator::Get().Banners().at(0).onScreen());
  // More than two refresh intervals of 30, so a hidden banner that refreshed would be noticed.
  Advance(65);
  EXPECT_EQ(loaded, 1);  // hidden: no refresh
  EXPECT_EQ(paid, 0);
  MaxSdk::ShowBanner("b");
  Frames(2);
  // A banner earns when it comes on screen; loading it while hidden paid nothing.
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(AdSimulator::Get().Banners().at(0).position, "TopLeft");
  // Just past one interval: exactly one refresh, which loads and pays once more.
  Advance(31);
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(paid, 2);
  MaxSdk::StopBannerAutoRefresh("b");
  // Two further intervals would fit in here, so an unchanged count shows that refreshing has
  // stopped.
  Advance(61);
  EXPECT_EQ(loaded, 2);
  MaxSdk::DestroyBanner("b");
  EXPECT_TRUE(AdSimulator::Get().Banners().empty());
}

TEST_F(AdSimTest, MaxNeverAnsweringStartUpLeavesItUninitialised) {
  AdSimulator::Get().Configure(InstantAds({{"max", {{"init", {{"never", true}}}}}}));
  int inits = 0;
  Hook<SdkConfiguration> h(MaxSdkCallbacks::OnSdkInitializedEvent(), [&](SdkConfiguration) { ++inits; });
  // InitMax() cannot be used here, since it requires start-up to succeed.
  MaxSdk::InitializeSdk();
  Advance(10);
  EXPECT_EQ(inits, 0);
  EXPECT_FALSE(MaxSdk::IsInitialized());
}

TEST_F(AdSimTest, MaxDebuggerListsUnitsWithoutTheKey) {
  sdk::ads::AdSimSettings s = InstantAds();
  s.maxSdkKey = "secret-max-key-123";
  AdSimulator::Get().Configure(s);
  InitMax();
  MaxSdk::LoadRewardedAd("r");
  Frames(2);
  MaxSdk::ShowMediationDebugger();
  EXPECT_TRUE(AdSimulator::Get().debuggerOpen());
  std::string all;
  // Joined into one text, so the search for the key covers every line at once.
  for (auto& line : MaxSdk::DebuggerLines()) all += line + "\n";
  EXPECT_NE(all.find("REWARDED r: ready"), std::string::npos) << all;
  EXPECT_NE(all.find("SDK key set"), std::string::npos);
  EXPECT_EQ(all.find("secret-max-key-123"), std::string::npos);
}
