// Wheels stand on the nearest solid thing under them: raised scenery, triangle meshes,
// bodies and the ground, never trigger volumes, even among many of them, and they
// follow the scenery when it moves.
#include <string>

#include "runtime/physics/MeshCollider.h"

#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

BoxCollider* Box(const std::string& name, Vector3 at, Vector3 size, bool trigger) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return box;
}

// A slab 4 m wide, 2 m long and 25 cm high made of triangles, its middle at `at`.
MeshCollider* Slab(Vector3 at) {
  GameObject* go = GameObject::Create("Slab");
  go->transform()->SetPosition(at);
  auto* mesh = go->AddComponent<MeshCollider>();
  for (int i = 0; i < 8; ++i)
    mesh->vertices.push_back({i & 1 ? 2.0f : -2.0f, i & 2 ? 0.25f : 0.0f, i & 4 ? 1.0f : -1.0f});
  // Two triangles a face, the faces of a box: -x, +x, bottom, top, back, front.
  mesh->triangles = {0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
  return mesh;
}

}  // namespace

TEST_F(VehicleTest, WheelsStandOnTheNearestSolidThingUnderThem) {
  GameObject* ground = MakeFlatGround();
  // A kerb 30 cm high under the front axle, a trigger volume under the rear one, and a
  // field of trigger volumes all round.
  BoxCollider* kerb = Box("Kerb", {0, 0.15f, 3.6f}, {4, 0.3f, 1.6f}, false);
  Box("RearZone", {0, 0.5f, -3.2f}, {4, 1, 2}, true);
  for (int i = 0; i < 60; ++i)
    Box("Zone" + std::to_string(i), {float(i % 10) * 3 - 15, 1, float(i / 10) * 3 - 9}, {2, 2, 2}, true);
  // Triangle-mesh scenery well away from the bus.
  MeshCollider* slab = Slab({30, 0, 0});
  // A body parked across the front right wheel's line, well above it: not under it.
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition({1.05f, 3.5f, 3.6f});
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  crate->AddComponent<BoxCollider>();
  CarController* car = MakeTestBus();
  Seconds(3);

  auto groundOf = [](WheelCollider* w, float* y) -> Collider* {
    WheelHit hit;
    if (!w->GetGroundHit(&hit)) return nullptr;
    *y = hit.point.y;
    return hit.collider;
  };
  for (WheelCollider* w : car->wheels()) {
    SCOPED_TRACE(w->gameObject()->name);
    bool front = w->transform()->localPosition().z > 0;
    float y = -1;
    Collider* under = groundOf(w, &y);
    ASSERT_NE(under, nullptr);
    if (front) {
      EXPECT_EQ(under, kerb);
      EXPECT_NEAR(y, 0.3f, 0.01f);
    } else {
      EXPECT_EQ(under->gameObject(), ground) << "the trigger volume carries nothing";
      EXPECT_NEAR(y, 0, 0.01f);
    }
  }

  // The kerb goes: the front wheels drop to the ground.
  kerb->transform()->SetPosition({0, 0.15f, 30});
  Seconds(2);
  for (WheelCollider* w : car->wheels()) {
    SCOPED_TRACE(w->gameObject()->name);
    float y = -1;
    Collider* under = groundOf(w, &y);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->gameObject(), ground);
    EXPECT_NEAR(y, 0, 0.01f);
  }

  // A kinematic plate slides under the front axle: a body carries the wheels as well.
  GameObject* plate = GameObject::Create("Plate");
  plate->transform()->SetPosition({0, 0.1f, 8});
  plate->AddComponent<Rigidbody>()->isKinematic = true;
  auto* plateBox = plate->AddComponent<BoxCollider>();
  plateBox->size = {4, 0.2f, 1.6f};
  for (int i = 0; i < 50; ++i) {
    plate->transform()->SetPosition({0, 0.1f, 8 - 4.4f * float(i + 1) / 50});
    Steps(1);
  }
  Seconds(1);
  for (WheelCollider* w : car->wheels()) {
    SCOPED_TRACE(w->gameObject()->name);
    float y = -1;
    Collider* under = groundOf(w, &y);
    ASSERT_NE(under, nullptr);
    bool front = w->transform()->localPosition().z > 0;
    EXPECT_EQ(under, front ? static_cast<Collider*>(plateBox) : ground->GetComponent<Collider>());
    EXPECT_NEAR(y, front ? 0.2f : 0.0f, 0.01f);
  }

  // The triangle slab slides under the rear axle: a mesh carries the wheels too.
  for (int i = 0; i < 50; ++i) {
    slab->transform()->SetPosition({30 - 30 * float(i + 1) / 50, 0, -3.2f});
    Steps(1);
  }
  Seconds(1);
  for (WheelCollider* w : car->wheels()) {
    SCOPED_TRACE(w->gameObject()->name);
    float y = -1;
    Collider* under = groundOf(w, &y);
    ASSERT_NE(under, nullptr);
    if (w->transform()->localPosition().z < 0) {
      EXPECT_EQ(under, slab);
      EXPECT_NEAR(y, 0.25f, 0.01f);
    }
  }
}
