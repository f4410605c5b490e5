// The test driver: follows a route closely and stops at its end.
#include <cmath>

#include "runtime/vehicle/AutopilotDriver.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

// A rounded rectangle, 120 m by 70 m, of right-hand bends; a bus at the origin heading
// +z is on its left straight.
std::vector<Vector3> Loop() {
  std::vector<Vector3> pts;
  const float w = 70, h = 120, r = 15;
  auto arc = [&](Vector3 c, float from, float to) {
    for (int i = 0; i <= 6; ++i) {
      float a = (from + (to - from) * float(i) / 6) * kDeg2Rad;
      pts.push_back(c + Vector3{std::cos(a) * r, 0, std::sin(a) * r});
    }
  };
  arc({r, 0, h - r}, 180, 90);  // turning right at the top of the left side
  arc({w - r, 0, h - r}, 90, 0);
  arc({w - r, 0, r}, 0, -90);
  arc({r, 0, r}, -90, -180);
  return pts;
}

// Once round from the origin and on up the left side to a stop 40 m from the start.
std::vector<Vector3> Lap() {
  std::vector<Vector3> pts = Loop();
  pts.insert(pts.begin(), Vector3{0, 0, 0});
  pts.push_back({0, 0, 40});
  return pts;
}

}  // namespace

TEST_F(VehicleTest, AutopilotDrivesTheLoopCloselyAndStopsAtTheEnd) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  car->SetSemiAutomaticGear(true);
  auto* pilot = car->gameObject()->AddComponent<AutopilotDriver>();
  std::vector<Vector3> route = Lap();
  pilot->SetRoute(route);
  EXPECT_TRUE(car->externalController);
  float worst = 0, top = 0;
  int steps = 0;
  for (; steps < 50 * 120 && !pilot->finished(); ++steps) {
    Steps(1);
    if (steps > 100) worst = std::max(worst, std::fabs(pilot->crossTrackError()));
    top = std::max(top, car->speed());
  }
  ASSERT_TRUE(pilot->finished()) << "progress " << pilot->progress() << " of the route";
  EXPECT_LT(steps * 0.02f, 60);  // about 370 m at up to 35 km/h
  EXPECT_LT(worst, 2.5f);         // stays on a bus-wide lane
  EXPECT_GT(top, 25);
  EXPECT_LE(top, pilot->cruiseSpeed + 3);
  Vector3 end = route.back();
  EXPECT_LT(Vector3::Distance(car->transform()->position(), end), pilot->arriveRadius + 1.5f);
  EXPECT_LT(car->speed(), 0.5f);
  // Switched off, the bus is the player's again.
  pilot->SetEnabled(false);
  EXPECT_FALSE(car->externalController);
}

TEST_F(VehicleTest, AutopilotLoopsWithoutStopping) {
  MakeFlatGround();
  CarController* car = MakeTestBus("Bus", {0, 0, 20});  // on the left straight
  auto* pilot = car->gameObject()->AddComponent<AutopilotDriver>();
  pilot->SetRoute(Loop(), true);
  float worst = 0;
  for (int i = 0; i < 50 * 90; ++i) {
    Steps(1);
    if (i > 100) worst = std::max(worst, std::fabs(pilot->crossTrackError()));
  }
  EXPECT_GE(pilot->lapsCompleted(), 1);
  EXPECT_LE(pilot->lapsCompleted(), 3);  // about 340 m a lap at up to 35 km/h
  EXPECT_NEAR(pilot->routeLength(), 2 * (120 - 30) + 2 * (70 - 30) + 2 * kPi * 15, 1.0f);
  EXPECT_LT(worst, 2.5f);
  EXPECT_FALSE(pilot->finished());
  EXPECT_GT(car->speed(), 10);
}
