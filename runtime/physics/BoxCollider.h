// BoxCollider: an oriented box.
#pragma once

#include "runtime/physics/Collider.h"

namespace bw {

class BoxCollider : public Collider {
  BW_COMPONENT(BoxCollider)
 public:
  Vector3 size{1, 1, 1};  // full extents in local space, metres

  void Fields(FieldVisitor& v) override;
  std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const override;
  float volume() const override { return size.x * size.y * size.z; }
};

}  // namespace bw
