// The town's moving props: the rotary lift's few steps, the barrier gate's reversal,
// the sweeper's and the fork-lift's stops, the Ferris wheel's level cabins and the
// drifting objects' bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/openworld/FerrisWheel.h"
#include "game/openworld/ForkLiftDelay.h"
#include "game/openworld/GateController.h"
#include "game/openworld/LiftParking.h"
#include "game/openworld/RandomMovement.h"
#include "game/openworld/Sweaper.h"
#include "game/openworld/VLift.h"
#include "runtime/components/Animator.h"
#include "runtime/components/PathMover.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/physics/BoxCollider.h"

using namespace bw;

namespace {

constexpr double kDt = 0.02;

struct PropsTest : ::testing::Test {
  void SetUp() override {
    ResetGlobals();
    Random::InitState(20270105);
  }
  void TearDown() override { ResetGlobals(); }
  static void Step() { Engine::Get().Frame(kDt); }
  static double Now() { return Time::time(); }
  // Runs frames for `seconds`, calling `each` after every frame.
  template <class F>
  static void Run(double seconds, F each) {
    for (int k = 0, n = static_cast<int>(std::lround(seconds / kDt)); k < n; ++k) {
      Step();
      each();
    }
  }
  static void Run(double seconds) {
    Run(seconds, [] {});
  }
};

// A rotary lift of `n` platforms, each a LiftParking with its own animator.
VLift* MakeLift(int n, std::vector<LiftParking*>* platforms) {
  GameObject* lift = GameObject::Create("Lift");
  for (int k = 0; k < n; ++k) {
    GameObject* p = GameObject::Create("Platform" + std::to_string(k), lift->transform());
    p->AddComponent<Animator>();
    platforms->push_back(p->AddComponent<LiftParking>());
  }
  return lift->AddComponent<VLift>();
}

// The angle of a rotation from identity, degrees.
float TurnDegrees(const Quaternion& q) { return 2 * std::acos(std::min(1.0f, std::fabs(q.w))) * 180 / kPi; }

// The angle between an object's up and the world's up, degrees.
float TiltDegrees(const Transform* t) {
  Vector3 up = t->up();
  return std::acos(std::min(1.0f, std::max(-1.0f, up.y))) * 180 / kPi;
}

// A mover on a square loop of `legs` waypoints 10 m apart, at 5 m/s (2 s a leg).
PathMover* MakeLoopMover(const std::string& name) {
  GameObject* g = GameObject::Create(name);
  auto* m = g->AddComponent<PathMover>();
  m->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  m->speed = 5;
  m->loopType = PathMover::LoopType::Loop;
  m->onStart = true;
  return m;
}

// Pause spans of a mover over `seconds`: (start, length) in game seconds.
template <class F>
std::vector<std::pair<double, double>> PauseSpans(PathMover* m, double seconds, F each) {
  std::vector<std::pair<double, double>> spans;
  double since = m->isPaused() ? 0 : -1;
  for (int k = 0, n = static_cast<int>(std::lround(seconds / kDt)); k < n; ++k) {
    PropsTest::Step();
    each();
    if (m->isPaused() && since < 0) since = PropsTest::Now() - kDt;
    if (!m->isPaused() && since >= 0) {
      spans.push_back({since, PropsTest::Now() - kDt - since});
      since = -1;
    }
  }
  return spans;
}

}  // namespace

TEST_F(PropsTest, LiftSpreadsItsPlatformsThenStepsHalfTheirNumberOfTimesSevenSecondsApart) {
  struct Case {
    int platforms;
    std::vector<double> stepTimes;  // game seconds of each step
  };
  const std::vector<Case> cases = {
      {8, {1, 8, 15, 22}},
      {1, {}},
      {3, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platforms);
    ResetGlobals();
    std::vector<LiftParking*> pl;
    VLift* lift = MakeLift(c.platforms, &pl);
    Step();
    ASSERT_EQ(lift->pl.size(), static_cast<size_t>(c.platforms));
    EXPECT_FLOAT_EQ(lift->offset, 1.0f / c.platforms);
    for (int k = 0; k < c.platforms; ++k) {
      EXPECT_FLOAT_EQ(pl[k]->target, static_cast<float>(k) / c.platforms);
      EXPECT_NEAR(pl[k]->blend(), static_cast<float>(k) / c.platforms, 1e-6);
    }
    const double t0 = Now() - kDt;  // the lift's first frame
    std::vector<double> steps;
    float lastTyme = pl[0]->tyme;
    float firstBlend = pl[0]->blend();
    bool firstMoved = false;
    Run(80, [&] {
      if (pl[0]->tyme != lastTyme) {
        steps.push_back(pl[0]->tyme - t0);
        lastTyme = pl[0]->tyme;
      }
      firstMoved |= pl[0]->blend() != firstBlend;
    });
    ASSERT_EQ(steps.size(), c.stepTimes.size());
    for (size_t s = 0; s < steps.size(); ++s) EXPECT_NEAR(steps[s], c.stepTimes[s], kDt * 1.5) << "step " << s;
    EXPECT_EQ(lift->stepsDone(), static_cast<int>(c.stepTimes.size()));
    EXPECT_EQ(firstMoved, !c.stepTimes.empty());
    // 30 s after the last step every platform stands its steps further round, wrapped.
    for (int k = 0; k < c.platforms; ++k) {
      float want = std::fmod(static_cast<float>(k + static_cast<int>(c.stepTimes.size())) / c.platforms, 1.0f);
      EXPECT_NEAR(pl[k]->blend(), want, 1e-4) << "platform " << k;
      EXPECT_GE(pl[k]->target, 0.0f);
      EXPECT_LT(pl[k]->target, 1.0f);
    }
  }
}

TEST_F(PropsTest, LiftPlatformEasesOverThirtySecondsAndWrapsPastTheTop) {
  EXPECT_FLOAT_EQ(LiftParking::Progress(0), 0);
  EXPECT_FLOAT_EQ(LiftParking::Progress(15), 0.5f);
  EXPECT_FLOAT_EQ(LiftParking::Progress(30), 1);
  EXPECT_FLOAT_EQ(LiftParking::Progress(45), 1);
  EXPECT_FLOAT_EQ(LiftParking::Progress(-5), 0);

  GameObject* g = GameObject::Create("Platform");
  g->AddComponent<Animator>();
  auto* p = g->AddComponent<LiftParking>();
  Step();
  p->SetBlend(0.875f);
  p->target = 1.0f;
  p->tyme = static_cast<float>(Now());
  bool wrapped = false;
  float highest = 0;
  Run(31, [&] {
    if (!wrapped) highest = std::max(highest, p->blend());
    if (!wrapped && p->blend() == 0) wrapped = true;
  });
  EXPECT_TRUE(wrapped);
  EXPECT_GT(highest, 0.99f);
  EXPECT_FLOAT_EQ(p->target, 0);
  EXPECT_FLOAT_EQ(p->blend(), 0);
}

TEST_F(PropsTest, GateOpensForThePlayerAndALeaveWhileOpeningReversesFromWhereTheArmsAre) {
  GameObject* gate = GameObject::Create("Gate");
  GameObject* a1 = GameObject::Create("Arm1", gate->transform());
  GameObject* a2 = GameObject::Create("Arm2", gate->transform());
  auto* gc = gate->AddComponent<GateController>();
  gc->barrier1 = a1;
  gc->barrier2 = a2;
  GameObject* bus = GameObject::Create("Bus");
  bus->tag = "Player";
  auto* busCol = bus->AddComponent<BoxCollider>();
  GameObject* car = GameObject::Create("Car");
  auto* carCol = car->AddComponent<BoxCollider>();
  Step();

  // Anyone else is ignored.
  gc->OnTriggerEnter(carCol);
  Run(0.4);
  EXPECT_FLOAT_EQ(TurnDegrees(a1->transform()->localRotation()), 0);

  // A full opening: -90 degrees about z in 0.6 s, fast at first (cubic ease-out).
  gc->OnTriggerEnter(busCol);
  Run(0.1);
  EXPECT_GT(TurnDegrees(a1->transform()->localRotation()), 30);
  Run(0.6);
  EXPECT_NEAR(TurnDegrees(a1->transform()->localRotation()), 90, 0.01);
  EXPECT_NEAR(a1->transform()->up().x, 1, 1e-4);  // -90 about z turns up to +x
  EXPECT_NEAR(TurnDegrees(a2->transform()->localRotation()), 90, 0.01);
  // Closing eases in (cubic): a third of the way through it has barely moved.
  gc->OnTriggerExit(busCol);
  Run(0.2);
  EXPECT_GT(TurnDegrees(a1->transform()->localRotation()), 80);
  Run(0.5);
  EXPECT_NEAR(TurnDegrees(a1->transform()->localRotation()), 0, 0.01);

  // Entering, then leaving a fifth of a second later: the arms stop opening at once and
  // come down from there, never higher than they were.
  gc->OnTriggerEnter(busCol);
  Run(0.2);
  const float reached = TurnDegrees(a1->transform()->localRotation());
  ASSERT_GT(reached, 20);
  ASSERT_LT(reached, 85);
  const TweenHandle opening = gc->t1;
  gc->OnTriggerExit(busCol);
  EXPECT_FALSE(Tween::IsActive(opening));  // stopped, not left to fight the closing swing
  float previous = reached;
  bool monotone = true;
  Run(0.64, [&] {
    float now = TurnDegrees(a1->transform()->localRotation());
    monotone &= now <= previous + 1e-3f;
    previous = now;
  });
  EXPECT_TRUE(monotone);
  EXPECT_NEAR(TurnDegrees(a1->transform()->localRotation()), 0, 0.01);
  EXPECT_NEAR(TurnDegrees(a2->transform()->localRotation()), 0, 0.01);
  EXPECT_FALSE(Tween::IsActive(gc->t1));
}

TEST_F(PropsTest, SweeperWaitsExactlySixSecondsAtWhicheverWaypointCallsIt) {
  PathMover* m = MakeLoopMover("Sweeper");
  auto* anim = m->gameObject()->AddComponent<Animator>();
  m->gameObject()->AddComponent<Sweaper>();
  // Waypoints 1 and 3 stop it (scene data: the waypoint events name the sweeper).
  for (int w : {1, 3}) {
    WaypointEvent e;
    e.index = w;
    e.onReached.bindings.push_back({"Sweaper", "Pause", "Sweeper", nullptr, false});
    m->events.push_back(e);
  }
  bool walkWhilePaused = false, stillWhileMoving = false;
  bool started = false;
  auto spans = PauseSpans(m, 40, [&] {
    if (!started) {
      started = true;
      EXPECT_TRUE(anim->GetBool("walk"));
    }
    walkWhilePaused |= m->isPaused() && anim->GetBool("walk");
    stillWhileMoving |= !m->isPaused() && !anim->GetBool("walk");
  });
  // Legs of 2 s: at 2 s (waypoint 1) for 6, at 12 s (waypoint 3) for 6, at 22 s, 32 s.
  ASSERT_EQ(spans.size(), 4u);
  const double starts[] = {2, 12, 22, 32};
  for (size_t s = 0; s < spans.size(); ++s) {
    EXPECT_NEAR(spans[s].first, starts[s], kDt * 1.5) << "stop " << s;
    EXPECT_NEAR(spans[s].second, Sweaper::kPauseSeconds, kDt * 1.01) << "stop " << s;
  }
  EXPECT_FALSE(walkWhilePaused);
  EXPECT_FALSE(stillWhileMoving);
}

TEST_F(PropsTest, ForkLiftPausesThreeSecondsAtWaypointOneOnly) {
  PathMover* m = MakeLoopMover("ForkLift");
  m->gameObject()->AddComponent<ForkLiftDelay>();
  // Every waypoint reports itself, as the scene wires it.
  for (int w = 0; w < 4; ++w) {
    WaypointEvent e;
    e.index = w;
    e.onReached.bindings.push_back({"ForkLiftDelay", "DelayAtWaypoint", "ForkLift", w, true});
    m->events.push_back(e);
  }
  std::vector<Vector3> pausedAt;
  bool was = false;
  auto spans = PauseSpans(m, 22, [&] {
    if (m->isPaused() && !was) pausedAt.push_back(m->transform()->position());
    was = m->isPaused();
  });
  // A lap is 8 s of driving plus 3 s at waypoint 1: stops at 2 s and 13 s.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(spans[0].first, 2, kDt * 1.5);
  EXPECT_NEAR(spans[1].first, 13, kDt * 1.5);
  for (auto& s : spans) EXPECT_NEAR(s.second, ForkLiftDelay::kDelaySeconds, kDt * 1.01);
  for (const Vector3& p : pausedAt) EXPECT_LT((p - Vector3{10, 0, 0}).magnitude(), 1e-3f);
}

TEST_F(PropsTest, FerrisWheelTurnsAtItsSpeedAndLevelsOneCabinAFrameWithinADegree) {
  GameObject* ride = GameObject::Create("Ferris");
  GameObject* wheel = GameObject::Create("Wheel", ride->transform());
  auto* fw = ride->AddComponent<FerrisWheel>();
  fw->wheel = wheel;
  fw->speed = 12;
  const int n = 8;
  for (int k = 0; k < n; ++k) {
    float a = k * 2 * kPi / n;
    GameObject* c = GameObject::Create("Cabin" + std::to_string(k), wheel->transform());
    c->transform()->SetLocalPosition({12 * std::cos(a), 12 * std::sin(a), 0});
    fw->cabins.emplace_back(c);
  }
  // Each cabin drifts with the wheel for at most n frames before its turn comes again.
  const float drift = static_cast<float>(n * fw->speed * kDt);
  float worstLevelled = 0, worstAny = 0;
  int frames = 0;
  Run(60, [&] {
    int levelled = (frames++) % n;
    EXPECT_EQ(fw->i, (levelled + 1) % n);
    worstLevelled = std::max(worstLevelled, TiltDegrees(fw->cabins[levelled]->transform()));
    if (frames > n)
      for (auto& c : fw->cabins) worstAny = std::max(worstAny, TiltDegrees(c->transform()));
  });
  EXPECT_LE(worstLevelled, 1.0f + 1e-3f);
  EXPECT_LE(worstAny, 1.0f + drift + 1e-3f);
  // 60 s at 12 degrees a second: two full turns, back where it started.
  EXPECT_NEAR(TurnDegrees(wheel->transform()->localRotation()), 0, 0.5);
  Run(7.5);  // a quarter turn more
  EXPECT_NEAR(TurnDegrees(wheel->transform()->localRotation()), 90, 0.5);
  EXPECT_NEAR(wheel->transform()->right().y, 1, 1e-3);  // about +z, anticlockwise from the front
}

TEST_F(PropsTest, DriftingObjectsWanderButStayWithinTheirRadius) {
  struct Case {
    float radius, interval;
  };
  for (Case c : {Case{5, 8}, Case{2, 0.5f}, Case{12, 3}}) {
    SCOPED_TRACE(c.radius);
    ResetGlobals();
    GameObject* g = GameObject::Create("Balloon");
    const Vector3 start{40, 18, -25};
    g->transform()->SetPosition(start);
    auto* rm = g->AddComponent<RandomMovement>();
    rm->radius = c.radius;
    rm->changeInterval = c.interval;
    Step();
    EXPECT_EQ(rm->centerPoint, start);
    float farthest = 0, farthestTarget = 0;
    int goals = 0;
    Vector3 goal = rm->targetPosition;
    Run(120, [&] {
      farthest = std::max(farthest, (g->transform()->position() - start).magnitude());
      farthestTarget = std::max(farthestTarget, (rm->targetPosition - start).magnitude());
      if (rm->targetPosition != goal) {
        ++goals;
        goal = rm->targetPosition;
      }
    });
    EXPECT_LE(farthestTarget, c.radius + 1e-4f);
    EXPECT_LE(farthest, c.radius + 1e-4f);
    EXPECT_GT(farthest, 0.3f * c.radius);  // it does wander
    EXPECT_NEAR(goals, 120 / c.interval, 1.5);
  }
}
