// Ray casts and sphere overlaps: layer masks, triggers, exact hits, stable results.
#include "runtime/physics/Physics.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {
// A mask has one bit per layer number, so layer 3 would give 1 << 3 = 8. The name must be that of
// an existing layer, because the shift needs a count from 0 to 31.
int Mask(const char* layer) { return 1 << NameToLayer(layer); }
}  // namespace

TEST_F(PhysicsTest, RaycastHonoursTheLayerMask) {
  MakeGround();  // layer Ground, top at y = 0
  GameObject* roof = MakeBox("Roof", {0, 5, 0}, {4, 1, 4}, 0);  // Default layer, bottom at 4.5
  RaycastHit hit;
  // Everything: the roof is nearer.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject(), roof);
  // The ray starts at y = 10 and the roof's top is at 5 + 0.5 = 5.5, which leaves 4.5. The roof's
  // underside happens to lie at y = 4.5 as well, so it is the point's height that tells the two
  // faces apart.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);  // exact on the box's face
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  // Ground only: straight through the roof.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Mask("Ground"), &hit));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // A mask without either layer, and a ray too short to reach.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Mask("Water"), &hit));
  // The ground is 10 m below the start of the ray. At 9 m the ray ends at y = 1, so the right mask
  // alone gives no hit.
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 9, Mask("Ground"), &hit));
  // The default mask skips "Ignore Raycast".
  roof->layer = NameToLayer("Ignore Raycast");
  // No step or sync runs after the layer is written, so the query has to go by the layer the
  // object has now.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::DefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
}

// The zone fills y = 2 to 4 and so lies on the ray ahead of the ground. An explicit argument
// decides for a single cast, while a cast without one goes by the global setting.
TEST_F(PhysicsTest, RaycastSeesTriggersOnlyWhenAsked) {
  MakeGround();
  MakeBox("Zone", {0, 3, 0}, {2, 2, 2}, 0, true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.gameObject()->name, "Zone");
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
}

// The body spans x = -1 to 1 and the mirror x = 1.25 to 1.75, so a vertical ray at x = 1.5 can
// only meet the mirror and one at x = 0 only the body. A hit names the child's own collider but
// the Rigidbody of the parent.
TEST_F(PhysicsTest, RaycastHitsTheChildColliderOfABody) {
  GameObject* bus = GameObject::Create("Bus");
  bus->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* body = GameObject::Create("Body", bus->transform());
  body->transform()->SetLocalPosition({0, 2, 0});
  body->AddComponent<BoxCollider>()->size = {2, 2, 8};
  GameObject* mirror = GameObject::Create("Mirror", bus->transform());
  mirror->transform()->SetLocalPosition({1.5f, 2.5f, 3});
  mirror->layer = NameToLayer("Player");
  mirror->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.2f};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.5f, 10, 3}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject(), mirror);
  EXPECT_EQ(hit.rigidbody, bus->GetComponent<Rigidbody>());
  // The body part on the Default layer only.
  ASSERT_TRUE(Physics::Raycast({0, 10, 3}, {0, -1, 0}, 100, Mask("Default"), &hit));
  EXPECT_EQ(hit.collider->gameObject(), body);
  // The mirror is all there is below x = 1.5, and it is filtered by its own layer. Going by the
  // layer of the bus would give a hit here.
  EXPECT_FALSE(Physics::Raycast({1.5f, 10, 3}, {0, -1, 0}, 100, Mask("Default"), &hit));
}

TEST_F(PhysicsTest, RaycastAllReportsEachColliderOnceNearestFirst) {
  MakeGround();
  MakeBox("High", {0, 6, 0}, {1, 1, 1}, 0);
  MakeBox("Low", {0, 2, 0}, {1, 1, 1}, 0);
  // The distances are 3.5, 7.5 and 10. The ground was created first, so results in creation order
  // would fail the checks below.
  auto hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name, "High");
  EXPECT_EQ(hits[1].gameObject()->name, "Low");
  EXPECT_EQ(hits[2].gameObject()->name, "Ground");
}

TEST_F(PhysicsTest, RaycastRejectsBadRays) {
  MakeGround();
  RaycastHit hit;
  const float nan = std::nanf("");
  // With sound values this ray reaches the ground, so each false comes from its one bad value: a
  // NaN origin, a direction without length, a negative distance.
  EXPECT_FALSE(Physics::Raycast({nan, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, 100, Physics::AllLayers, &hit));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, -1, Physics::AllLayers, &hit));
  // An endless ray is fine.
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::Infinity, Physics::AllLayers, &hit));
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingCollidersInCreationOrder) {
  GameObject* far = MakeBox("Far", {20, 0, 0}, {1, 1, 1}, 0);
  GameObject* b = MakeBox("B", {3, 0, 0}, {1, 1, 1}, 1);
  b->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* a = MakeBox("A", {0, 0, 2}, {1, 1, 1}, 0);
  GameObject* zone = MakeBox("Zone", {-2, 0, 0}, {1, 1, 1}, 0, true);
  zone->layer = NameToLayer("Trigger");
  // B's face is 2.5 m away and A's only 1.5 m, yet B comes first because it was created first,
  // whether or not a collider has a body. The default arguments let the trigger zone in.
  auto found = Physics::OverlapSphere({0, 0, 0}, 3);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->gameObject(), b);
  EXPECT_EQ(found[1]->gameObject(), a);
  EXPECT_EQ(found[2]->gameObject(), zone);
  // A box just beyond the radius is not touched (2.5 m to its face, radius 2.4).
  auto near = Physics::OverlapSphere({0, 0, 0}, 2.4f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject(), a);
  auto triggersOnly = Physics::OverlapSphere({0, 0, 0}, 3, Mask("Trigger"));
  ASSERT_EQ(triggersOnly.size(), 1u);
  EXPECT_EQ(triggersOnly[0]->gameObject(), zone);
  // The small sphere lies wholly inside the box and touches none of its faces: an overlap is with
  // the volume, not the surface.
  EXPECT_TRUE(Physics::CheckSphere({20, 0, 0}, 0.1f));
  EXPECT_FALSE(Physics::CheckSphere({10, 0, 0}, 1));
  (void)far;
}

TEST_F(PhysicsTest, QueriesSeeMovedStaticCollidersAfterSyncOrAStep) {
  GameObject* wall = MakeBox("Wall", {0, 0, 0}, {1, 1, 1}, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  wall->transform()->SetLocalPosition({50, 0, 0});
  // The wall has no body, so a new transform has to be carried over to the collision world. This
  // does it without any time passing; further down a step does the same.
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
  wall->transform()->SetLocalPosition({0, 0, 0});
  Steps(1);
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit));
}

// Colliders without a body follow their object when it moves, unless it is marked as
// static scenery: then the pose is the one it had entering the world, until it is
// switched off and on again.
TEST_F(PhysicsTest, MovedCollidersAreSeenUnlessTheyAreStaticScenery) {
  GameObject* scenery = GameObject::Create("Scenery");
  scenery->isStatic = true;
  GameObject* wall = MakeBox("Wall", {0, 0, 0}, {2, 2, 2}, 0);
  // Only the parent is marked static, not the wall itself, so the mark has to count for the
  // objects below it too.
  wall->transform()->SetParent(scenery->transform());
  GameObject* door = MakeBox("Door", {10, 0, 0}, {2, 2, 2}, 0);
  // Both colliders have to be in the world before anything moves, since x = 0 is the pose the wall
  // is expected to keep.
  Steps(1);
  RaycastHit hit;
  auto hitAt = [&](float x) {
    return Physics::Raycast({x, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit) ? hit.gameObject()->name : "";
  };
  ASSERT_EQ(hitAt(0), "Wall");
  ASSERT_EQ(hitAt(10), "Door");

  door->transform()->SetLocalPosition({20, 0, 0});
  scenery->transform()->SetLocalPosition({30, 0, 0});
  Steps(1);
  EXPECT_EQ(hitAt(10), "");
  EXPECT_EQ(hitAt(20), "Door");
  EXPECT_EQ(hitAt(0), "Wall");  // static: still where it was
  EXPECT_EQ(hitAt(30), "");

  // Switching off and on makes the wall enter the world afresh, now with the pose its parent gave
  // it at x = 30.
  wall->SetActive(false);
  wall->SetActive(true);
  Steps(1);
  EXPECT_EQ(hitAt(0), "");
  EXPECT_EQ(hitAt(30), "Wall");
}
