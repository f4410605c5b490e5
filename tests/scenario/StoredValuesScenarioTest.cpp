// Values that do not fit their type never reach the player's store of the real binary:
// the protocol refuses them with the reason, a slider cannot be dragged to a NaN, and
// what is stored reads back the same after a restart.
#include <gtest/gtest.h>

#include "BuswayProcess.h"
#include "CareerPlay.h"

using namespace scenario;

TEST(StoredValuesScenario, ValuesThatDoNotFitAreRefusedAndNothingWrappedOrInfiniteIsStored) {
  TempDir data;
  struct Case {
    const char* line;   // a setpref of key "v"
    bool ok;
    json stored;        // "v" afterwards (unchanged on a refusal)
  } cases[] = {
      {R"({"cmd":"setpref","key":"v","type":"int","value":2147483647})", true, 2147483647},
      {R"({"cmd":"setpref","key":"v","type":"int","value":4294967296})", false, 2147483647},
      {R"({"cmd":"setpref","key":"v","type":"int","value":18446744073709551615})", false, 2147483647},
      {R"({"cmd":"setpref","key":"v","type":"int","value":9223372036854775808})", false, 2147483647},
      {R"({"cmd":"setpref","key":"v","type":"int","value":-2147483649})", false, 2147483647},
      {R"({"cmd":"setpref","key":"v","type":"int","value":-2147483648})", true, -2147483648LL},
      {R"({"cmd":"setpref","key":"f","type":"float","value":0.25})", true, nullptr},
      {R"({"cmd":"setpref","key":"f","type":"float","value":1e300})", false, nullptr},
      {R"({"cmd":"setpref","key":"f","type":"float","value":-3.5e38})", false, nullptr},
      {R"({"cmd":"setpref","key":"f","type":"float","value":3.4e38})", true, nullptr},
  };
  {
    ControlSession s({"--data-dir", data.path()});
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      json a = s.SendLine(c.line);
      EXPECT_EQ(a["ok"], c.ok) << a.dump();
      if (!c.ok) {
        EXPECT_NE(a.value("error", "").find("\"value\""), std::string::npos) << a.dump();
      }
      json prefs = s.Send({{"cmd", "prefs"}})["prefs"];
      if (!c.stored.is_null()) {
        EXPECT_EQ(prefs["v"]["value"], c.stored) << prefs.dump();
      }
      for (auto& [k, v] : prefs.items()) EXPECT_FALSE(v["value"].is_null()) << k << " holds no number";
    }
    EXPECT_EQ(s.Quit(), 0);
  }
  // The next launch reads back exactly what was stored.
  ControlSession again({"--data-dir", data.path()});
  json prefs = again.Send({{"cmd", "prefs"}})["prefs"];
  EXPECT_EQ(prefs["v"]["value"], -2147483648LL) << prefs.dump();
  EXPECT_FLOAT_EQ(prefs["f"]["value"].get<float>(), 3.4e38f) << prefs.dump();
  EXPECT_EQ(again.Quit(), 0);
}

TEST(StoredValuesScenario, AVolumeSliderCannotBeDraggedOrSlidToANonNumber) {
  TempDir data;
  // Without advertisements: an interstitial's countdown would cover the pause panel.
  CareerPlay p(data.path(), 0, 500,
               {"--remote-config", std::string("file:") + BUSWAY_SOURCE_DIR + "/content/remote_config_noads.json"});
  ASSERT_TRUE(p.WaitForHud()) << p.session().stderrText();
  ASSERT_TRUE(p.Send({{"cmd", "invoke"}, {"target", "GameplayManager.pausefun"}, {"args", json::array()}})["ok"]);
  p.Advance(0.5);
  const std::string slider = "HUD/pausePanel/Panel/Settings/MusicSlider";
  json slid = p.Send({{"cmd", "slide"}, {"path", slider}, {"value", 0.5}});
  ASSERT_TRUE(slid["ok"]) << slid.dump();
  p.Advance(0.2);
  const float before = p.Send({{"cmd", "prefs"}})["prefs"]["MUSIC"]["value"].get<float>();
  EXPECT_FLOAT_EQ(before, 0.5f);
  const json refused[] = {
      {{"cmd", "drag"}, {"path", slider}, {"dx", 1e300}, {"dy", 0}},
      {{"cmd", "drag"}, {"path", slider}, {"dx", -1e38}, {"dy", 0}},
      {{"cmd", "drag"}, {"path", slider}, {"dx", 0}, {"dy", 1e7}},
      {{"cmd", "slide"}, {"path", slider}, {"value", 1e300}},
  };
  for (const json& r : refused) {
    SCOPED_TRACE(r.dump());
    json a = p.Send(r);
    EXPECT_EQ(a["ok"], false) << a.dump();
    p.Advance(0.2);
    json music = p.Send({{"cmd", "prefs"}})["prefs"]["MUSIC"]["value"];
    ASSERT_TRUE(music.is_number()) << music.dump();
    EXPECT_FLOAT_EQ(music.get<float>(), before);
  }
  // A long drag a finger could make still moves the slider to its end, a number.
  EXPECT_TRUE(p.Send({{"cmd", "drag"}, {"path", slider}, {"dx", 5000}, {"dy", 0}})["ok"]);
  p.Advance(0.2);
  json music = p.Send({{"cmd", "prefs"}})["prefs"]["MUSIC"]["value"];
  ASSERT_TRUE(music.is_number()) << music.dump();
  EXPECT_GE(music.get<float>(), 0.0f);
  EXPECT_LE(music.get<float>(), 1.0f);
  EXPECT_EQ(p.Quit(), 0);
}
