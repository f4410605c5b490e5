// BoxCollider shape.
#include "runtime/physics/BoxCollider.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/physics/PhysicsInternal.h"

namespace bw {

BW_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("size", size);
}

std::unique_ptr<BulletShape> BoxCollider::MakeShape(Vector3 scale) const {
  auto s = std::make_unique<BulletShape>();
  // Bullet keeps a 4 cm margin inside the box; a tiny box would be all margin.
  Vector3 half = Vector3::Scale(size, scale) * 0.5f;
  half = {std::max(half.x, 0.005f), std::max(half.y, 0.005f), std::max(half.z, 0.005f)};
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  float minHalf = std::min({half.x, half.y, half.z});
  if (minHalf < 0.08f) box->setMargin(minHalf * 0.5f);
  s->shape = std::move(box);
  return s;
}

}  // namespace bw
