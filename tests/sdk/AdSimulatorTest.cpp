// The ad simulator: settings checking, worker-thread delivery in real time, seeded
// repeatability and the full-screen ad on screen.
#include <thread>

#include "tests/sdk/AdSimTestSupport.h"

using namespace bwtest;
using sdk::ads::AdSimSettings;
using sdk::ads::AdSimulator;
using sdk::ads::FinishAction;
using sdk::ads::Format;
using sdk::ads::Network;

// Checks how JSON becomes AdSimSettings, then puts the shared AdSimulator through timed work,
// seeded random numbers, full-screen ads and the banner list. The fixture configures instant,
// always filled loads, and a test that needs something else calls Configure again before using the
// simulator. Engine time moves only through Frame and Advance, at 60 frames per second. Callbacks
// count what happened, and the counts are read after a frame has given the simulator the chance to
// deliver them.
TEST(AdSimSettingsTest, RefusesBadSettingsNamingTheKey) {
  struct Case {
    const char* doc;
    const char* path;
  } cases[] = {
      {R"({"admob": {"interstitial": {"fil": 1}}})", "admob.interstitial.fil"},
      {R"({"max": {"rewarded": {"fill": 2}}})", "max.rewarded.fill"},
      {R"({"max": {"banner": {"latency": [3, 1]}}})", "max.banner.latency"},
      {R"({"admob": {"units": {"x": {"ecpm": "high"}}}})", "admob.units.x.ecpm"},
      {R"({"consent": {"geography": "mars"}})", "consent.geography"},
      {R"({"tracking": "maybe"})", "tracking"},
      {R"({"seed": -1})", "seed"},
      {R"({"surprise": 1})", "surprise"},
  };
  // Covers unknown keys, numbers out of range, a range with its ends reversed, a wrong type and
  // unknown words. The error string is new for each case, so an earlier message cannot satisfy a
  // later one.
  for (const Case& c : cases) {
    AdSimSettings s;
    std::string error;
    EXPECT_FALSE(AdSimSettings::FromJson(nlohmann::json::parse(c.doc), &s, &error)) << c.doc;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
  }
}

TEST(AdSimSettingsTest, UnitOverridesApplyOverTheFormat) {
  AdSimSettings s;
  std::string error;
  ASSERT_TRUE(AdSimSettings::FromJson(nlohmann::json::parse(R"({
    "max": {"interstitial": {"fill": 0.5, "ecpm": [5, 6]}, "units": {"inter-b": {"fill": 0}}}})"),
                                      &s, &error))
      << error;
  // Has no entry under "units", so the format's own value applies.
  EXPECT_DOUBLE_EQ(s.For(Network::Max, Format::Interstitial, "inter-a").fill, 0.5);
  EXPECT_DOUBLE_EQ(s.For(Network::Max, Format::Interstitial, "inter-b").fill, 0);
  // The override for inter-b sets only "fill"; the price range still comes from the format, whose
  // upper end is 6.
  EXPECT_DOUBLE_EQ(s.For(Network::Max, Format::Interstitial, "inter-b").ecpmMax, 6);
  // Defaults the issue asks for: rewarded pays more than interstitials, banners least.
  AdSimSettings d = AdSimSettings::Defaults();
  // An empty unit id matches no override, which leaves the plain format defaults.
  EXPECT_DOUBLE_EQ(d.For(Network::AdMob, Format::Banner, "").ecpmMin, 0.5);
  EXPECT_DOUBLE_EQ(d.For(Network::AdMob, Format::Rewarded, "").ecpmMax, 25);
  EXPECT_DOUBLE_EQ(d.For(Network::Max, Format::Interstitial, "").latencyMax, 3);
}

TEST_F(AdSimTest, WorkRunsOnAWorkerThreadWhenItsTimeHasCome) {
  AdSimulator& sim = AdSimulator::Get();
  std::thread::id ranOn;
  int runs = 0;
  sim.After(0.5, [&] {
    ranOn = std::this_thread::get_id();
    ++runs;
  });
  // 0.4 s are 24 frames, short of the 30 that make up 0.5 s; the next 0.2 s bring it to 36.
  Advance(0.4);
  EXPECT_EQ(runs, 0);
  Advance(0.2);
  // Read straight after the frames, so the test depends on due work being finished by the time
  // Advance returns.
  EXPECT_EQ(runs, 1);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  // Real time: a paused game does not hold the networks back.
  bw::Time::SetTimeScale(0);
  sim.After(0.1, [&] { ++runs; });
  Advance(0.2);
  EXPECT_EQ(runs, 2);
}

TEST_F(AdSimTest, SameSeedSameDice) {
  auto roll = [] {
    // Configuring with a seed restarts the sequence. Without this the second roll would carry on
    // where the first stopped and give other numbers.
    AdSimulator::Get().Configure(InstantAds({{"seed", 42}}));
    std::vector<double> v;
    for (int i = 0; i < 5; ++i) v.push_back(AdSimulator::Get().Uniform(0, 1));
    return v;
  };
  EXPECT_EQ(roll(), roll());
}

TEST_F(AdSimTest, FullScreenAdFinishesOnceAndRewardsOnlyRewardedKinds) {
  AdSimulator& sim = AdSimulator::Get();
  int rewards = 0, closes = 0, opens = 0;
  sdk::ads::FullscreenCallbacks cbs;
  cbs.opened = [&] { ++opens; };
  cbs.reward = [&] { ++rewards; };
  cbs.closed = [&] { ++closes; };
  std::string why;
  // With nothing on screen there is nothing to finish; the call reports that as a reason and
  // leaves the counters alone.
  EXPECT_FALSE(sim.Finish(FinishAction::Close, &why));
  EXPECT_EQ(why, "no full-screen ad is showing");

  EXPECT_FALSE(sim.showingAny());
  sim.Present(Network::Max, Format::Interstitial, "i", cbs);
  // The ad counts as showing as soon as Present returns, while its opened callback is checked only
  // after a frame.
  EXPECT_TRUE(sim.showingAny());
  Frame();
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(sim.Finish(FinishAction::Reward, &why));  // an interstitial grants nothing
  // A refused action must leave the ad up, so that it can still be closed below.
  EXPECT_TRUE(sim.showingAny());
  EXPECT_TRUE(sim.Finish(FinishAction::Close, &why));
  EXPECT_FALSE(sim.showingAny());
  Frame();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);

  sim.Present(Network::Max, Format::Rewarded, "r", cbs);
  Frame();
  EXPECT_TRUE(sim.Finish(FinishAction::Reward, &why));
  // The first Reward already ended the ad, so a repeated one finds nothing and cannot pay twice.
  EXPECT_FALSE(sim.Finish(FinishAction::Reward, &why));
  Frame();
  EXPECT_EQ(rewards, 1);
  // One close from the interstitial and one from the rewarded ad: finishing with a reward also
  // closes.
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(sim.rewardsGranted(), 1);
  // Puts an ad and the debugger up only to give Reset something to clear.
  sim.Present(Network::Max, Format::Rewarded, "r", cbs);
  sim.SetDebuggerOpen(true);
  EXPECT_TRUE(sim.showingAny());
  EXPECT_TRUE(sim.debuggerOpen());
  sim.Reset();  // forgets the ad on screen and closes the debugger
  EXPECT_FALSE(sim.showingAny());
  EXPECT_FALSE(sim.debuggerOpen());
}

TEST_F(AdSimTest, RewardedAdGrantsAfterItsLengthAndNotWhenClosedEarly) {
  // The patch is merged key by key, so only the length changes and fill and latency stay instant.
  AdSimulator::Get().Configure(InstantAds({{"max", {{"rewarded", {{"length", 10}}}}}}));
  AdSimulator& sim = AdSimulator::Get();
  int rewards = 0, closes = 0;
  sdk::ads::FullscreenCallbacks cbs;
  cbs.reward = [&] { ++rewards; };
  cbs.closed = [&] { ++closes; };
  std::string why;

  sim.Present(Network::Max, Format::Rewarded, "r", cbs);
  Advance(5);
  ASSERT_TRUE(sim.Finish(FinishAction::Close, &why));
  // Takes the time to 15 s after Present, well past the 10 s at which the reward would have come.
  Advance(10);  // the reward timer of the closed ad must not fire
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(closes, 1);

  sim.Present(Network::Max, Format::Rewarded, "r", cbs);
  // 606 frames, just over the 600 of the ad's length. The reward arrives with no call to Finish,
  // and the ad stays up until it is closed.
  Advance(10.1);
  EXPECT_EQ(rewards, 1);
  ASSERT_TRUE(sim.Finish(FinishAction::Close, &why));
  Frame();
  // Closing after the reward must not grant it a second time.
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 2);
}

TEST_F(AdSimTest, SecondFullScreenAdFailsWhileOneIsUp) {
  AdSimulator& sim = AdSimulator::Get();
  int failures = 0;
  sdk::ads::FullscreenCallbacks cbs;
  cbs.failed = [&](int, std::string) { ++failures; };
  // Presented with no callbacks set, which has to work as well.
  sim.Present(Network::AdMob, Format::Interstitial, "a", {});
  sim.Present(Network::Max, Format::Interstitial, "b", cbs);
  Frame();
  // The refusal reaches the second ad through its own failed callback; the first ad is not
  // replaced.
  EXPECT_EQ(failures, 1);
  // Must hold before the result is dereferenced on the next line.
  ASSERT_TRUE(sim.Showing());
  EXPECT_EQ(sim.Showing()->unitId, "a");
}

TEST_F(AdSimTest, BannerRevisionMovesOnEveryChangeOfTheList) {
  AdSimulator& sim = AdSimulator::Get();
  sdk::ads::BannerInfo b;
  b.network = Network::Max;
  b.unitId = "b";
  b.position = "Top";
  uint64_t seen = sim.bannersRevision();
  // Remembers the revision it just read, so each call reports only changes since the previous one.
  // It tests for a difference, not a step of one.
  auto moved = [&] {
    const uint64_t now = sim.bannersRevision();
    const bool m = now != seen;
    seen = now;
    return m;
  };
  sim.SetBanner("max:b", b);
  EXPECT_TRUE(moved());
  EXPECT_FALSE(moved());  // reading changes nothing
  b.visible = true;
  // Same key as before: replacing an entry counts as a change just like adding one.
  sim.SetBanner("max:b", b);
  EXPECT_TRUE(moved());
  sim.RemoveBanner("max:other");
  EXPECT_FALSE(moved());  // nothing was there to remove
  sim.RemoveBanner("max:b");
  EXPECT_TRUE(moved());
  EXPECT_TRUE(sim.Banners().empty());
  // Put back so that Reset has a list to empty; the check after it then sees a real change.
  sim.SetBanner("max:b", b);
  EXPECT_TRUE(moved());
  sim.Reset();
  EXPECT_TRUE(moved());
  EXPECT_TRUE(sim.Banners().empty());
}
