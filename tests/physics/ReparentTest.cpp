// Colliders follow the hierarchy: moved from under a body they stay where they were put
// and report from there; moved under a body they ride with it, as if made there.
#include <algorithm>

#include "runtime/physics/Physics.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

bool Overlaps(Vector3 at, const GameObject* go) {
  std::vector<Collider*> found = Physics::OverlapSphere(at, 0.1f, Physics::AllLayers, QueryTriggerInteraction::Collide);
  return std::any_of(found.begin(), found.end(), [go](Collider* c) { return c->gameObject() == go; });
}

GameObject* MakeKinematicBox(const std::string& name, Vector3 pos, Vector3 size) {
  GameObject* go = MakeBox(name, pos, size, 1);
  go->GetComponent<Rigidbody>()->isKinematic = true;
  return go;
}

// Moves a kinematic body `dx` metres along x each step for `steps` steps.
void Drive(GameObject* body, float dx, int steps) {
  for (int i = 0; i < steps; ++i) {
    body->transform()->SetLocalPosition(body->transform()->localPosition() + Vector3{dx, 0, 0});
    PhysicsTest::Steps(1);
  }
}

int IndexOf(const std::string& needle) {
  for (size_t i = 0; i < ReportLog::lines.size(); ++i)
    if (ReportLog::lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST_F(PhysicsTest, TriggerTakenOffAMovingBodyStaysAndReportsFromWhereItWasPut) {
  ReportLog::lines.clear();
  GameObject* bus = MakeKinematicBox("Bus", {0, 1, 0}, {2, 2, 4});
  GameObject* rider = MakeBox("Rider", {0, 1, 0}, {1, 1, 1}, 0, true);
  rider->AddComponent<ReportLog>();
  rider->transform()->SetParent(bus->transform());
  Steps(1);
  ASSERT_EQ(rider->GetComponent<Collider>()->attachedRigidbody(), bus->GetComponent<Rigidbody>());

  Drive(bus, 0.5f, 10);  // to x = 5, the rider on board
  EXPECT_TRUE(Overlaps({5, 1, 0}, rider));
  EXPECT_EQ(CountLines("Rider"), 0) << "a trigger reports nothing with its own body";

  rider->transform()->SetParent(nullptr, true);
  Drive(bus, 0.5f, 20);  // on to x = 15
  EXPECT_EQ(rider->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(rider->transform()->position(), (Vector3{5, 1, 0}));
  EXPECT_TRUE(Overlaps({5, 1, 0}, rider)) << "the trigger stays where it was put";
  EXPECT_FALSE(Overlaps({15, 1, 0}, rider)) << "and no longer rides with the bus";
  EXPECT_TRUE(Overlaps({15, 1, 0}, bus));
  // Off the bus, the bus is something else: it was inside the trigger, then it left.
  EXPECT_EQ(CountLines("Rider TriggerEnter Bus"), 1);
  EXPECT_EQ(CountLines("Rider TriggerExit Bus"), 1);
  EXPECT_LT(IndexOf("Rider TriggerEnter Bus"), IndexOf("Rider TriggerExit Bus"));

  // Something passing the place it was put meets it there.
  GameObject* walker = MakeKinematicBox("Walker", {2, 1, 0}, {0.5f, 0.5f, 0.5f});
  Drive(walker, 0.25f, 24);  // x = 2 to 8, through x = 5
  EXPECT_EQ(CountLines("Rider TriggerEnter Walker"), 1);
  EXPECT_EQ(CountLines("Rider TriggerExit Walker"), 1);
  EXPECT_LT(IndexOf("Rider TriggerEnter Walker"), IndexOf("Rider TriggerExit Walker"));
}

TEST_F(PhysicsTest, ColliderParentedUnderABodyMovesWithIt) {
  struct Case {
    const char* what;
    bool trigger;
    // Where the crate starts: 0 in the world, 1 under another body, 2 under the
    // truck's front seat (it then moves to the rear seat).
    int from;
  };
  const Case cases[] = {
      {"solid, from the world", false, 0},      {"trigger, from the world", true, 0},
      {"solid, from another body", false, 1},   {"trigger, from another body", true, 1},
      {"solid, from another seat", false, 2},   {"trigger, from another seat", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    GameObject* truck = MakeKinematicBox("Truck", {0, 1, 0}, {2, 2, 6});
    GameObject* front = GameObject::Create("Front", truck->transform());
    front->transform()->SetLocalPosition({0, 2, 2});
    GameObject* rear = GameObject::Create("Rear", truck->transform());
    rear->transform()->SetLocalPosition({0, 2, -2});
    GameObject* cart = MakeKinematicBox("Cart", {0, 1, 20}, {2, 2, 2});
    GameObject* crate = MakeBox("Crate", {0, 3, -2}, {1, 1, 1}, 0, c.trigger);
    if (c.from == 1) {
      crate->transform()->SetParent(cart->transform(), false);
      crate->transform()->SetLocalPosition({0, 2, 0});
    } else if (c.from == 2) {
      crate->transform()->SetParent(front->transform(), false);
      crate->transform()->SetLocalPosition({});
    }
    Steps(2);
    auto* truckBody = truck->GetComponent<Rigidbody>();
    auto* cartBody = cart->GetComponent<Rigidbody>();
    auto* box = crate->GetComponent<Collider>();
    ASSERT_EQ(box->attachedRigidbody(), c.from == 0 ? nullptr : c.from == 1 ? cartBody : truckBody);

    // As a passenger takes a seat: parented, then placed on it.
    crate->transform()->SetParent(rear->transform(), false);
    crate->transform()->SetLocalPosition({});
    Drive(truck, 1.0f, 10);  // to x = 10
    Drive(cart, -1.0f, 5);   // the cart leaves: the crate must not go with it
    EXPECT_EQ(box->attachedRigidbody(), truckBody);
    EXPECT_TRUE(Overlaps({10, 3, -2}, crate)) << "on the rear seat of the truck";
    EXPECT_FALSE(Overlaps({0, 3, -2}, crate));
    EXPECT_FALSE(Overlaps({10, 3, 2}, crate)) << "not on the front seat";
    EXPECT_FALSE(Overlaps({-5, 3, 20}, crate)) << "not on the cart";
    const std::vector<Collider*>& parts = truckBody->colliders();
    EXPECT_EQ(std::count(parts.begin(), parts.end(), box), c.trigger ? 0 : 1) << "solid parts join the body's shape";
    EXPECT_EQ(std::count(cartBody->colliders().begin(), cartBody->colliders().end(), box), 0);
    EXPECT_TRUE(Overlaps({-5, 1, 20}, cart)) << "the cart keeps its own collider";
    EXPECT_TRUE(Overlaps({10, 1, 0}, truck));
  }
}

TEST_F(PhysicsTest, BodyGoesOnWhenColliderPartsOfItGo) {
  struct Case {
    const char* what;
    bool trigger;
    bool destroy;  // else switched off
  };
  const Case cases[] = {
      {"solid part destroyed", false, true},
      {"trigger part destroyed", true, true},
      {"solid part switched off", false, false},
      {"trigger part switched off", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    GameObject* truck = MakeKinematicBox("Truck", {0, 1, 0}, {2, 2, 6});
    GameObject* part = MakeBox("Part", {0, 3, 0}, {1, 1, 1}, 0, c.trigger);
    part->transform()->SetParent(truck->transform());
    Steps(2);
    ASSERT_TRUE(Overlaps({0, 3, 0}, part));
    if (c.destroy) Object::Destroy(part);
    else part->SetActive(false);
    Drive(truck, 1.0f, 5);
    EXPECT_FALSE(Overlaps({5, 3, 0}, part));
    EXPECT_FALSE(Overlaps({0, 3, 0}, part));
    EXPECT_TRUE(Overlaps({5, 1, 0}, truck));
    EXPECT_EQ(truck->GetComponent<Rigidbody>()->colliders().size(), 1u);
  }
}

TEST_F(PhysicsTest, BodyMovedWholeUnderAnotherParentKeepsItsParts) {
  MakeGround();
  GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
  MakeBox("Lid", {0, 1.1f, 0}, {1, 0.2f, 1}, 0)->transform()->SetParent(crate->transform());
  auto* body = crate->GetComponent<Rigidbody>();
  for (int i = 0; i < 400 && !body->IsSleeping(); ++i) Steps(1);
  ASSERT_TRUE(body->IsSleeping());
  // Under a parent at the origin with its local pose kept: nowhere new, so no teleport.
  GameObject* holder = GameObject::Create("Holder");
  crate->transform()->SetParent(holder->transform(), false);
  Steps(1);
  // Rebuilding the body from its parts would have woken it.
  EXPECT_TRUE(body->IsSleeping()) << "the body was rebuilt";
  EXPECT_EQ(body->colliders().size(), 2u);
  EXPECT_TRUE(Overlaps(crate->transform()->TransformPoint({0, 0.6f, 0}), crate->transform()->Find("Lid")->gameObject()));
}
