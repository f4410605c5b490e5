// A collider follows its object whenever it has no body of its own, however it came to
// have none: made so, or its body switched off or destroyed.
#include "runtime/physics/Physics.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

std::string HitAt(float x) {
  RaycastHit hit;
  return Physics::Raycast({x, 10, 0}, {0, -1, 0}, 100, Physics::AllLayers, &hit) ? hit.gameObject()->name : "";
}

}  // namespace

TEST_F(PhysicsTest, CollidersLeftWithoutABodyFollowTheirObject) {
  struct Case {
    const char* what;
    // Leaves the box "Part" (a child of "Car", which has the body) without a body.
    void (*detach)(GameObject* car, GameObject* part);
  };
  const Case cases[] = {
      {"the body is switched off",
       [](GameObject* car, GameObject*) { car->GetComponent<Rigidbody>()->SetEnabled(false); }},
      {"the body is destroyed", [](GameObject* car, GameObject*) { Object::Destroy(car->GetComponent<Rigidbody>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetLocalPosition({0, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* part = MakeBox("Part", {0, 0, 0}, {2, 2, 2}, 0);
    part->transform()->SetParent(car->transform());
    MakeBox("Post", {40, 0, 0}, {2, 2, 2}, 0);  // a collider that was without a body from the start
    Steps(2);
    ASSERT_EQ(HitAt(0), "Part");
    c.detach(car, part);
    Steps(2);
    ASSERT_EQ(HitAt(0), "Part");
    for (float x : {10.0f, 20.0f}) {
      part->transform()->SetPosition({x, 0, 0});
      Steps(1);
      EXPECT_EQ(HitAt(x), "Part") << "at " << x;
      EXPECT_EQ(HitAt(x - 10), "") << "at " << x;
    }
    EXPECT_EQ(HitAt(40), "Post");
  }
}
