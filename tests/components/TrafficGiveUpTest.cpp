// Traffic cars that the player's bus blocks: they wait, and with a give-up time leave
// the road instead of waiting nose to nose for ever; a red light never makes them leave.
#include <gtest/gtest.h>

#include "EngineFramesTest.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace {

struct TrafficGiveUpTest : EngineFramesTest {
  // A straight lane north from the origin, 120 m long.
  TrafficLane* Lane() {
    GameObject* laneGo = GameObject::Create("Lane");
    for (int i = 0; i < 3; ++i) GameObject::Create("p", laneGo->transform())->transform()->SetPosition({0, 0, i * 60.0f});
    return laneGo->AddComponent<TrafficLane>();
  }
  TrafficCar* Car(TrafficLane* lane, float giveUp) {
    GameObject* go = GameObject::Create("Car");
    auto* car = go->AddComponent<TrafficCar>();
    car->lane = lane;
    car->giveUpSeconds = giveUp;
    // What the game's traffic cars yield to (content/prefabs/career/TrafficCar*.json).
    car->yieldTo = "Player";
    car->yieldToHalfLength = 6;
    car->yieldToHalfWidth = 2.5f;
    return car;
  }
  GameObject* Bus(Vector3 at) {
    GameObject* bus = GameObject::Create("Bus");
    bus->tag = "Player";
    bus->transform()->SetPosition(at);
    return bus;
  }
};

}  // namespace

TEST_F(TrafficGiveUpTest, CarBlockedByTheBusLeavesAfterItsGiveUpTime) {
  struct Case {
    float giveUp;
    bool goneAfter11s;
  };
  for (Case c : {Case{4, true}, Case{0, false}}) {
    SCOPED_TRACE(c.giveUp);
    Engine::Get().Reset();
    TrafficCar* car = Car(Lane(), c.giveUp);
    Bus({0, 0, 25});
    Run(5.0);
    ASSERT_TRUE(car->gameObject()->activeSelf());
    EXPECT_NEAR(car->speed, 0, 0.1) << "it waits behind the bus";
    EXPECT_LT(car->transform()->position().z, 25 - 6);
    EXPECT_GT(car->heldByBusSeconds(), 0);
    Run(6.0);
    EXPECT_EQ(!car->gameObject()->activeSelf(), c.goneAfter11s);
  }
}

TEST_F(TrafficGiveUpTest, WaitingAtARedLightOrMovingOnNeverCountsAsBlocked) {
  TrafficLane* lane = Lane();
  GameObject* light = GameObject::Create("Light");
  auto* sig = light->AddComponent<TrafficSignal>();
  sig->greenSeconds = 1;
  sig->yellowSeconds = 1;
  sig->redSeconds = 30;
  sig->offset = 2;  // red for the first 30 s
  lane->signal = sig;
  lane->stopIndex = 1;
  TrafficCar* car = Car(lane, 3);
  // The bus stands beside the lane, out of the car's way.
  Bus({6, 0, 40});
  Run(12.0);
  EXPECT_TRUE(car->gameObject()->activeSelf());
  EXPECT_NEAR(car->speed, 0, 0.1) << "held at the red light";
  EXPECT_EQ(car->heldByBusSeconds(), 0);
}

TEST_F(TrafficGiveUpTest, OnlyTheBusBeingTheNearestThingAheadCountsHoweverFarBoth) {
  // A car pulling away from rest is below walking pace for its first step: that step
  // counts as held by the bus exactly when the bus, however far up the lane, is nearer
  // than every car ahead (here a car parked far beyond any distance that slows it).
  struct Case {
    const char* what;
    float parkedZ;  // 0: no parked car
    bool counted;
  };
  const Case cases[] = {{"the bus alone, far up the lane", 0, true},
                        {"a car far ahead, the bus further still", 60, false},
                        {"the bus far ahead, a car further still", 110, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    TrafficCar* car = Car(Lane(), 0);
    if (c.parkedZ > 0) {
      GameObject* laneGo = GameObject::Create("ParkedLane");
      for (float z : {c.parkedZ, c.parkedZ + 50}) GameObject::Create("p", laneGo->transform())->transform()->SetPosition({0, 0, z});
      auto* parkedLane = laneGo->AddComponent<TrafficLane>();
      parkedLane->speedLimit = 0;
      Car(parkedLane, 0);
    }
    Bus({0, 0, 100});
    while (Time::fixedTime() < 0.02 - 1e-9) Engine::Get().Frame(1.0 / 60);
    ASSERT_LT(car->speed, 0.1f);
    EXPECT_EQ(car->heldByBusSeconds() > 0, c.counted);
  }
}

TEST_F(TrafficGiveUpTest, AtARedLineTheBusCountsOnlyWhenNearerThanTheLineAndEveryCar) {
  // A car stands at its red line; then the bus pulls in ahead of it (and perhaps a car
  // is put nearer still). Its standing counts as held by the bus exactly when the bus
  // is the nearest thing ahead.
  struct Case {
    const char* what;
    float busAhead;     // metres ahead of the standing car
    float parkedAhead;  // 0: no parked car
    bool counted;
  };
  const Case cases[] = {{"the bus beyond the line", 20, 0, false},
                        {"the bus between the car and the line", 10, 0, true},
                        {"the bus between, a car nearer still", 10, 8, false},
                        {"the bus between, a car beyond it", 10, 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    TrafficLane* lane = Lane();
    auto* sig = GameObject::Create("Light")->AddComponent<TrafficSignal>();
    sig->greenSeconds = 1;
    sig->yellowSeconds = 1;
    sig->redSeconds = 60;
    sig->offset = 2;  // red for the first minute
    lane->signal = sig;
    lane->stopIndex = 1;  // the line at z = 60
    TrafficCar* car = Car(lane, 0);
    Run(15.0);
    const float z = car->transform()->position().z;
    ASSERT_NEAR(car->speed, 0, 0.1) << "standing at the line";
    ASSERT_TRUE(car->stoppedAtSignal());
    ASSERT_GT(z, 60 - car->gap - 1.5f);
    ASSERT_LT(z, 60 - car->gap + 0.5f);
    EXPECT_EQ(car->heldByBusSeconds(), 0);
    Bus({0, 0, z + c.busAhead});
    if (c.parkedAhead > 0) {
      GameObject* laneGo = GameObject::Create("ParkedLane");
      for (float pz : {z + c.parkedAhead, z + c.parkedAhead + 50})
        GameObject::Create("p", laneGo->transform())->transform()->SetPosition({0, 0, pz});
      auto* parkedLane = laneGo->AddComponent<TrafficLane>();
      parkedLane->speedLimit = 0;
      Car(parkedLane, 0);
    }
    Run(1.0);
    EXPECT_NEAR(car->speed, 0, 0.1) << "still standing";
    EXPECT_EQ(car->heldByBusSeconds() > 0, c.counted);
  }
}
