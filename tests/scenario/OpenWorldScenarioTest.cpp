// The open-world town as the game loads it: its props run from the scene data (the lift
// steps four times and stops, the gate opens for the bus driving through it, the sweeper
// and fork-lift keep their rounds) and nothing in it logs an error.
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

}  // namespace

TEST(OpenWorldScenario, TownPropsRunFromTheSceneAndTheGateOpensForTheBus) {
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--scene", "3"});
  ASSERT_TRUE(s.running());
  json r = Ok(s, {{"cmd", "advance"}, {"seconds", 60}, {"until", json::array({"Parking/RotaryLift"})}});
  ASSERT_EQ(r["scene"]["index"], 3) << r.dump();
  const double start = r["time"].get<double>();

  // The bus starts in its own bay, facing the gate, whose arms are down.
  json v = Ok(s, {{"cmd", "vehicle"}});
  EXPECT_EQ(v["path"], "PlayerBus");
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
