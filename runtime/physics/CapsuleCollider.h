// CapsuleCollider: a cylinder with hemispherical ends.
#pragma once

#include "runtime/physics/Collider.h"

namespace bw {

class CapsuleCollider : public Collider {
  BW_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;  // metres
  float height = 2;     // metres end to end, caps included
  int direction = 1;    // axis of the length: 0 x, 1 y, 2 z

  void Fields(FieldVisitor& v) override;
  std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const override;
  float volume() const override;
};

}  // namespace bw
