// The offroad level in the real binary: the test driver drives the route while the
// harness does the player's part (doors, refills, the recurring interstitial), and the
// road from the menu's offroad mode into the level, its restart and back home.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BuswayProcess.h"

namespace scenario {
namespace {

constexpr int kStops = 6;
// The level's data: PickUp 0, DropOff 1, Both 2, in driving order.
constexpr int kTypes[kStops] = {0, 2, 0, 2, 0, 1};
constexpr int kWaiting[kStops] = {3, 2, 3, 2, 2, 0};

struct OffroadRun {
  ControlSession s;
  double time = 0;
  int interstitials = 0;

  explicit OffroadRun(const std::string& data, std::vector<std::string> extra = {})
      : s([&] {
          std::vector<std::string> a = {"--data-dir", data, "--scene", "4", "--frame-dt", "0.05"};
          a.insert(a.end(), extra.begin(), extra.end());
          return a;
        }()) {}

  json Send(const json& r) { return s.Send(r); }
  void Advance(double seconds) {
    json a = s.Send({{"cmd", "advance"}, {"seconds", seconds}});
    time = a.value("time", time);
    // The recurring interstitial: closed as a player would.
    json ads = s.Send({{"cmd", "ads"}});
    if (ads.contains("fullscreen") && ads["fullscreen"].is_object() &&
        ads["fullscreen"].value("kind", "") == "interstitial") {
      ++interstitials;
      s.Send({{"cmd", "ad"}, {"action", "close"}});
    }
  }
  bool Active(const std::string& path) {
    json f = s.Send({{"cmd", "find"}, {"path", path}});
    return f.value("ok", false) && f.value("activeInHierarchy", false);
  }
  std::string Text(const std::string& path) { return s.Send({{"cmd", "find"}, {"path", path}}).value("text", ""); }
  json Get(const std::string& target, const std::string& path = "") {
    json r = {{"cmd", "get"}, {"target", target}};
    if (!path.empty()) r["path"] = path;
    json a = s.Send(r);
    return a.value("ok", false) ? a["value"] : json();
  }
  int Coins() {
    json p = s.Send({{"cmd", "prefs"}});
    return p["prefs"].contains("Coin") ? p["prefs"]["Coin"]["value"].get<int>() : 0;
  }
  bool Press(const std::string& target) {
    for (int i = 0; i < 100; ++i) {  // a flash curtain or an ad countdown may cover it for a while
      if (s.Send({{"cmd", "press"}, {"target", target}}).value("ok", false)) return true;
      Advance(0.1);
    }
    return false;
  }
  template <class F>
  bool Until(F done, double maxSeconds, double step = 0.5) {
    for (double t = 0; t < maxSeconds; t += step) {
      if (done()) return true;
      Advance(step);
    }
    return done();
  }
};

TEST(OffroadScenario, TheTestDriverPlaysTheRouteFromTheFirstStopToTheReward) {
  TempDir data;
  OffroadRun run(data.path());
  run.Send({{"cmd", "setpref"}, {"key", "Coin"}, {"type", "int"}, {"value", 100}});
  run.Send({{"cmd", "setpref"}, {"key", "Weather"}, {"type", "int"}, {"value", 2}});  // rain, chosen in the menu
  // The level starts (passengers placed, controls shown) on the scene's first frame.
  ASSERT_TRUE(run.Until([&] { return run.Get("OffroadLevelManager.allPassengers").size() == 12; }, 30))
      << run.s.stderrText();
  // Passengers wait by stop type: none at the drop-off stop.
  for (int i = 0; i < kStops; ++i) {
    json waiting = run.Get("BusStop.pessengers", "Stops/Stop" + std::to_string(i));
    EXPECT_EQ(waiting.size(), size_t(kWaiting[i])) << "stop " << i;
  }
  run.Advance(2);
  // The menu's weather applies: the rain rides with the bus.
  EXPECT_TRUE(run.Active("Bus0/Rain"));
  ASSERT_TRUE(run.Send({{"cmd", "autopilot"}, {"enabled", true}}).value("ok", false));

  std::vector<int> onBoard;
  std::vector<std::set<std::string>> alerts(kStops);
  int served = 0;
  int coinsBeforeReward = 0;
  bool refilled = false;
  const double end = run.time + 900;
  while (run.time < end && !run.Active("HUD/offroadComplete")) {
    run.Advance(0.5);
    int lit = run.Get("OffroadLevelManager.currentStopIndex").get<int>();
    if (run.Active("HUD/myCanvas/alertText")) alerts[size_t(std::min(lit, kStops - 1))].insert(run.Text("HUD/myCanvas/alertText"));
    if (run.Active("HUD/myCanvas/openDoor")) {
      ASSERT_TRUE(run.Press("OffroadDoorController.OpenDoor"));
      coinsBeforeReward = run.Coins();
    }
    if (lit > served) {
      onBoard.push_back(run.Get("OffroadLevelManager.passengersOnBus").get<int>());
      served = lit;
      EXPECT_EQ(run.Text("HUD/myCanvas/Passengers/Text"), std::to_string(onBoard.back()));
    }
    // After the second stop the tank runs dry: too few coins, then the video refills it.
    if (served == 2 && !refilled && !run.Get("OffroadLevelManager.stopBus").get<bool>()) {
      refilled = true;
      ASSERT_TRUE(run.Send({{"cmd", "invoke"}, {"target", "OffroadFuelManager.AskRefill"}, {"args", json::array()}})
                      .value("ok", false));
      run.Advance(0.2);
      ASSERT_TRUE(run.Active("HUD/myCanvas/offroadRefill"));
      EXPECT_FALSE(run.Send({{"cmd", "vehicle"}}).value("engine", true));
      int coins = run.Coins();
      if (coins < 500) {
        ASSERT_TRUE(run.Press("OffroadFuelManager.DoRefillWithCash"));
        run.Advance(0.1);
        EXPECT_EQ(run.Text("HUD/myCanvas/alertText"), "Not Enough Cash!");
        EXPECT_EQ(run.Coins(), coins);
        EXPECT_TRUE(run.Active("HUD/myCanvas/offroadRefill"));
      }
      ASSERT_TRUE(run.Press("OffroadFuelManager.DoRefillWithAd"));
      run.Advance(0.2);
      json ads = run.Send({{"cmd", "ads"}});
      ASSERT_TRUE(ads["fullscreen"].is_object()) << ads.dump();
      EXPECT_EQ(ads["fullscreen"].value("kind", ""), "rewarded");
      run.Send({{"cmd", "ad"}, {"action", "reward"}});
      run.Until([&] { return !run.Active("HUD/myCanvas/offroadRefill"); }, 5, 0.1);
      EXPECT_FALSE(run.Active("HUD/myCanvas/offroadRefill"));
      json car = run.Send({{"cmd", "vehicle"}});
      EXPECT_NEAR(car.value("fuel", 0.0), car.value("capacity", -1.0), 0.01);
      EXPECT_TRUE(car.value("engine", false));
      EXPECT_EQ(run.Coins(), coins);
      // With enough coins, the coin refill costs 500.
      run.Send({{"cmd", "setpref"}, {"key", "Coin"}, {"type", "int"}, {"value", coins + 600}});
      run.Send({{"cmd", "invoke"}, {"target", "OffroadFuelManager.AskRefill"}, {"args", json::array()}});
      run.Advance(0.2);
      ASSERT_TRUE(run.Press("OffroadFuelManager.DoRefillWithCash"));
      EXPECT_EQ(run.Coins(), coins + 100);
      EXPECT_FALSE(run.Active("HUD/myCanvas/offroadRefill"));
    }
  }
  ASSERT_TRUE(run.Active("HUD/offroadComplete")) << "not completed; the bus: " << run.Send({{"cmd", "vehicle"}}).dump();
  onBoard.push_back(run.Get("OffroadLevelManager.passengersOnBus").get<int>());
  // PickUp 3, Both (all off, 2 on), PickUp 3, Both (all off, 2 on), PickUp 2, DropOff.
  EXPECT_EQ(onBoard, (std::vector<int>{3, 2, 5, 2, 4, 0}));
  for (int i = 0; i < kStops; ++i) {
    SCOPED_TRACE("stop " + std::to_string(i));
    bool leaves = kTypes[i] != 0, boards = kTypes[i] != 1;
    EXPECT_EQ(alerts[size_t(i)].count("Passengers Dropped Off!"), leaves ? 1u : 0u);
    EXPECT_EQ(alerts[size_t(i)].count("Passengers Picked Up!"), boards ? 1u : 0u);
  }
  int reward = std::stoi(run.Text("HUD/offroadComplete/Dialog/Reward"));
  EXPECT_GE(reward, 350);
  EXPECT_LE(reward, 499);
  EXPECT_EQ(run.Coins(), coinsBeforeReward + reward);
  EXPECT_TRUE(refilled);
  // Cash picked up on the way paid in fifties (100 to start, +600 -500 for the refills).
  int cash = coinsBeforeReward - 100 - 100;
  EXPECT_GT(cash, 0);
  EXPECT_EQ(cash % 50, 0);
  // The recurring interstitial came round while driving (every 90 s by default).
  EXPECT_GE(run.interstitials, 2);
  json events = run.Send({{"cmd", "events"}});
  bool completeEvent = false;
  for (const json& e : events["events"])
    if (e.value("name", "") == "OFFROAD_LEVEL_COMPLETE") completeEvent = true;
  EXPECT_TRUE(completeEvent) << events.dump().substr(0, 3000);
  EXPECT_EQ(run.s.Quit(), 0);
}

TEST(OffroadScenario, TheMenusOffroadModeLeadsInAndRestartAndHomeLeadOn) {
  TempDir data;
  OffroadRun run(data.path(), {"--scene", "1"});
  auto scene = [&] { return run.Send({{"cmd", "state"}})["scene"].value("index", -1); };
  ASSERT_TRUE(run.Until([&] { return scene() == 1; }, 20)) << run.s.stderrText();
  run.Advance(6);
  ASSERT_TRUE(run.Send({{"cmd", "invoke"}, {"target", "MenuManager.ModeNext"}, {"args", {2}}}).value("ok", false));
  ASSERT_TRUE(run.Send({{"cmd", "invoke"}, {"target", "MenuManager.WeatherSelect"}, {"args", {0}}}).value("ok", false));
  auto inLevel = [&] { return scene() == 4 && run.Active("HUD/myCanvas/myDash") && !run.Active("Loading/Canvas/longPanel"); };
  ASSERT_TRUE(run.Until(inLevel, 30));
  EXPECT_EQ(run.Get("OffroadGameplayManager.modeNumberSelectedFromMenu").get<int>(), 2);
  // One bus, driven by both controllers.
  EXPECT_EQ(run.Send({{"cmd", "vehicle"}}).value("path", ""), "Bus0");
  EXPECT_FALSE(run.Active("Bus0 (1)"));
  ASSERT_TRUE(run.Press("OffroadGameplayManager.pausefun"));
  ASSERT_TRUE(run.Press("OffroadGameplayManager.restart"))
      << run.Send({{"cmd", "press"}, {"target", "OffroadGameplayManager.restart"}}).dump();
  ASSERT_TRUE(run.Until([&] { return run.Active("Loading/Canvas/longPanel"); }, 5, 0.1));
  ASSERT_TRUE(run.Until(inLevel, 30));
  ASSERT_TRUE(run.Send({{"cmd", "invoke"}, {"target", "OffroadGameManager.GoToMainMenu"}, {"args", json::array()}})
                  .value("ok", false));
  EXPECT_TRUE(run.Until([&] { return scene() == 1; }, 30));
  EXPECT_EQ(run.s.Quit(), 0);
}

TEST(OffroadScenario, TheRecurringInterstitialFollowsItsRemoteFlagAndPeriod) {
  // A flag that is on (the store reads a boolean key as Firebase does: "true", "yes",
  // "1" ...) shows the ad every period; off, the countdown still runs.
  const std::pair<const char*, bool> flags[] = {{"true", true}, {"True", true}, {"false", false}, {"off", false}};
  for (auto [flag, shows] : flags) {
    SCOPED_TRACE(flag);
    TempDir data;
    const std::string rc = data / "rc.json";
    {
      json t = {{"parameters",
                 {{"OffroadInterstitial", {{"defaultValue", {{"value", flag}}}}},
                  {"OffroadInteritialCounter", {{"defaultValue", {{"value", "10"}}}}}}}};
      std::ofstream(rc) << t.dump();
    }
    OffroadRun run(data.path(), {"--remote-config", "file:" + rc});
    ASSERT_TRUE(run.Until([&] { return run.Get("OffroadLevelManager.allPassengers").size() == 12; }, 30));
    EXPECT_EQ(run.Get("OffroadGameplayManager.OffroadAdsCounter").get<int>(), 10);
    bool countdown = false;
    for (int i = 0; i < 70; ++i) {  // 35 s of game time: three periods
      run.Advance(0.5);
      countdown = countdown || run.Text("HUD/myCanvas/AdWarning/Text") == "Ad will show in 3 seconds...";
    }
    EXPECT_TRUE(countdown);
    if (shows) EXPECT_GE(run.interstitials, 2);
    else EXPECT_EQ(run.interstitials, 0);
    EXPECT_EQ(run.s.Quit(), 0);
  }
}

}  // namespace
}  // namespace scenario
