// The real binary from launch: the splash, the per-launch keys and the coin seed, and
// what a second launch keeps.
#include <gtest/gtest.h>

#include "BuswayProcess.h"

using namespace scenario;

namespace {

// Launches the binary on a temporary data directory, advances it past the eight-second splash and
// reads back scene, prefs and panels through control requests. Prefs are fetched as a whole and
// one key is picked out, with a null result standing for an absent key, so a missing pref fails a
// comparison instead of stopping the test. Time is counted in frames of 1/60 second, which lets
// the tests place their checks just before and just after a deadline. The relaunch test reuses one
// directory for two processes, one after the other.
json Pref(ControlSession& s, const std::string& key) {
  json prefs = s.Send({{"cmd", "prefs"}});
  EXPECT_TRUE(prefs.value("ok", false)) << prefs.dump();
  return prefs["prefs"].contains(key) ? prefs["prefs"][key] : json();
}

}  // namespace

TEST(StartupScenario, FreshInstallReachesTheMenuAfterEightSecondsWithFiveHundredCoins) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  ASSERT_TRUE(s.running());
  json state = s.Send({{"cmd", "state"}});
  ASSERT_TRUE(state["ok"]) << state.dump();
  EXPECT_EQ(state["scene"]["name"], "Splash");
  EXPECT_EQ(state["scene"]["index"], 0);

  json at8 = s.Send({{"cmd", "advance"}, {"seconds", 8}});
  ASSERT_TRUE(at8["ok"]) << at8.dump();
  EXPECT_EQ(at8["scene"]["index"], 1) << at8.dump();
  // 8 s at 60 frames per second; the menu must be up by this very frame.
  EXPECT_EQ(at8["frame"], 480);

  // Compares type and value together, so a 500 stored as another type fails.
  EXPECT_EQ(Pref(s, "Coin"), (json{{"type", "int"}, {"value", 500}}));
  EXPECT_EQ(Pref(s, "introShown"), (json{{"type", "int"}, {"value", 0}}));
  EXPECT_EQ(Pref(s, "garage"), (json{{"type", "int"}, {"value", 0}}));
  // The loading screen survives into the menu, its panels hidden.
  json panel = s.Send({{"cmd", "find"}, {"path", "Loading/Canvas/longPanel"}});
  ASSERT_TRUE(panel["ok"]) << panel.dump();
  EXPECT_EQ(panel["active"], false);
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

TEST(StartupScenario, SplashHoldsUntilTheEighthSecond) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  json early = s.Send({{"cmd", "advance"}, {"seconds", 7.9}});
  EXPECT_EQ(early["scene"]["name"], "Splash") << early.dump();
  // 7.9 s are 474 frames and 0.1 s adds 6, which gives the same 480 as advancing in one step.
  json later = s.Send({{"cmd", "advance"}, {"seconds", 0.1}});
  EXPECT_EQ(later["scene"]["index"], 1) << later.dump();
  EXPECT_EQ(s.Quit(), 0);
}

TEST(StartupScenario, SecondLaunchKeepsCoinsAndResetsThePerLaunchKeys) {
  TempDir data;
  {
    ControlSession first({"--data-dir", data.path()});
    first.Send({{"cmd", "advance"}, {"seconds", 8}});
    // Each value differs from what a fresh launch writes (500, 0 and 0), so a kept key and a reset
    // one can be told apart.
    for (auto [key, value] : {std::pair{"Coin", 0}, {"introShown", 1}, {"garage", 1}}) {
      json set = first.Send({{"cmd", "setpref"}, {"key", key}, {"type", "int"}, {"value", value}});
      ASSERT_TRUE(set["ok"]) << set.dump();
    }
    // The first process has to be finished, with its prefs saved, before the second opens the same
    // directory.
    ASSERT_EQ(first.Quit(), 0) << first.stderrText();
  }
  ControlSession second({"--data-dir", data.path()});
  second.Send({{"cmd", "advance"}, {"seconds", 8}});
  // A stored 0 must count as present; treating it like an absent key would seed 500 again.
  EXPECT_EQ(Pref(second, "Coin")["value"], 0) << "a player who spent down to 0 is not topped up";
  EXPECT_EQ(Pref(second, "introShown")["value"], 0);
  EXPECT_EQ(Pref(second, "garage")["value"], 0);
  EXPECT_EQ(second.Quit(), 0);
}

TEST(StartupScenario, SceneFlagLoadsThatSceneAfterTheSplash) {
  TempDir data;
  ControlSession s({"--data-dir", data.path(), "--scene", "Offroad"});
  json at8 = s.Send({{"cmd", "advance"}, {"seconds", 8}});
  EXPECT_EQ(at8["scene"]["name"], "Offroad") << at8.dump();
  EXPECT_EQ(at8["scene"]["index"], 4);
  EXPECT_EQ(s.Quit(), 0);
}

TEST(StartupScenario, SceneChangeKeepsTheLongPanelUpFiveSeconds) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  s.Send({{"cmd", "advance"}, {"seconds", 8.5}});
  // The braces around 2 build the JSON array [2], the argument list of the call.
  json call = s.Send({{"cmd", "invoke"}, {"target", "Loading.SceneLoad"}, {"args", {2}}});
  ASSERT_TRUE(call["ok"]) << call.dump();
  json loaded = s.Send({{"cmd", "advance"}, {"seconds", 0.5}});
  EXPECT_EQ(loaded["scene"]["name"], "Career");
  // Brings the time since the call to 0.5 + 4.3 = 4.8 s, just short of five; the 0.4 s further
  // down makes it 5.2 s, just past.
  json up = s.Send({{"cmd", "advance"}, {"seconds", 4.3}});
  EXPECT_TRUE(s.Send({{"cmd", "expect"}, {"path", "Loading/Canvas/longPanel"}, {"active", true}})["ok"]);
  s.Send({{"cmd", "advance"}, {"seconds", 0.4}});
  json down = s.Send({{"cmd", "expect"}, {"path", "Loading/Canvas/longPanel"}, {"active", false}});
  EXPECT_TRUE(down["ok"]) << down.dump();
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}
