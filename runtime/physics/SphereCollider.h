// SphereCollider: a sphere.
#pragma once

#include "runtime/physics/Collider.h"

namespace bw {

class SphereCollider : public Collider {
  BW_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;  // metres, scaled by the largest axis of the object's scale

  void Fields(FieldVisitor& v) override;
  std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const override;
  float volume() const override { return 4.18879f * radius * radius * radius; }
};

}  // namespace bw
