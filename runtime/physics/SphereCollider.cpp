// SphereCollider shape.
#include "runtime/physics/SphereCollider.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/physics/PhysicsInternal.h"

namespace bw {

// Gives a sphere collider its radius field and its Bullet shape.
BW_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("radius", radius);
}

std::unique_ptr<BulletShape> SphereCollider::MakeShape(Vector3 scale) const {
  auto s = std::make_unique<BulletShape>();
  // A sphere cannot stretch, so the largest axis counts: 0.5 at scale (1, 2, 1) gives 1, never
  // under 5 mm.
  float r = std::max(radius * std::max({scale.x, scale.y, scale.z}), 0.005f);
  s->shape = std::make_unique<btSphereShape>(r);
  return s;
}

}  // namespace bw
