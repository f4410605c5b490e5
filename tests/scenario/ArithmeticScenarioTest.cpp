// Coins, levels, counters and indices at the limits of int in the real binary: rewards
// stop at INT_MAX instead of wrapping to a debt, indices from outside are checked, and
// arguments that do not fit an int are refused instead of arriving wrapped.
#include <gtest/gtest.h>

#include <climits>

#include "BuswayProcess.h"
#include "CareerPlay.h"

using namespace scenario;

namespace {
json Invoke(ControlSession& s, const std::string& target, const json& args) {
  return s.Send({{"cmd", "invoke"}, {"target", target}, {"args", args}});
}
json SetInt(ControlSession& s, const std::string& key, long long v) {
  return s.Send({{"cmd", "setpref"}, {"key", key}, {"type", "int"}, {"value", v}});
}
// A key that is not stored gives a null json, so comparing it with a number is an ordinary test
// failure and not an exception.
json Pref(ControlSession& s, const std::string& key) {
  json p = s.Send({{"cmd", "prefs"}});
  return p["prefs"].contains(key) ? p["prefs"][key]["value"] : json();
}
}  // namespace

TEST(ArithmeticScenario, RewardsAndIndicesHoldAtTheLimitsOfInt) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  json menu = s.Send({{"cmd", "advance"}, {"seconds", 30}, {"until", "MenuManager"}});
  ASSERT_EQ(menu["until"], "MenuManager") << menu.dump();
  s.Send({{"cmd", "advance"}, {"seconds", 1}});

  // The cases run in table order in one session, so a stored value carries over into the cases
  // after it. Each case that reads "Coin" therefore sets its own balance first.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, long long>> prefs;  // set first
    std::string target;
    // A braced value such as {1000} becomes a one-element array. A call without arguments has to
    // say json::array(), because {} would give null.
    json args;
    bool ok;                 // the request's answer
    std::string readTarget;  // then read this field or pref ("Coin")...
    json expected;           // ...which must equal this (null: any value)
  } cases[] = {
      {"store coins onto a balance near the limit", {{"Coin", INT_MAX - 5}}, "StoreManager.ClaimCoins", {1000}, true,
       "Coin", INT_MAX},
      {"spin-wheel coins", {{"Coin", INT_MAX - 1}}, "SpinWheel.ClaimSpinCoins", {500}, true, "Coin", INT_MAX},
      {"the menu's ad coins", {{"Coin", INT_MAX}}, "MenuManager.ActualAd", json::array(), true, "Coin", INT_MAX},
      {"a character step of INT_MAX", {}, "MenuManager.characterSelection", {INT_MAX}, true,
       "MenuManager.selectedCharacterNoInt", 0},
      {"a bus step of INT_MIN", {}, "MenuManager.CarScroll", {INT_MIN}, true, "", nullptr},
      {"a stored menuTime of INT_MIN", {{"menuTime", INT_MIN}}, "WeatherMM.UpdateWeather", json::array(), true,
       "WeatherMM.index", 0},
      {"a crash reaction beyond the three", {}, "SoundManager.CrashReaction", {INT_MAX}, true, "", nullptr},
      {"a crash reaction below zero", {}, "SoundManager.CrashReaction", {INT_MIN}, true, "", nullptr},
      {"an argument beyond 32 bits", {}, "MenuManager.characterSelection", {4294967296LL}, false, "", nullptr},
      {"an argument with a fraction", {}, "MenuManager.CarScroll", {1.5}, false, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& [k, v] : c.prefs) ASSERT_TRUE(SetInt(s, k, v)["ok"]);
    json a = Invoke(s, c.target, c.args);
    EXPECT_EQ(a["ok"], c.ok) << a.dump();
    if (!c.ok) {
      // 4294967296 is 2^32 and its low 32 bits are zero, so a wrapped argument would arrive as a
      // harmless step of 0. The error text shows that the number was refused and not converted.
      EXPECT_NE(a.value("error", "").find("expected an integer"), std::string::npos) << a.dump();
    }
    s.Send({{"cmd", "frames"}, {"count", 2}});
    if (c.readTarget == "Coin") {
      // For the first case, 2147483642 + 1000 is 995 past INT_MAX and would wrap to -2147482654;
      // the purse must read 2147483647 instead.
      EXPECT_EQ(Pref(s, "Coin"), c.expected);
    } else if (!c.readTarget.empty()) {
      EXPECT_EQ(s.Send({{"cmd", "get"}, {"target", c.readTarget}})["value"], c.expected);
    }
  }
  // Send answers ok = false by itself once the process is gone, so this also catches a crash in
  // the frames after the last case, whose answer is not looked at.
  EXPECT_TRUE(s.Send({{"cmd", "state"}})["ok"]) << "still running";
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

TEST(ArithmeticScenario, ALevelRewardOnTopOfAFullPurseStopsAtTheLimit) {
  struct Case {
    const char* what;
    int coins;
    long long storedLevel;  // "Level" as the level completes (the level script plays level 0)
    long long completed;    // CompleteFun's level
    int coinsAfter;       // -1: between the usual bounds
    const char* unlockedKey;
  } cases[] = {
      {"level 1 onto INT_MAX - 10", INT_MAX - 10, 0, 0, INT_MAX, "0Level1"},
      {"a stored level of INT_MAX", 100, INT_MAX, 0, INT_MAX, nullptr},
      {"a completed level that names none", 500, 0, INT_MAX, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case keeps an unlock key saved by one case from satisfying the
    // next.
    TempDir data;
    CareerPlay p(data.path(), 0, c.coins);
    ASSERT_TRUE(p.WaitForHud()) << p.session().stderrText();
    // The level script is already running level 0 here, so this changes only the stored number
    // underneath it.
    p.Send({{"cmd", "setpref"}, {"key", "Level"}, {"type", "int"}, {"value", c.storedLevel}});
    json a = p.Send({{"cmd", "invoke"}, {"target", "GameplayManager.CompleteFun"}, {"args", {c.completed}}});
    EXPECT_EQ(a["ok"], true) << a.dump();
    p.Advance(0.5);
    int coins = p.PrefInt("Coin");
    if (c.coinsAfter >= 0) {
      // With "Level" at INT_MAX the reward alone exceeds an int, so even a purse of 100 is
      // expected to end at the limit.
      EXPECT_EQ(coins, c.coinsAfter);
    } else {
      // Level 0 pays 0 x 100 + 100 plus a bonus of 100..999, so 200..1099 in all: a purse of 500
      // must end within 700..1599.
      EXPECT_GE(coins, c.coins + 200);
      EXPECT_LE(coins, c.coins + 1099);
    }
    if (c.unlockedKey) {
      EXPECT_EQ(p.PrefInt(c.unlockedKey), 1);
    }
    json prefs = p.Send({{"cmd", "prefs"}})["prefs"];
    // The next level's key is "0Level" plus level + 1. INT_MAX + 1 would wrap and give
    // "0Level-2147483648", so any key with a minus sign after "Level" betrays an overflow.
    for (auto& [k, v] : prefs.items()) EXPECT_EQ(k.find("Level-"), std::string::npos) << "wrapped level key " << k;
    EXPECT_FALSE(prefs.contains("0Level2147483647"));
    EXPECT_EQ(p.Quit(), 0);
  }
}
