// The open-world town as the game loads it: the player walks as the menu's character to
// the own bus, enters it with the free button, drives it out through the gate (which opens
// for it) and leaves it; the props run from the scene data (the lift steps four times and
// stops) and nothing in it logs an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "BuswayProcess.h"

using namespace scenario;

namespace {

json Get(ControlSession& s, const std::string& target, const std::string& path) {
  json r = s.Send({{"cmd", "get"}, {"target", target}, {"path", path}});
  EXPECT_TRUE(r.value("ok", false)) << r.dump();
  return r["value"];
}

json Ok(ControlSession& s, const json& request) {
  json r = s.Send(request);
  EXPECT_TRUE(r.value("ok", false)) << request.dump() << " -> " << r.dump();
  return r;
}

// The interstitial the enter button may show: closed as a player would.
void CloseAd(ControlSession& s) {
  for (int k = 0; k < 20; ++k) {
    json ads = s.Send({{"cmd", "ads"}});
    if (ads.contains("fullscreen") && ads["fullscreen"].is_object()) s.Send({{"cmd", "ad"}, {"action", "close"}});
    s.Send({{"cmd", "advance"}, {"seconds", 0.2}});
  }
}

}  // namespace

TEST(OpenWorldScenario, TownPropsRunFromTheSceneAndTheGateOpensForTheBus) {
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--scene", "3"});
  ASSERT_TRUE(s.running());
  json r = Ok(s, {{"cmd", "advance"}, {"seconds", 60}, {"until", json::array({"Parking/RotaryLift"})}});
  ASSERT_EQ(r["scene"]["index"], 3) << r.dump();
  const double start = r["time"].get<double>();

  // On foot at the gate, as character 0, no bus driven.
  Ok(s, {{"cmd", "advance"}, {"seconds", 0.5}});
  json c = Ok(s, {{"cmd", "character"}});
  ASSERT_EQ(c["control"], "foot") << c.dump();
  EXPECT_EQ(c["path"], "Characters/Playable/Character0");
  EXPECT_TRUE(c["busTrigger"].is_null());
  const double z0 = c["position"][2].get<double>();
  // Walk to the own bus (bay 4, south of the gate): the stick's direction is the camera's,
  // so find which way of the stick walks south first.
  Ok(s, {{"cmd", "walk"}, {"y", -1}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 1}});
  const bool north = !(Ok(s, {{"cmd", "character"}})["position"][2].get<double>() < z0);
  if (north) Ok(s, {{"cmd", "walk"}, {"y", 1}});
  std::string trigger;
  for (int k = 0; k < 60 && trigger.empty(); ++k) {
    Ok(s, {{"cmd", "advance"}, {"seconds", 0.5}});
    c = Ok(s, {{"cmd", "character"}});
    if (c["busTrigger"].is_string()) trigger = c["busTrigger"].get<std::string>();
  }
  Ok(s, {{"cmd", "walk"}, {"release", true}});
  ASSERT_EQ(trigger, "Buses/Parked/Bus0") << c.dump();
  EXPECT_LT(c["position"][2].get<double>(), z0 - 20) << c.dump();
  // The free enter button shows there; pressing it puts the player in the driving copy.
  Ok(s, {{"cmd", "advance"}, {"seconds", 0.2}});
  Ok(s, {{"cmd", "press"}, {"target", "OpenWorldManager.CarInDataHandling"}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 0.5}});
  CloseAd(s);
  c = Ok(s, {{"cmd", "character"}});
  EXPECT_EQ(c["control"], "driving") << c.dump();
  EXPECT_EQ(c["vehicle"], "Buses/Driven/Bus0");

  // The bus stands in its own bay, facing the gate, whose arms are down.
  json v = Ok(s, {{"cmd", "vehicle"}});
  EXPECT_EQ(v["path"], "Buses/Driven/Bus0");
  EXPECT_NEAR(v["position"][0].get<double>(), 48, 0.5) << v.dump();
  // The start button is bound in code, not in the scene: clicked where it shows.
  Ok(s, {{"cmd", "click"}, {"path", "OpenWorldCanvas/EngineStart"}});
  EXPECT_EQ(Get(s, "Transform.localRotation", "Parking/Gate/Post1/Arm1"), json::array({0.0, 0.0, 0.0}));

  // Full throttle north: the arms are up before the bus reaches them.
  Ok(s, {{"cmd", "drive"}, {"throttle", 1}});
  bool opened = false;
  for (int k = 0; k < 40 && !opened; ++k) {
    Ok(s, {{"cmd", "advance"}, {"seconds", 0.25}});
    v = Ok(s, {{"cmd", "vehicle"}});
    json arm = Get(s, "Transform.localRotation", "Parking/Gate/Post2/Arm2");
    opened = std::abs(arm[2].get<double>() - 270) < 1;
    if (!opened) {
      ASSERT_LT(v["position"][2].get<double>(), -18 - 4) << "the bus reached the closed gate";
    }
  }
  EXPECT_TRUE(opened);
  // Through and away: the arms come down again.
  Ok(s, {{"cmd", "advance"}, {"seconds", 4}});
  EXPECT_GT(Ok(s, {{"cmd", "vehicle"}})["position"][2].get<double>(), 0);
  json arm = Get(s, "Transform.localRotation", "Parking/Gate/Post1/Arm1");
  EXPECT_NEAR(arm[2].get<double>(), 0, 0.5) << arm.dump();
  Ok(s, {{"cmd", "drive"}, {"release", true}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 3}});

  // Out again: on foot beside the bus, which is parked again where it stopped.
  CloseAd(s);
  const json stopped = Ok(s, {{"cmd", "vehicle"}})["position"];
  Ok(s, {{"cmd", "press"}, {"target", "OpenWorldManager.CarOutDataHandling"}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 0.5}});
  c = Ok(s, {{"cmd", "character"}});
  EXPECT_EQ(c["control"], "foot") << c.dump();
  EXPECT_NEAR(c["position"][2].get<double>(), stopped[2].get<double>(), 15) << c.dump();
  json parked = Ok(s, {{"cmd", "find"}, {"path", "Buses/Parked/Bus0"}});
  EXPECT_TRUE(parked.value("activeInHierarchy", false)) << parked.dump();

  // The lift makes its four steps (1 s, 8 s, 15 s, 22 s in) and stands: every platform
  // four places on, platform 7 from 7/8 round to 3/8.
  r = Ok(s, {{"cmd", "advance"}, {"seconds", std::max(0.0, start + 60 - Ok(s, {{"cmd", "state"}})["time"].get<double>())}});
  EXPECT_EQ(Get(s, "VLift.offset", "Parking/RotaryLift"), 0.125);
  EXPECT_NEAR(Get(s, "LiftParking.target", "Parking/RotaryLift/Platform7").get<double>(), 0.375, 1e-6);
  EXPECT_NEAR(Get(s, "LiftParking.target", "Parking/RotaryLift/Platform0").get<double>(), 0.5, 1e-6);

  json log = Ok(s, {{"cmd", "log"}});
  for (const json& line : log["lines"]) {
    const std::string t = line.get<std::string>();
    EXPECT_EQ(t.find("error"), std::string::npos) << t;
    EXPECT_EQ(t.find("event binding"), std::string::npos) << t;
  }
  EXPECT_EQ(s.Quit(), 0);
}

// On foot in the town a mission is offered after the remote interval, with the countdown
// to its automatic give-up; accepting it plays a career level in the career scene.
TEST(OpenWorldScenario, AMissionIsOfferedAndAcceptingItOpensTheCareerScene) {
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--scene", "3"});
  ASSERT_TRUE(s.running());
  json r = Ok(s, {{"cmd", "advance"}, {"seconds", 60}, {"until", json::array({"OpenWorld"})}});
  ASSERT_EQ(r["scene"]["index"], 3) << r.dump();
  Ok(s, {{"cmd", "advance"}, {"seconds", 0.5}});
  const std::string panel = "OpenWorldCanvas/LevelAsk";
  EXPECT_FALSE(Ok(s, {{"cmd", "find"}, {"path", panel}}).value("activeInHierarchy", true));
  bool offered = false;
  for (int k = 0; k < 240 && !offered; ++k) {
    Ok(s, {{"cmd", "advance"}, {"seconds", 0.5}});
    offered = s.Send({{"cmd", "find"}, {"path", panel}}).value("activeInHierarchy", false);
  }
  ASSERT_TRUE(offered) << "no mission offer in 120 s";
  Ok(s, {{"cmd", "advance"}, {"seconds", 1.2}});
  const std::string text = Ok(s, {{"cmd", "find"}, {"path", panel + "/Dialog/Countdown"}}).value("text", "");
  EXPECT_EQ(text.rfind("Auto Give Up in ", 0), 0u) << text;

  Ok(s, {{"cmd", "press"}, {"target", "OpenWorldManager.OnAccept"}});
  int scene = 3;
  for (int k = 0; k < 60 && scene != 2; ++k) {
    CloseAd(s);
    scene = Ok(s, {{"cmd", "state"}})["scene"].value("index", -1);
  }
  EXPECT_EQ(scene, 2);
  EXPECT_EQ(s.Quit(), 0);
}

// Standing at another character's idle copy shows the swap button; walking off hides it.
TEST(OpenWorldScenario, TheSwapButtonShowsAtAnIdleCharacter) {
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--scene", "3"});
  ASSERT_TRUE(s.running());
  Ok(s, {{"cmd", "advance"}, {"seconds", 60}, {"until", json::array({"OpenWorld"})}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 1}});
  const std::string swap = "OpenWorldCanvas/Controls/Swap";
  auto shown = [&] { return Ok(s, {{"cmd", "find"}, {"path", swap}}).value("activeInHierarchy", true); };
  EXPECT_FALSE(shown());
  // South from the gate to the idle copies' row, then west: character 2's copy (x 46) is the first reached.
  Ok(s, {{"cmd", "walk"}, {"y", -1}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 12}});
  Ok(s, {{"cmd", "walk"}, {"x", -1}, {"y", 0}});
  bool seen = false;
  for (int k = 0; k < 40 && !seen; ++k) {
    Ok(s, {{"cmd", "advance"}, {"seconds", 0.25}});
    seen = shown();
  }
  json c = Ok(s, {{"cmd", "character"}});
  EXPECT_TRUE(seen) << c.dump();
  EXPECT_NEAR(c["position"][0].get<double>(), 46, 2) << c.dump();
  Ok(s, {{"cmd", "walk"}, {"x", 0}, {"y", 1}});
  Ok(s, {{"cmd", "advance"}, {"seconds", 3}});
  Ok(s, {{"cmd", "walk"}, {"release", true}});
  EXPECT_FALSE(shown());
  EXPECT_EQ(s.Quit(), 0);
}
