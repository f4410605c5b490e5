// Animator motions, path following and tweens under game and real time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EngineFramesTest.h"
#include "runtime/components/Animator.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/components/Timeline.h"
#include "runtime/components/PathMover.h"
#include "runtime/components/Tween.h"
#include "runtime/core/Engine.h"

using namespace bw;

namespace {
struct MotionTest : EngineFramesTest {};

// A road node named `name` at `p`, under the road network `net`.
RoadNode* MakeNode(GameObject* net, const char* name, Vector3 p) {
  GameObject* g = GameObject::Create(name, net->transform());
  g->transform()->SetPosition(p);
  return g->AddComponent<RoadNode>();
}
}  // namespace

TEST_F(MotionTest, DoorSwingsOpenOnBoolAndBack) {
  GameObject* bus = GameObject::Create("Bus");
  GameObject* door = GameObject::Create("Door", bus->transform());
  auto* anim = bus->AddComponent<Animator>();
  AnimatorMotion m;
  m.parameter = "open";
  m.target = door;
  m.on = {0, 90, 0};
  m.duration = 0.5f;
  anim->motions.push_back(m);
  anim->SetBool("open", true);
  Run(0.25);
  float mid = door->transform()->localEulerAngles().y;
  EXPECT_GT(mid, 30);
  EXPECT_LT(mid, 60);
  Run(0.5);
  EXPECT_NEAR(door->transform()->localEulerAngles().y, 90, 0.5);
  anim->SetBool("open", false);
  Run(0.6);
  EXPECT_NEAR(door->transform()->localEulerAngles().y, 0, 0.5);
}

TEST_F(MotionTest, ATurnHeldOnFollowsItsAnglesAndHoldsAgainstOtherWriters) {
  // A motion held fully on sets the same angles frame after frame: its rotation is that
  // of the angles it has now, however they were changed, and is written every frame.
  GameObject* warden = GameObject::Create("Warden");
  GameObject* arm = GameObject::Create("Arm", warden->transform());
  auto* anim = warden->AddComponent<Animator>();
  AnimatorMotion m;
  m.parameter = "idle";
  m.value = 0;
  m.target = arm;
  m.off = m.on = {-45, 0, 0};
  anim->motions.push_back(m);
  anim->SetInteger("idle", 0);
  Run(0.5);
  EXPECT_EQ(arm->transform()->localRotation(), Quaternion::Euler({-45, 0, 0}));
  arm->transform()->SetLocalRotation(Quaternion::Euler({0, 30, 0}));  // another writer
  Run(1.0 / 60);
  EXPECT_EQ(arm->transform()->localRotation(), Quaternion::Euler({-45, 0, 0}));
  anim->motions[0].on = {-45, 20, 0};  // new angles while on
  Run(1.0 / 60);
  EXPECT_EQ(arm->transform()->localRotation(), Quaternion::Euler({-45, 20, 0}));
  anim->motions[0].off = anim->motions[0].on = {10, 0, 5};
  Run(1.0 / 60);
  EXPECT_EQ(arm->transform()->localRotation(), Quaternion::Euler({10, 0, 5}));
}

TEST_F(MotionTest, IntegerStatesShareATargetAndTriggersPulse) {
  GameObject* go = GameObject::Create("Pump");
  auto* anim = go->AddComponent<Animator>();
  for (int s : {1, 2}) {
    AnimatorMotion m;
    m.parameter = "fill";
    m.value = s;
    m.property = "localPosition";
    m.on = {0, static_cast<float>(s), 0};
    m.duration = 0.1f;
    anim->motions.push_back(m);
  }
  anim->SetInteger("fill", 2);
  Run(0.5);
  EXPECT_NEAR(go->transform()->localPosition().y, 2, 1e-3);
  EXPECT_EQ(anim->GetInteger("fill"), 2);

  anim->motions.clear();
  AnimatorMotion kick;
  kick.parameter = "change";
  kick.property = "localScale";
  kick.off = {1, 1, 1};
  kick.on = {2, 2, 2};
  kick.duration = 0.1f;
  anim->motions.push_back(kick);
  anim->SetTrigger("change");
  Run(0.15);
  EXPECT_FALSE(anim->IsTriggerSet("change"));  // consumed at the top of the pulse
  Run(0.3);
  EXPECT_NEAR(go->transform()->localScale().x, 1, 1e-3);
}

TEST_F(MotionTest, ParametersOfTheSameLengthStayApart) {
  GameObject* go = GameObject::Create("Panel");
  auto* anim = go->AddComponent<Animator>();
  anim->SetBool("open", true);
  anim->SetInteger("shut", 3);
  anim->SetFloat("fade", 0.25f);
  anim->SetTrigger("kick");
  EXPECT_TRUE(anim->GetBool("open"));
  EXPECT_EQ(anim->GetInteger("shut"), 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("fade"), 0.25f);
  EXPECT_TRUE(anim->IsTriggerSet("kick"));
  EXPECT_FALSE(anim->IsTriggerSet("open"));  // a bool is no trigger
  EXPECT_FALSE(anim->GetBool("none"));
  EXPECT_EQ(anim->GetInteger("nothing"), 0);
  anim->SetBool("open", false);
  anim->ResetTrigger("kick");
  EXPECT_FALSE(anim->GetBool("open"));
  EXPECT_FALSE(anim->IsTriggerSet("kick"));
  EXPECT_EQ(anim->GetInteger("shut"), 3);
  // Changing a parameter's type keeps one entry under its name.
  anim->SetInteger("open", 2);
  EXPECT_EQ(anim->GetInteger("open"), 2);
  EXPECT_TRUE(anim->GetBool("open"));
}

TEST_F(MotionTest, BobSwingsAroundTheStartAndRestsExactlyOnIt) {
  GameObject* walker = GameObject::Create("Walker");
  GameObject* body = GameObject::Create("Body", walker->transform());
  body->transform()->SetLocalPosition({0.5f, 1.25f, -2});
  auto* anim = walker->AddComponent<Animator>();
  AnimatorMotion m;
  m.parameter = "state";
  m.target = body;
  m.property = "bob";
  m.on = {3.2f, 0.035f, 0};
  m.duration = 0.2f;
  anim->motions.push_back(m);
  const Vector3 start = body->transform()->localPosition();
  Run(0.5);
  EXPECT_EQ(body->transform()->localPosition(), start);  // parameter unset: at rest
  anim->SetInteger("state", 1);
  float low = start.y, high = start.y;
  for (int i = 0; i < 60; ++i) {
    Run(1.0 / 60);
    low = std::min(low, body->transform()->localPosition().y);
    high = std::max(high, body->transform()->localPosition().y);
  }
  EXPECT_NEAR(high - start.y, 0.035f, 0.005f);
  EXPECT_NEAR(start.y - low, 0.035f, 0.005f);
  anim->SetInteger("state", 0);
  Run(0.3);
  EXPECT_EQ(body->transform()->localPosition(), start);
  // At rest it holds the start position against other writers.
  body->transform()->SetLocalPosition({9, 9, 9});
  Run(1.0 / 60);
  EXPECT_EQ(body->transform()->localPosition(), start);
}

TEST_F(MotionTest, PathMoverReportsWaypointsPausesAndEnds) {
  GameObject* walker = GameObject::Create("Walker");
  auto* mover = walker->AddComponent<PathMover>();
  mover->speed = 10;
  mover->orientToPath = false;
  mover->SetPath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  std::vector<int> reached;
  int ends = 0;
  mover->waypointReached.Subscribe([&](int i) {
    reached.push_back(i);
    if (i == 1) mover->Pause(2);
  });
  mover->movementEnd.Subscribe([&] { ++ends; });
  mover->StartMove();
  Run(1.2);
  EXPECT_EQ(reached, (std::vector<int>{0, 1}));
  EXPECT_TRUE(mover->isPaused());
  EXPECT_NEAR(walker->transform()->position().x, 10, 1e-3);
  Run(2.0);
  EXPECT_FALSE(mover->isPaused());
  Run(1.0);
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(mover->isMoving());
  Vector3 end = walker->transform()->position();
  EXPECT_NEAR(end.z, 10, 1e-3);
}

TEST_F(MotionTest, PathMoverWalksToThePathFirstWhenAsked) {
  GameObject* walker = GameObject::Create("Walker");
  walker->transform()->SetPosition({-5, 0, 0});
  auto* mover = walker->AddComponent<PathMover>();
  mover->speed = 5;
  mover->moveToPath = true;
  mover->SetPath({{0, 0, 0}, {5, 0, 0}});
  mover->StartMove();
  EXPECT_NEAR(walker->transform()->position().x, -5, 1e-3);
  Run(0.5);
  EXPECT_NEAR(walker->transform()->position().x, -2.5, 0.1);
}

TEST_F(MotionTest, TweensHonourTimeScaleAndEndWithTheirTarget) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  int done = 0;
  Tween::Options game;
  game.ease = Ease::Linear;
  game.onComplete = [&] { ++done; };
  Tween::Options real = game;
  real.realtime = true;
  Tween::MoveLocal(a->transform(), {10, 0, 0}, 1, game);
  Tween::MoveLocal(b->transform(), {10, 0, 0}, 1, real);
  Time::SetTimeScale(0);
  Run(1.1);
  EXPECT_NEAR(a->transform()->localPosition().x, 0, 1e-3);
  EXPECT_NEAR(b->transform()->localPosition().x, 10, 1e-3);
  EXPECT_EQ(done, 1);
  Object::Destroy(a);
  Time::SetTimeScale(1);
  Run(1.1);
  EXPECT_EQ(done, 1);  // the destroyed target's tween ended quietly
  EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(MotionTest, BlenderFollowsTheLiveVirtualCameraOfHighestPriority) {
  GameObject* rig = GameObject::Create("Rig");
  GameObject* cam = GameObject::Create("Cam", rig->transform());
  auto* brain = cam->AddComponent<CameraBrain>();
  brain->blendTime = 0.5f;
  GameObject* a = GameObject::Create("StopCam");
  a->transform()->SetPosition({10, 5, 0});
  a->AddComponent<VirtualCamera>()->priority = 10;
  GameObject* b = GameObject::Create("ActCam");
  b->transform()->SetPosition({-10, 5, 0});
  b->AddComponent<VirtualCamera>()->priority = 20;
  b->SetActive(false);
  Run(1.0);
  EXPECT_NEAR(cam->transform()->position().x, 10, 1e-2);
  b->SetActive(true);
  Run(1.0);
  EXPECT_NEAR(cam->transform()->position().x, -10, 1e-2);
  brain->SetEnabled(false);
  brain->ResetLocalPose();
  EXPECT_EQ(cam->transform()->position(), rig->transform()->position());
}

TEST_F(MotionTest, TimelineMovesActivatesSignalsAndStops) {
  GameObject* host = GameObject::Create("Intro");
  GameObject* prop = GameObject::Create("Prop");
  GameObject* sign = GameObject::Create("Sign");
  auto* tl = host->AddComponent<TimelinePlayer>();
  TimelineMoveTrack move;
  move.target = prop->transform();
  move.keys = {{0, {0, 0, 0}, {}}, {2, {20, 0, 0}, {}}};
  tl->moves.push_back(move);
  tl->activations.push_back({sign, 0.5f, 1.5f});
  int stops = 0;
  tl->stopped.Subscribe([&] { ++stops; });
  tl->Play();
  Run(1.0);
  EXPECT_NEAR(prop->transform()->position().x, 10, 0.5);
  EXPECT_TRUE(sign->activeSelf());
  Run(1.1);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_NEAR(prop->transform()->position().x, 20, 1e-3);
  EXPECT_EQ(tl->state(), TimelinePlayer::State::Stopped);
  EXPECT_EQ(stops, 1);
}

TEST_F(MotionTest, SignalCyclesAndCarsStopAtRedThenGo) {
  GameObject* light = GameObject::Create("Light");
  auto* sig = light->AddComponent<TrafficSignal>();
  sig->greenSeconds = 4;
  sig->yellowSeconds = 1;
  sig->redSeconds = 8;
  sig->offset = 5;  // red until t = 8
  EXPECT_EQ(sig->CurrentLightType(), LightType::Red);
  EXPECT_EQ(static_cast<int>(LightType::Red), 1);

  GameObject* laneGo = GameObject::Create("Lane");
  for (int i = 0; i < 3; ++i) GameObject::Create("p", laneGo->transform())->transform()->SetPosition({0, 0, i * 30.0f});
  auto* lane = laneGo->AddComponent<TrafficLane>();
  lane->signal = sig;
  lane->stopIndex = 1;  // the line is at z = 30
  GameObject* carGo = GameObject::Create("Car");
  auto* car = carGo->AddComponent<TrafficCar>();
  car->lane = lane;
  Run(6.0);
  float z = carGo->transform()->position().z;
  EXPECT_LT(z, 30 - car->gap + 0.5f);  // held before the line
  EXPECT_GT(z, 10);
  EXPECT_NEAR(car->speed, 0, 0.2);
  Run(5.0);  // green from t = 8
  EXPECT_GT(carGo->transform()->position().z, 30);
}

TEST_F(MotionTest, RouteFollowsTheRoadNetworkNotTheCrowFlight) {
  // An L-shaped road: a -> b -> c; the straight line a..c is no road.
  GameObject* net = GameObject::Create("Roads");
  auto node = [&](const char* n, Vector3 p) { return MakeNode(net, n, p); };
  RoadNode* a = node("a", {0, 0, 0});
  RoadNode* b = node("b", {100, 0, 0});
  RoadNode* c = node("c", {100, 0, 100});
  RoadNode* d = node("d", {0, 0, 300});  // a dead end far away
  a->links.push_back(b);
  b->links.push_back(c);
  c->links.push_back(d);
  auto route = RouteDrawer::FindRoute({-5, 0, 0}, {100, 0, 105});
  ASSERT_EQ(route.size(), 5u);
  EXPECT_EQ(route[2], (Vector3{100, 0, 0}));
  float len = 0;
  for (size_t i = 1; i < route.size(); ++i) len += Vector3::Distance(route[i - 1], route[i]);
  EXPECT_NEAR(len, 210, 1e-3);
}

TEST_F(MotionTest, RouteAskedAgainAndAgainFollowsItsEndsAndTheRoads) {
  // A route is asked for every half second as the bus moves: each answer runs from the
  // place asked from through the nodes nearest the two ends to the place asked for,
  // whatever was asked before, and a road added since counts.
  GameObject* net = GameObject::Create("Roads");
  auto node = [&](const char* n, Vector3 p) { return MakeNode(net, n, p); };
  const Vector3 A{0, 0, 0}, B{100, 0, 0}, C{100, 0, 100}, E{0, 0, 100}, F{500, 0, 500}, G{50, 0, 50};
  RoadNode* a = node("a", A);
  RoadNode* b = node("b", B);
  RoadNode* c = node("c", C);
  RoadNode* e = node("e", E);
  node("f", F);  // no road to it
  a->links.push_back(b);
  b->links.push_back(c);
  c->links.push_back(e);
  struct Ask {
    const char* what;
    Vector3 from, to;
    std::vector<Vector3> nodes;
  };
  const std::vector<Ask> asks = {
      {"round the corner", {-5, 0, 0}, {100, 0, 105}, {A, B, C}},
      {"the same nodes, the ends moved", {3, 0, 1}, {101, 0, 99}, {A, B, C}},
      {"from another node", {0, 0, 95}, {100, 0, 105}, {E, C}},
      {"to a node no road reaches", {-5, 0, 0}, {499, 0, 501}, {}},
      {"to the same node as from", {1, 0, 2}, {-2, 0, 1}, {A}},
      {"back to the first", {-5, 0, 0}, {100, 0, 105}, {A, B, C}},
  };
  auto check = [](const Ask& q) {
    SCOPED_TRACE(q.what);
    std::vector<Vector3> want = {q.from};
    want.insert(want.end(), q.nodes.begin(), q.nodes.end());
    want.push_back(q.to);
    EXPECT_EQ(RouteDrawer::FindRoute(q.from, q.to), want);
  };
  for (const Ask& q : asks) check(q);
  // A short cut across the square: the same route asked again now takes it.
  RoadNode* g = node("g", G);
  g->links.push_back(a);
  g->links.push_back(c);
  check({"with a new road", {-5, 0, 0}, {100, 0, 105}, {A, G, C}});
  // A node put right by the place asked for: the same ends again now end there.
  const Vector3 H{100, 0, 104};
  node("h", H)->links.push_back(c);
  check({"with a node by the end", {-5, 0, 0}, {100, 0, 105}, {A, G, C, H}});
  RoadNode* i = node("i", {-5, 0, 1});
  i->links.push_back(a);
  check({"with a node by the start", {-5, 0, 0}, {100, 0, 105}, {{-5, 0, 1}, A, G, C, H}});
}

TEST_F(MotionTest, RouteEndsAtTheNodesNearestItsEndsWhereverTheyAre) {
  // Nodes with no roads between them: a route asked from and to one place runs through
  // the node nearest it, which must be the nearest of all the nodes wherever the place
  // is: moving a little or leaping, on a node, between nodes the same distance away,
  // far outside the network or not a place at all.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-500, 500);
  std::vector<Vector3> nodes;
  for (int i = 0; i < 150; ++i) nodes.push_back({u(rng), 0, u(rng)});
  for (int i = 0; i < 100; ++i) nodes.push_back({std::round(u(rng) / 50) * 50, 0, std::round(u(rng) / 50) * 50});
  nodes.push_back(nodes[3]);  // two nodes on one place
  nodes.push_back({nodes[7].x, 2, nodes[7].z});  // one above another
  GameObject* net = GameObject::Create("Roads");
  for (size_t i = 0; i < nodes.size(); ++i) MakeNode(net, ("n" + std::to_string(i)).c_str(), nodes[i]);
  std::vector<Vector3> asks;
  Vector3 walk{0, 0, 0};
  std::uniform_real_distribution<float> step(-3, 3);
  for (int i = 0; i < 200; ++i) {
    walk += Vector3{step(rng), 0, step(rng)};
    asks.push_back(walk);
  }
  for (int i = 0; i < 50; ++i) asks.push_back({u(rng), u(rng) / 100, u(rng)});
  for (int i = 0; i < 20; ++i) asks.push_back(nodes[static_cast<size_t>(i) * 11]);
  asks.push_back({25, 0, 25});  // amid four grid nodes
  asks.push_back({1e7f, 0, -3e6f});
  asks.push_back({-2e19f, 0, 0});  // squares overflow
  asks.push_back({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  asks.push_back({0, std::numeric_limits<float>::infinity(), 0});
  for (const Vector3& q : asks) {
    SCOPED_TRACE(::testing::Message() << q.x << " " << q.y << " " << q.z);
    float least = std::numeric_limits<float>::max();
    for (const Vector3& n : nodes) least = std::min(least, (n - q).sqrMagnitude());
    const std::vector<Vector3> route = RouteDrawer::FindRoute(q, q);
    ASSERT_EQ(route.size(), 3u);
    if (least < std::numeric_limits<float>::max()) {
      EXPECT_EQ((route[1] - q).sqrMagnitude(), least) << "at " << route[1].x << " " << route[1].z;
    } else {
      EXPECT_EQ(route[1], nodes[0]) << "no distance to compare: the first node";
    }
  }
}

TEST_F(MotionTest, ParticlesEmitAtTheirRateAndDie) {
  GameObject* go = GameObject::Create("Rain");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->rate = 100;
  ps->lifetime = 0.5f;
  Run(1.0);
  // Steady state: about rate × lifetime alive (lifetimes vary by ±20 %).
  EXPECT_GT(ps->particles().size(), 35u);
  EXPECT_LT(ps->particles().size(), 65u);
  ps->Stop();
  Run(1.0);
  EXPECT_TRUE(ps->particles().empty());
}
