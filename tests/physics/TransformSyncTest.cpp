// Moved kinematic bodies and moved colliders without a body reach Bullet whatever part
// of their transform chain changed (the sync skips chains that did not change at all).
#include <functional>

#include "runtime/physics/Physics.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

// What is under a downward ray at (x, z), or null.
GameObject* HitAt(float x, float z) {
  RaycastHit hit;
  if (!Physics::Raycast({x, 50, z}, {0, -1, 0}, 100, Physics::AllLayers, &hit)) return nullptr;
  return hit.gameObject();
}

struct ChainChange {
  const char* name;
  // Changes the chain Holder/Mount/Thing; the thing then sits above (x, z).
  std::function<void(Transform* holder, Transform* mount, Transform* thing, Transform* other)> change;
  float x, z;
};

}  // namespace

TEST_F(PhysicsTest, MovedThingsReachBulletWhicheverLinkOfTheirChainChanged) {
  const ChainChange cases[] = {
      {"own position", [](Transform*, Transform*, Transform* t, Transform*) { t->SetLocalPosition({0, 0, 6}); }, 8, 6},
      {"parent position", [](Transform*, Transform* m, Transform*, Transform*) { m->SetLocalPosition({-7, 0, 0}); }, -5,
       0},
      {"grandparent position",
       [](Transform* h, Transform*, Transform*, Transform*) { h->SetLocalPosition({0, 0, -8}); }, 10, -8},
      {"grandparent rotation",
       [](Transform* h, Transform*, Transform*, Transform*) { h->SetLocalRotation(Quaternion::Euler({0, 90, 0})); }, 0,
       -10},
      {"parent scale", [](Transform*, Transform* m, Transform*, Transform*) { m->SetLocalScale({3, 1, 3}); }, 14, 0},
      {"new parent", [](Transform*, Transform*, Transform* t, Transform* o) { t->SetParent(o, false); }, -13, 15},
  };
  for (bool kinematic : {true, false}) {
    for (const ChainChange& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (kinematic ? ", kinematic body" : ", collider without a body"));
      Engine::Get().Reset();
      GameObject* holder = GameObject::Create("Holder");
      GameObject* mount = GameObject::Create("Mount", holder->transform());
      mount->transform()->SetLocalPosition({8, 0, 0});
      GameObject* thing = GameObject::Create("Thing", mount->transform());
      thing->transform()->SetLocalPosition({2, 0, 0});
      thing->AddComponent<BoxCollider>()->size = {2, 2, 2};
      if (kinematic) thing->AddComponent<Rigidbody>()->isKinematic = true;
      GameObject* other = GameObject::Create("Other");
      other->transform()->SetLocalPosition({-15, 0, 15});
      Steps(3);
      ASSERT_EQ(HitAt(10, 0), thing);
      c.change(holder->transform(), mount->transform(), thing->transform(), other->transform());
      Steps(1);
      EXPECT_EQ(HitAt(c.x, c.z), thing);
      EXPECT_EQ(HitAt(10, 0), nullptr);
      // Standing still again: it stays where it went.
      Steps(3);
      EXPECT_EQ(HitAt(c.x, c.z), thing);
    }
  }
}

TEST_F(PhysicsTest, AKinematicBodyThatStopsPushesNothingAndMovesAgainWhenAsked) {
  MakeGround();
  GameObject* mover = MakeBox("Mover", {0, 1, 0}, {2, 2, 2}, 1);
  mover->GetComponent<Rigidbody>()->isKinematic = true;
  Steps(2);
  mover->transform()->SetLocalPosition({1, 1, 0});
  Steps(1);
  EXPECT_GT(mover->GetComponent<Rigidbody>()->velocity().x, 10);  // 1 m in 0.02 s
  Steps(1);  // not moved since: at rest
  EXPECT_EQ(mover->GetComponent<Rigidbody>()->velocity(), Vector3{});
  mover->transform()->SetLocalPosition({0, 1, 0});
  Steps(1);
  EXPECT_LT(mover->GetComponent<Rigidbody>()->velocity().x, -10);
}
