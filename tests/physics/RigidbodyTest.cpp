// Rigid bodies: falling and resting, forces, kinematic switching, constraints, teleports.
#include <cmath>
#include <functional>

#include "runtime/physics/CapsuleCollider.h"
#include "runtime/physics/HeightFieldCollider.h"
#include "runtime/physics/MeshCollider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

// The four kinds of ground a body can rest on, each with its top at y = 0.
enum class GroundKind { Plane, Box, HeightField, Mesh };

// Each kind needs its own offset to bring its top to y = 0 around the origin, so that one set of
// expected heights serves them all.
void MakeGroundOf(GroundKind kind) {
  GameObject* g = GameObject::Create("Ground");
  switch (kind) {
    case GroundKind::Plane: g->AddComponent<PlaneCollider>(); break;
    case GroundKind::Box: {
      // The box is 2 m high and centred on its object, so a centre at y = -1 puts the top at 0.
      g->transform()->SetLocalPosition({0, -1, 0});
      g->AddComponent<BoxCollider>()->size = {40, 2, 40};
      break;
    }
    case GroundKind::HeightField: {
      // A height field starts at its object's position and extends towards +x and +z, so half its
      // 40 m size is taken off to centre it.
      g->transform()->SetLocalPosition({-20, 0, -20});
      auto* h = g->AddComponent<HeightFieldCollider>();
      h->resolutionX = h->resolutionZ = 5;
      h->size = {40, 40};
      // One height per sample: 5 x 5 = 25. The count has to change together with the resolutions.
      h->heights.assign(25, 0.0f);
      break;
    }
    case GroundKind::Mesh: {
      auto* m = g->AddComponent<MeshCollider>();
      m->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
      // Both triangles are wound to face up: for 0, 2, 1 the edges (40, 0, 40) and (40, 0, 0) have
      // the cross product (0, 1600, 0).
      m->triangles = {0, 2, 1, 0, 3, 2};
      break;
    }
  }
}

}  // namespace

TEST_F(PhysicsTest, BodyFallsUnderGravityAndRestsOnEveryGroundKind) {
  for (GroundKind kind : {GroundKind::Plane, GroundKind::Box, GroundKind::HeightField, GroundKind::Mesh}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Clears the ground of the previous round; otherwise the box could come to rest on the wrong
    // kind.
    Engine::Get().Reset();
    MakeGroundOf(kind);
    GameObject* box = MakeBox("Box", {0, 3, 0}, {1, 1, 1}, 2);
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(25);  // 0.5 s of free fall: 3 - g t² / 2
    // This is 1.77, with the box still well clear of the ground. If each step adds to the velocity
    // before it moves the box, the fall is 9.81 * 0.02² * (25 * 26 / 2) = 1.275 m rather than
    // 1.226 m, and the tolerance has to cover that difference.
    EXPECT_NEAR(box->transform()->position().y, 3 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.1f);
    Steps(200);
    // A resting box has its centre half its height above the ground, here 0.5; the tolerance
    // leaves room for a slight gap or sinking at the contact.
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(box->transform()->position().x, 0, 0.01f);
  }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    Vector3 input;
    float expectedVx;  // after one step, mass 4, no gravity
  } cases[] = {
      {ForceMode::Force, {200, 0, 0}, 200.0f / 4 * 0.02f},
      {ForceMode::Acceleration, {10, 0, 0}, 10 * 0.02f},
      {ForceMode::Impulse, {8, 0, 0}, 8.0f / 4},
      {ForceMode::VelocityChange, {3, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Engine::Get().Reset();
    GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 4);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // The push is only read back after a step, and that single step is also the 0.02 s over which
    // Force and Acceleration act.
    rb->AddForce(c.input, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  }
}

TEST_F(PhysicsTest, TorqueImpulseSpinsTheBody) {
  GameObject* ball = MakeBall("Ball", {0, 5, 0}, 0.5f, 1);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  // Any angular drag would slow the spin and spoil the angle worked out below.
  rb->angularDrag = 0;
  rb->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().y, 1, 1e-3f);
  Steps(50);  // one second at 1 rad/s about y
  // The step that took up the torque has turned the ball as well, hence 51 steps: 1.02 rad, or
  // 58.4 degrees. One step turns it by 1.15 degrees, so the tolerance notices a single step too
  // many or too few.
  EXPECT_NEAR(ball->transform()->eulerAngles().y, 51 * 0.02f * kRad2Deg, 0.5f);
}

TEST_F(PhysicsTest, KinematicSwitchFreezesAndReleasesTheBody) {
  MakeGround();
  GameObject* box = MakeBox("Box", {0, 10, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(10);
  rb->SetKinematic(true);
  // The height is read straight after the switch, with no step between, so the body must not move
  // even once more after the call.
  float held = box->transform()->position().y;
  Steps(50);
  EXPECT_FLOAT_EQ(box->transform()->position().y, held);
  EXPECT_EQ(rb->velocity().magnitude(), 0);
  // The field alone takes effect at the next step too.
  rb->isKinematic = false;
  Steps(10);
  // Ten steps are 0.2 s, in which a body released from rest falls about 0.2 m, twice what is asked
  // for.
  EXPECT_LT(box->transform()->position().y, held - 0.1f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  MakeGround();
  GameObject* pusher = MakeBox("Pusher", {-3, 1, 0}, {1, 2, 3}, 1);
  pusher->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Steps(5);
  for (int i = 0; i < 150; ++i) {
    // Each target is built on the position reached so far, so a move that fell short would add up
    // over the loop. 150 moves of 0.04 m lead from x = -3 to 3, at 2 m/s.
    pusher->GetComponent<Rigidbody>()->MovePosition(pusher->transform()->position() + Vector3{0.04f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 3, 1e-3f);
  // The pusher's front face ends at x = 3.5, which puts the centre of a crate in front of it at
  // about 4. A crate that was never pushed would still be near 0.
  EXPECT_GT(crate->transform()->position().x, 2.5f);  // pushed along, ahead of the pusher
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
  GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  // The constraints go through one step before the pushes come, so that the pushes meet a body
  // that is already held.
  Steps(1);
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  Steps(50);
  EXPECT_FLOAT_EQ(box->transform()->position().y, 5);  // no fall
  // 50 steps at 1 m/s make 1 m along the free axis. The tolerance is one and a half steps of
  // travel.
  EXPECT_NEAR(box->transform()->position().x, 1.0f, 0.03f);
  // Unfrozen, 5 rad/s would have turned the box by about 286 degrees in this second.
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::identity()), 0.01f);
}

TEST_F(PhysicsTest, DragSlowsTheBodyExponentially) {
  GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->drag = 0.5f;
  rb->SetVelocity({10, 0, 0});
  Steps(100);  // two seconds
  // The expected speed is 10 / e = 3.68. A plain factor of 1 - 0.5 * 0.02 per step would give 3.66
  // and pass as well; the stronger drag in the last test of the file tells the two apart.
  EXPECT_NEAR(rb->velocity().x, 10 * std::exp(-0.5f * 2), 0.05f);
}

TEST_F(PhysicsTest, MovingADynamicBodyTeleportsItAndKeepsItsVelocity) {
  GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 0, 2});
  Steps(5);
  // By now the box has drifted to z = 0.2. Writing z = 0 and finding 0.04 one step later shows
  // that the written place was taken and that the old 2 m/s went on from there. The 100 m jump
  // must not turn into speed.
  box->transform()->SetPosition({100, 7, 0});
  Steps(1);
  EXPECT_NEAR(box->transform()->position().x, 100, 1e-4f);
  EXPECT_NEAR(box->transform()->position().z, 0.04f, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 2, 1e-4f);
  rb->MoveRotation(Quaternion::Euler(0, 90, 0));
  Steps(1);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

// Bad values come in by two ways: through calls, which can refuse them at once, and through plain
// fields, which can only be checked when they are read.
TEST_F(PhysicsTest, NonFiniteInputsNeverReachTheWorld) {
  GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->useGravity = false;
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  rb->AddForce({nan, 0, 0});
  rb->AddForce({0, inf, 0}, ForceMode::Impulse);
  rb->AddTorque({nan, nan, nan});
  rb->SetVelocity({inf, 0, 0});
  rb->MovePosition({nan, 0, 0});
  rb->MoveRotation({nan, 0, 0, 1});
  rb->mass = nan;
  rb->drag = nan;
  Steps(10);
  Vector3 p = box->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // With gravity off and every input ignored, nothing is left to move the box, so it must be
  // exactly where it was made.
  EXPECT_EQ(p, (Vector3{0, 5, 0}));
  EXPECT_EQ(rb->velocity(), Vector3{});
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBody) {
  MakeGround();
  GameObject* body = GameObject::Create("Cart");
  body->transform()->SetLocalPosition({0, 3, 0});
  // The body is added before there is any collider; the parts created under it afterwards still
  // have to join it.
  body->AddComponent<Rigidbody>()->mass = 10;
  for (float x : {-1.0f, 1.0f}) {
    GameObject* part = GameObject::Create(x < 0 ? "Left" : "Right", body->transform());
    part->transform()->SetLocalPosition({x, 0, 0});
    part->AddComponent<BoxCollider>()->size = {1, 1, 1};
  }
  Steps(150);
  auto* rb = body->GetComponent<Rigidbody>();
  ASSERT_EQ(rb->colliders().size(), 2u);
  EXPECT_EQ(rb->colliders()[0]->attachedRigidbody(), rb);
  // The parts are centred at the height of the cart's own origin, so the cart rests at half a
  // part's height. If only one part met the ground, the cart would tip over and fail the angle
  // check too.
  EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.05f);  // rests level on both parts
  EXPECT_LT(Quaternion::Angle(body->transform()->rotation(), Quaternion::identity()), 1.0f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-3f);
}

TEST_F(PhysicsTest, BodiesOfDifferentShapesCollideWithEachOther) {
  MakeGround();
  GameObject* base = MakeBox("Base", {0, 0.5f, 0}, {2, 1, 2}, 50);
  GameObject* capsule = GameObject::Create("Capsule");
  capsule->transform()->SetLocalPosition({0, 4, 0});
  capsule->AddComponent<Rigidbody>()->mass = 1;
  auto* cap = capsule->AddComponent<CapsuleCollider>();
  cap->radius = 0.25f;
  cap->height = 1;
  // The axis decides the resting height. Lying down, the centre is one radius above the base's top
  // at y = 1, so 1.25; standing along y it would be half the height above it, 1.5.
  cap->direction = 2;  // lying along z
  Steps(200);
  EXPECT_NEAR(base->transform()->position().y, 0.5f, 0.05f);
  EXPECT_NEAR(capsule->transform()->position().y, 1.25f, 0.05f);
}

TEST_F(PhysicsTest, DisablingAndDestroyingBodiesLeavesTheWorldConsistent) {
  MakeGround();
  GameObject* a = MakeBox("A", {0, 2, 0}, {1, 1, 1}, 1);
  GameObject* b = MakeBox("B", {3, 2, 0}, {1, 1, 1}, 1);
  Steps(10);
  // The box is switched off in mid-fall and has to be able to finish its fall once it is back on.
  a->SetActive(false);
  Object::Destroy(b);
  Steps(10);
  a->SetActive(true);
  Steps(100);
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.05f);
  // Removing only the body leaves its collider as static scenery.
  Object::Destroy(a->GetComponent<Rigidbody>());
  // C falls where A rests. It stops at 1 + 0.5 = 1.5 only if A's collider is still there; without
  // it C would end at 0.5.
  GameObject* c = MakeBox("C", {0, 3, 0}, {1, 1, 1}, 1);
  Steps(100);
  EXPECT_NEAR(c->transform()->position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, SameSceneAndInputsGiveBitIdenticalRuns) {
  auto run = [] {
    // The reset is part of the run, so that both runs start from the same state and nothing of the
    // first reaches the second.
    Engine::Get().Reset();
    MakeGround();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 30; ++i) {
      // The integer division i / 5 picks the row and i % 5 the place in it: box 7 stands at x =
      // 1.4, z = 0.7. Every box has a column of its own and a height of its own, so they land one
      // after another.
      float x = float(i % 5) * 0.7f, z = float(i / 5) * 0.7f;
      boxes.push_back(MakeBox("B" + std::to_string(i), {x, 1.0f + float(i) * 0.6f, z}, {0.5f, 0.5f, 0.5f}, 1));
    }
    boxes[0]->GetComponent<Rigidbody>()->AddForce({30, 0, 0}, ForceMode::Impulse);
    Steps(300);
    std::vector<float> state;
    for (GameObject* b : boxes) {
      Vector3 p = b->transform()->position();
      Quaternion q = b->transform()->rotation();
      state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
  };
  std::vector<float> a = run();
  std::vector<float> b = run();
  ASSERT_EQ(a.size(), b.size());
  // No tolerance, and a NaN would fail since it never equals itself. With 7 values per box, a
  // failing index 17 means box 2, value 3, which is q.x.
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << i;  // to the last bit
}

TEST_F(PhysicsTest, ConvexMeshMovesWithABodyButAConcaveOneIsRefused) {
  MakeGround();
  // A tetrahedron hull, 1 m tall: rests with its flat base on the ground.
  GameObject* rock = GameObject::Create("Rock");
  rock->transform()->SetLocalPosition({0, 2, 0});
  rock->AddComponent<Rigidbody>()->mass = 5;
  auto* hull = rock->AddComponent<MeshCollider>();
  hull->convex = true;
  // A convex mesh needs only its points, so no triangles are given. The base lies at local y = 0,
  // which is why the rock comes to rest with its own position at ground level.
  hull->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 1, 0}};
  // The same mesh as triangles cannot move with a dynamic body: ignored (falls through).
  GameObject* bad = GameObject::Create("Bad");
  bad->transform()->SetLocalPosition({5, 2, 0});
  bad->AddComponent<Rigidbody>()->mass = 5;
  auto* tri = bad->AddComponent<MeshCollider>();
  tri->vertices = hull->vertices;
  tri->triangles = {0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
  Steps(150);
  EXPECT_NEAR(rock->transform()->position().y, 0, 0.05f);
  // Three seconds of free fall cover about 44 m, so -5 is passed by far unless something held the
  // body up.
  EXPECT_LT(bad->transform()->position().y, -5);
  // A refused collider must not be listed as a part of the body either, though its component stays
  // on the object.
  EXPECT_TRUE(bad->GetComponent<Rigidbody>()->colliders().empty());
}

TEST_F(PhysicsTest, HeightFieldCarriesBodiesOnItsSlopes) {
  // A 20 m square rising 5 m along x: samples 0, 2.5, 5.
  GameObject* hill = GameObject::Create("Hill");
  auto* h = hill->AddComponent<HeightFieldCollider>();
  // The samples run along x first, then row by row along z: three equal rows make a slope that
  // rises with x only.
  h->SetHeights(3, 3, {20, 20}, {0, 2.5f, 5, 0, 2.5f, 5, 0, 2.5f, 5});
  EXPECT_NEAR(h->SampleHeight(10, 10), 2.5f, 1e-4f);
  // x = 15 is halfway between the samples 2.5 and 5. The z value makes no difference on this
  // slope.
  EXPECT_NEAR(h->SampleHeight(15, 3), 3.75f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({15, 20, 7}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  EXPECT_NEAR(hit.point.y, 3.75f, 0.01f);
  // The slope is 5 / 20 = 0.25, so the normal is (-0.25, 1, 0) divided by its length 1.031, with x
  // = -0.243.
  EXPECT_NEAR(hit.normal.x, -0.243f, 0.01f);  // facing down the slope
  // Resizing the collider takes effect through Refresh (SetHeights calls it).
  h->SetHeights(2, 2, {20, 20}, {1, 1, 1, 1});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({15, 20, 7}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  // The same ray met the old slope at 3.75, so a height of 1 shows that the new samples have
  // replaced the old shape.
  EXPECT_NEAR(hit.point.y, 1, 0.01f);
}

TEST_F(PhysicsTest, FieldsWrittenOnARunningBodyTakeEffectAtTheNextStep) {
  // A 1 kg box floating without gravity, moving at 10 m/s along x and spinning at 2 rad/s
  // about y; each case writes one field after the body has run for a while.
  struct Case {
    const char* name;
    std::function<void(Rigidbody*)> write;
    // The ten steps are the 0.2 s in the expected values. A drag of 5 leaves 10 / e = 3.68 m/s,
    // where a plain factor of 1 - 5 * 0.02 per step would leave 3.49 and fail.
    std::function<void(Rigidbody*, Transform*)> check;  // after 10 more steps
  } cases[] = {
      {"mass", [](Rigidbody* rb) { rb->mass = 4; },
       [](Rigidbody* rb, Transform*) {
         rb->AddForce({200, 0, 0});  // 200 N on 4 kg for one step: +1 m/s
         Steps(1);
         // With the old mass of 1 kg the same push would add 4 m/s and give 14.
         EXPECT_NEAR(rb->velocity().x, 11, 1e-3f);
       }},
      {"drag", [](Rigidbody* rb) { rb->drag = 5; },
       [](Rigidbody* rb, Transform*) { EXPECT_NEAR(rb->velocity().x, 10 * std::exp(-5 * 0.2f), 0.05f); }},
      {"angular drag", [](Rigidbody* rb) { rb->angularDrag = 5; },
       [](Rigidbody* rb, Transform*) { EXPECT_NEAR(rb->angularVelocity().y, 2 * std::exp(-5 * 0.2f), 0.02f); }},
      {"gravity", [](Rigidbody* rb) { rb->useGravity = true; },
       [](Rigidbody* rb, Transform*) { EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 0.01f); }},
      {"constraints", [](Rigidbody* rb) { rb->constraints = RigidbodyConstraints::FreezePositionX; },
       [](Rigidbody* rb, Transform*) {
         rb->AddForce({200, 0, 0});  // a frozen axis takes no push
         Steps(1);
         // Freezing the axis keeps the speed the body already has, so 10 is expected, not 0. An
         // axis left free would have gained 4 m/s.
         EXPECT_NEAR(rb->velocity().x, 10, 1e-3f);
       }},
      {"kinematic", [](Rigidbody* rb) { rb->isKinematic = true; },
       [](Rigidbody*, Transform* t) { EXPECT_NEAR(t->position().x, 10 * 0.2f, 0.01f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    GameObject* box = MakeBox("Box", {0, 5, 0}, {1, 1, 1}, 1);
    auto* rb = box->GetComponent<Rigidbody>();
    // Without gravity and angular drag both speeds stay constant, so whatever changes later comes
    // from the one field written.
    rb->useGravity = false;
    rb->angularDrag = 0;
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    // The body has to be running before the write, otherwise a field that is read only once at the
    // start would pass as well.
    Steps(10);  // 2 m along x
    ASSERT_NEAR(box->transform()->position().x, 2, 0.01f);
    // Only the plain field is written and no setter is called, so the next step has to notice the
    // change by itself. In the kinematic case the box must then stay at the x = 2 it has reached.
    c.write(rb);
    Steps(10);
    c.check(rb, box->transform());
  }
}
