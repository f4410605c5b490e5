// CapsuleCollider shape.
#include "runtime/physics/CapsuleCollider.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/physics/PhysicsInternal.h"

namespace bw {

// Builds a Bullet capsule from radius, height and axis, scaling length and thickness separately.
BW_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("direction", direction);
}

float CapsuleCollider::volume() const {
  // The defaults give 2 - 2 * 0.5 = 1; a height under the diameter leaves a plain sphere.
  float cyl = std::max(height - 2 * radius, 0.0f);
  return kPi * radius * radius * cyl + 4.18879f * radius * radius * radius;
}

std::unique_ptr<BulletShape> CapsuleCollider::MakeShape(Vector3 scale) const {
  auto s = std::make_unique<BulletShape>();
  int axis = std::clamp(direction, 0, 2);
  float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
  // The section stays round, so the larger cross scale wins: (1, 2, 3) along y gives 3.
  float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
  float r = std::max(radius * across, 0.005f);
  // Bullet takes the length between the cap centres, so both caps come off.
  float cyl = std::max(height * along - 2 * r, 0.0f);
  if (axis == 0)
    s->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
  else if (axis == 1)
    s->shape = std::make_unique<btCapsuleShape>(r, cyl);
  else
    s->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  return s;
}

}  // namespace bw
