// Traffic cars keep their distance to the nearest car ahead of them on their heading
// line, whatever else is about: cars beside the line, behind, or further ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFramesTest.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"

using namespace bw;

namespace {

struct TrafficSpacingTest : EngineFramesTest {
  // A straight lane north at x, from z0 to z0 + 300 m; speed 0 makes parked cars.
  TrafficLane* Lane(float x, float z0, float speedLimit) {
    GameObject* laneGo = GameObject::Create("Lane");
    for (int i = 0; i < 3; ++i)
      GameObject::Create("p", laneGo->transform())->transform()->SetPosition({x, 0, z0 + i * 150.0f});
    auto* lane = laneGo->AddComponent<TrafficLane>();
    lane->speedLimit = speedLimit;
    return lane;
  }
  TrafficCar* Car(TrafficLane* lane, const std::string& name) {
    auto* car = GameObject::Create(name)->AddComponent<TrafficCar>();
    car->lane = lane;
    return car;
  }
};

}  // namespace

TEST_F(TrafficSpacingTest, CarStopsBehindTheNearestCarOnItsHeadingLine) {
  // The follower starts at the origin heading north at 9 m/s; parked cars stand where
  // the case puts them (x to the side, z ahead). It stops `gap` metres short of the
  // tail (z - length) of the nearest one that is ahead and less than 2 m to the side.
  struct Parked {
    float x, z;
  };
  struct Case {
    const char* what;
    std::vector<Parked> parked;
    float stopTailZ;  // 0: drives on past z = 100
  };
  const Case cases[] = {
      {"one car ahead in the lane", {{0, 60}}, 60},
      {"just inside the lane's width", {{1.9f, 60}}, 60},
      {"just beside the lane", {{2.1f, 60}}, 0},
      {"the nearest of several ahead", {{0, 90}, {0.5f, 50}, {-1, 70}}, 50},
      {"cars beside and behind do not count", {{3, 30}, {-3, 40}, {0, -20}, {2.5f, 15}, {0, 80}}, 80},
      // More cars than one batch of four, with the nearest last.
      {"the nearest among many",
       {{0, 140}, {3, 20}, {-3, 25}, {0, 130}, {4, 35}, {0, 120}, {-2.5f, 45}, {0.3f, 55}},
       55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    TrafficCar* follower = Car(Lane(0, 0, 9), "Follower");
    std::vector<TrafficCar*> parked;
    for (size_t i = 0; i < c.parked.size(); ++i)
      parked.push_back(Car(Lane(c.parked[i].x, c.parked[i].z, 0), "Parked" + std::to_string(i)));
    Run(20.0);
    float z = follower->transform()->position().z;
    if (c.stopTailZ > 0) {
      EXPECT_NEAR(follower->speed, 0, 0.1) << "held behind the car ahead";
      float tail = c.stopTailZ - parked[0]->length;
      EXPECT_LT(z, tail - follower->gap + 0.5f);
      EXPECT_GT(z, tail - follower->gap - 1.5f);
    } else {
      EXPECT_GT(z, 100) << "nothing in its way";
    }
    for (size_t i = 0; i < parked.size(); ++i) {
      EXPECT_EQ(parked[i]->transform()->position().z, c.parked[i].z) << "parked cars stay put";
    }
  }
}

TEST_F(TrafficSpacingTest, CarsOnOneLaneFollowEachOtherWithoutClosingTheGap) {
  // Five cars on one lane, the leader slowed by a parked car: none may close in on the
  // one ahead of it to less than its gap, on any step.
  TrafficLane* lane = Lane(0, 0, 9);
  std::vector<TrafficCar*> cars;
  for (int i = 0; i < 5; ++i) {
    cars.push_back(Car(lane, "Car" + std::to_string(i)));
    Run(4.0);  // each starts at the lane's start once the one before is well away
  }
  Car(Lane(0, 250, 0), "Parked");
  float closest = 1e9f;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    Engine::Get().Frame(1.0 / 60);
    for (size_t i = 1; i < cars.size(); ++i) {
      float ahead = cars[i - 1]->transform()->position().z - cars[i]->transform()->position().z;
      closest = std::min(closest, ahead - cars[i - 1]->length);
    }
  }
  EXPECT_GT(closest, cars[1]->gap - 0.5f);
  for (TrafficCar* car : cars) EXPECT_NEAR(car->speed, 0, 0.1) << "the queue stands";
  EXPECT_LT(cars[0]->transform()->position().z, 250 - cars[0]->length - cars[0]->gap + 0.5f);
}

TEST_F(TrafficSpacingTest, AfterTurningOntoTheNextLaneItStopsBehindTheCarOnIt) {
  // The follower drives 60 m east, takes the next lane at the corner and must stop
  // behind a car parked on that lane, whichever way the lane leaves the corner.
  struct Case {
    const char* what;
    Vector3 dir;  // the next lane's heading
  };
  const Case cases[] = {{"on to the north", {0, 0, 1}}, {"straight on east", {1, 0, 0}},
                        {"on to the south-west", {-0.6f, 0, -0.8f}}, {"on to the north-east", {0.6f, 0, 0.8f}}};
  const Vector3 corner{60, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    auto lane = [](std::vector<Vector3> pts, float limit) {
      GameObject* go = GameObject::Create("Lane");
      for (Vector3 p : pts) GameObject::Create("p", go->transform())->transform()->SetPosition(p);
      auto* l = go->AddComponent<TrafficLane>();
      l->speedLimit = limit;
      return l;
    };
    TrafficLane* first = lane({{0, 0, 0}, corner}, 9);
    TrafficLane* next = lane({corner, corner + c.dir * 100, corner + c.dir * 200}, 9);
    first->next.push_back(next);
    TrafficCar* follower = Car(first, "Follower");
    TrafficCar* parked = Car(lane({corner + c.dir * 40, corner + c.dir * 300}, 0), "Parked");
    Run(25.0);
    EXPECT_EQ(follower->lane.get(), next);
    EXPECT_NEAR(follower->speed, 0, 0.1) << "held behind the parked car";
    float along = Vector3::Dot(follower->transform()->position() - corner, c.dir);
    float tail = 40 - parked->length;
    EXPECT_LT(along, tail - follower->gap + 0.5f);
    EXPECT_GT(along, tail - follower->gap - 1.5f);
  }
}
