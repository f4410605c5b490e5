// A traffic car on a straight turns toward its next waypoint however its rotation was
// disturbed: turned by hand, or carried round by its parent, it turns back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineFramesTest.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace {

struct TrafficHeadingTest : EngineFramesTest {
  // How well the car faces the waypoint it drives to (1: straight at it), on the ground.
  static float Facing(TrafficCar* car) {
    const auto& pts = car->lane->Points();
    Vector3 d = pts[static_cast<size_t>(car->target)] - car->transform()->position();
    Vector3 f = car->transform()->forward();
    d.y = 0;
    f.y = 0;
    return Vector3::Dot(d.normalized(), f.normalized());
  }
};

}  // namespace

TEST_F(TrafficHeadingTest, ACarTurnedOffItsHeadingOnAStraightTurnsBack) {
  enum class Disturb { None, ByHand, ByParent };
  struct Case {
    const char* what;
    Disturb disturb;
  };
  const Case cases[] = {
      {"left alone it keeps facing its waypoint", Disturb::None},
      {"turned by hand to face east", Disturb::ByHand},
      {"its parent turned a quarter round", Disturb::ByParent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    // A lane north along x = 0, 600 m long: the car is on its straight throughout.
    GameObject* laneGo = GameObject::Create("Lane");
    for (int i = 0; i < 3; ++i)
      GameObject::Create("p", laneGo->transform())->transform()->SetPosition({0, 0, i * 300.0f});
    auto* lane = laneGo->AddComponent<TrafficLane>();
    GameObject* cars = GameObject::Create("Cars");
    auto* car = GameObject::Create("Car", cars->transform())->AddComponent<TrafficCar>();
    car->lane = lane;
    Run(5.0);  // up to speed, its heading settled step after step
    ASSERT_GT(Facing(car), 0.9999f);
    if (c.disturb == Disturb::ByHand) car->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    if (c.disturb == Disturb::ByParent) cars->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    if (c.disturb != Disturb::None) {
      ASSERT_LT(Facing(car), 0.5f) << "the disturbance turned it";
      // Each step turns it a quarter of the way from where it faces now toward its
      // waypoint: from the turned pose, not from the one it had before.
      const double from = Time::fixedTime();
      const float before = std::acos(std::clamp(Facing(car), -1.0f, 1.0f));
      while (Time::fixedTime() == from) Engine::Get().Frame(1.0 / 60);
      const int steps = static_cast<int>(std::lround((Time::fixedTime() - from) / Time::fixedDeltaTime()));
      ASSERT_GE(steps, 1);
      const float after = std::acos(std::clamp(Facing(car), -1.0f, 1.0f));
      EXPECT_NEAR(after / before, std::pow(0.75f, static_cast<float>(steps)), 0.03f);
    }
    // A quarter of the way round each step: well within a second it faces its waypoint.
    Run(1.0);
    EXPECT_GT(Facing(car), 0.999f);
    Run(1.0);
    EXPECT_GT(Facing(car), 0.9999f) << "and keeps facing it";
  }
}
