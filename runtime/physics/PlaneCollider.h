// PlaneCollider: an endless flat ground through the object's origin, facing its up axis.
// Static only.
#pragma once

#include "runtime/physics/Collider.h"

namespace bw {

class PlaneCollider : public Collider {
  BW_COMPONENT(PlaneCollider)
 public:
  std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const override;
  bool concave() const override { return true; }
  float volume() const override { return 0; }
};

}  // namespace bw
