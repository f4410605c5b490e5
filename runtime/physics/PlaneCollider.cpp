// PlaneCollider shape.
#include "runtime/physics/PlaneCollider.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/physics/PhysicsInternal.h"

namespace bw {

BW_REGISTER_COMPONENT(PlaneCollider);

std::unique_ptr<BulletShape> PlaneCollider::MakeShape(Vector3) const {
  auto s = std::make_unique<BulletShape>();
  // Through the collider's centre (the pose carries it), facing local up.
  s->shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  return s;
}

}  // namespace bw
