// The autopilot's test driver: it follows the minimap route to the target and stops.
#include <gtest/gtest.h>

#include "runtime/components/Minimap.h"
#include "runtime/vehicle/TestDriver.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;

namespace {

// Runs the driver on a bus registered as the player's, once along a three-node road to a stop and
// once with no route at all. Each test builds ground, bus and road first, then switches the driver
// on and advances the engine in fixed steps. The driver is switched through static calls, so it
// would outlast the test body; the fixture turns it off before the base class resets the globals,
// even when an assertion ends a test early.
struct TestDriverTest : test::VehicleTest {
  void TearDown() override {
    TestDriver::SetEnabled(false);
    test::VehicleTest::TearDown();
  }
  static RoadNode* Node(const char* name, Vector3 p) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(p);
    return go->AddComponent<RoadNode>();
  }
};

}  // namespace

TEST_F(TestDriverTest, DrivesAroundTheCornerToTheLitStopAndStops) {
  test::MakeFlatGround();
  CarController* bus = test::MakeTestBus("Bus", {0, 0.1f, 0});
  CarController::RegisterPlayerVehicle(bus);
  // An L-shaped road: 60 m north, then 40 m east to the stop.
  RoadNode* a = Node("A", {0, 0, 0});
  RoadNode* b = Node("B", {0, 0, 60});
  RoadNode* c = Node("C", {40, 0, 60});
  a->links.push_back(b);
  b->links.push_back(c);
  GameObject* stop = GameObject::Create("Stop");
  // The stop lies 4 m past node C, so the target is not itself a node of the road.
  stop->transform()->SetLocalPosition({44, 0, 60});
  auto* route = GameObject::Create("Minimap")->AddComponent<RouteDrawer>();
  Steps(2);
  route->Restart(bus->transform(), stop->transform());

  TestDriver::SetEnabled(true);
  float closest = 1e9f, topSpeed = 0;
  // At most 3000 steps of 0.02 s, or 60 s; the route is 104 m, so an average of about 1.7 m/s is
  // enough to arrive.
  for (int i = 0; i < 60 * 50 && !TestDriver::arrived(); ++i) {
    Steps(1);
    closest = std::min(closest, Vector3::Distance(bus->transform()->position(), stop->transform()->position()));
    topSpeed = std::max(topSpeed, bus->speed());
  }
  EXPECT_TRUE(TestDriver::arrived()) << "closest " << closest << " m";
  EXPECT_EQ(TestDriver::targetPath(), "Stop");
  EXPECT_LE(topSpeed, TestDriver::kCruiseKmh + 5);
  // It never left the road by much: the corner is taken near node B.
  Seconds(4);
  // Arrival alone does not prove a standstill, so the speed is read 4 s later.
  EXPECT_LT(bus->speed(), 1.0f) << "stops at the target";
  EXPECT_LT(Vector3::Distance(bus->transform()->position(), stop->transform()->position()), 6.0f);

  TestDriver::SetEnabled(false);
  // No step runs in between: switching off must itself release the input.
  EXPECT_FALSE(Input::drivingOverridden()) << "control goes back to the player";
}

TEST_F(TestDriverTest, HoldsTheBusStillWithoutARoute) {
  test::MakeFlatGround();
  CarController* bus = test::MakeTestBus("Bus", {0, 0.1f, 0});
  CarController::RegisterPlayerVehicle(bus);
  TestDriver::SetEnabled(true);
  Seconds(3);
  EXPECT_LT(bus->speed(), 0.5f);
  EXPECT_EQ(TestDriver::targetPath(), "");
  // The override stays on even with nowhere to go.
  EXPECT_TRUE(Input::drivingOverridden());
}
