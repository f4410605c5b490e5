// The test driver on a street with a signal and traffic: it keeps its lane, never
// enters the stop zone while the light is red, waits behind a car ahead, and finds the
// scene and builds its path once.
#include <gtest/gtest.h>

#include "runtime/components/Minimap.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/vehicle/TestDriver.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;

namespace {

// A straight street north along x = 0, 260 m long, with its northbound lane 4 m right of
// the centre line and a signal whose stop point is at z = 150; the lit stop stands by
// the kerb at z = 230.
constexpr float kStopPoint = 150;
constexpr float kBusFront = 5.5f;  // the test bus's body reaches 5.5 m ahead of its origin

struct TestDriverRoadTest : test::VehicleTest {
  CarController* bus = nullptr;
  TrafficSignal* signal = nullptr;
  TrafficLane* lane = nullptr;
  GameObject* stop = nullptr;
  RouteDrawer* route = nullptr;

  void TearDown() override {
    TestDriver::SetEnabled(false);
    test::VehicleTest::TearDown();
  }
  static TrafficLane* Lane(const char* name, std::vector<float> zs) {
    GameObject* go = GameObject::Create(name);
    for (size_t i = 0; i < zs.size(); ++i) {
      GameObject* p = GameObject::Create("P" + std::to_string(i), go->transform());
      p->transform()->SetLocalPosition({4, 0.3f, zs[i]});
    }
    return go->AddComponent<TrafficLane>();
  }
  // `offset`: seconds into the light's 12 s green, 3 s yellow, 15 s red cycle at start.
  void Build(float offset) {
    test::MakeFlatGround();
    bus = test::MakeTestBus("Bus", {4, 0.1f, 0});
    CarController::RegisterPlayerVehicle(bus);
    signal = GameObject::Create("Signal")->AddComponent<TrafficSignal>();
    signal->offset = offset;
    lane = Lane("LaneIn", {-10, 70, kStopPoint});
    lane->signal = signal;
    lane->stopIndex = 2;
    Lane("LaneOut", {kStopPoint + 12, 260});
    RoadNode* prev = nullptr;
    for (int z = 0; z <= 260; z += 20) {
      GameObject* go = GameObject::Create("N" + std::to_string(z));
      go->transform()->SetLocalPosition({0, 0, static_cast<float>(z)});
      auto* n = go->AddComponent<RoadNode>();
      if (prev) n->links.push_back(prev);
      prev = n;
    }
    stop = GameObject::Create("Stop");
    stop->transform()->SetLocalPosition({8, 0, 230});
    route = GameObject::Create("Minimap")->AddComponent<RouteDrawer>();
    Steps(2);
    route->Restart(bus->transform(), stop->transform());
  }
  float front() const { return bus->transform()->position().z + kBusFront; }

  // A car standing in the lane 80 m ahead (its lane allows no speed), kept under
  // `group`; no light, so only the car holds the bus up.
  TrafficCar* StandingCarAhead(Transform* group = nullptr) {
    signal->working = false;
    TrafficLane* jam = Lane("Jam", {70, 80, 90});
    jam->speedLimit = 0;
    auto* car = GameObject::Create("Car", group)->AddComponent<TrafficCar>();
    car->lane = jam;
    car->target = 2;
    return car;
  }
  struct Follow {
    float closest = 1e9f;  // metres between the bus's front and the car's rear
    bool waited = false;   // stood still, waiting for traffic
  };
  // The driver on for 40 s behind `car`.
  Follow FollowFor40s(TrafficCar* car) {
    TestDriver::SetEnabled(true);
    Follow f;
    for (int i = 0; i < 50 * 40; ++i) {
      Steps(1);
      float rear = car->transform()->position().z - car->length / 2;
      f.closest = std::min(f.closest, rear - front());
      if (bus->speed() < 0.5f && std::string(TestDriver::reason()) == "traffic") f.waited = true;
    }
    return f;
  }
};

}  // namespace

TEST_F(TestDriverRoadTest, NeverEntersTheStopZoneOnRedAndDrivesOnWhenGreen) {
  struct Case {
    const char* phase;
    float offset;
  };
  const Case cases[] = {
      {"green that runs out before it gets there", 0},
      {"green for about as long as it needs", 4},
      {"yellow", 12.5f},
      {"red", 16},
      {"red about to turn green", 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    Engine::Get().Reset();
    Build(c.offset);
    TestDriver::SetEnabled(true);
    bool wasRed = false, frontBeforeLineAtRed = true;
    float worstLane = 0;
    int steps = 0;
    for (; steps < 50 * 120 && !TestDriver::arrived(); ++steps) {
      Steps(1);
      bool red = signal->CurrentLightType() == LightType::Red;
      if (red && !wasRed) frontBeforeLineAtRed = front() < kStopPoint;
      wasRed = red;
      if (red && frontBeforeLineAtRed) {
        ASSERT_LT(front(), kStopPoint) << "ran the red light at step " << steps;
      }
      if (bus->transform()->position().z > 20) worstLane = std::max(worstLane, std::fabs(bus->transform()->position().x - 4));
    }
    EXPECT_TRUE(TestDriver::arrived()) << "stuck at z " << bus->transform()->position().z << ", " << TestDriver::reason();
    EXPECT_LT(worstLane, 0.7f) << "keeps to the lane 4 m right of the centre line";
    TestDriver::SetEnabled(false);
  }
}

TEST_F(TestDriverRoadTest, WaitsBehindATrafficCarAndGoesOnWhenItHasGone) {
  Build(0);
  TrafficCar* car = StandingCarAhead();
  Follow f = FollowFor40s(car);
  EXPECT_TRUE(f.waited) << "it stands behind the car";
  EXPECT_GT(f.closest, 1.5f) << "and does not run into it";
  EXPECT_FALSE(TestDriver::arrived());
  car->gameObject()->SetActive(false);
  for (int i = 0; i < 50 * 60 && !TestDriver::arrived(); ++i) Steps(1);
  EXPECT_TRUE(TestDriver::arrived()) << "once the car has gone it drives on to the stop";
}

TEST_F(TestDriverRoadTest, WaitsBehindATrafficCarWhateverGroupItIsKeptUnder) {
  // The same standing car, kept under a group that shifts, turns or scales what is under
  // it (its lane still puts it 80 m up the street): the driver sees it wherever its
  // group's local coordinates put it, and waits behind it.
  struct Level {
    Vector3 position, euler, scale;
  };
  struct Case {
    const char* what;
    std::vector<Level> groups;  // outermost first
  };
  const Case cases[] = {
      {"shifted back down the street", {{{3, 0, -100}, {}, {1, 1, 1}}}},
      {"shifted under a shifted group", {{{-40, 0, 30}, {}, {1, 1, 1}}, {{0, 2, 55}, {}, {1, 1, 1}}}},
      {"turned a quarter round", {{{0, 0, 0}, {0, 90, 0}, {1, 1, 1}}}},
      {"scaled down by half", {{{0, 0, 0}, {}, {0.5f, 0.5f, 0.5f}}}},
      {"shifted under a turned group", {{{10, 0, 0}, {0, -90, 0}, {1, 1, 1}}, {{0, 0, 60}, {}, {1, 1, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Build(0);
    Transform* group = nullptr;
    for (const Level& l : c.groups) {
      group = GameObject::Create("Group", group)->transform();
      group->SetLocalPosition(l.position);
      group->SetLocalRotation(Quaternion::Euler(l.euler));
      group->SetLocalScale(l.scale);
    }
    TrafficCar* car = StandingCarAhead(group);
    Follow f = FollowFor40s(car);
    EXPECT_NEAR(car->transform()->position().z, 80, 0.01f) << "the car stands where its lane put it";
    EXPECT_TRUE(f.waited) << "it stands behind the car";
    EXPECT_GT(f.closest, 1.5f) << "and does not run into it";
    TestDriver::SetEnabled(false);
  }
}

TEST_F(TestDriverRoadTest, ScansTheSceneOnceAndBuildsItsPathOnceARoute) {
  Build(0);
  TestDriver::SetEnabled(true);
  Seconds(20);
  EXPECT_EQ(TestDriver::scans(), 1);
  int builds = TestDriver::builds();
  EXPECT_EQ(builds, 1) << "the minimap route refreshes every 0.5 s; the path only when the stop changes";
  // The next stop is lit: one new path.
  GameObject* next = GameObject::Create("NextStop");
  next->transform()->SetLocalPosition({8, 0, 250});
  route->Restart(bus->transform(), next->transform());
  Seconds(1);
  EXPECT_EQ(TestDriver::builds(), builds + 1);
  EXPECT_EQ(TestDriver::targetPath(), "NextStop");
  EXPECT_EQ(TestDriver::scans(), 1);
}
