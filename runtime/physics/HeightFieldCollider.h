// HeightFieldCollider: terrain as a grid of heights. The grid's corner sample 0 lies at
// the object's origin; samples run along +x, rows along +z.
#pragma once

#include <vector>

#include "runtime/physics/Collider.h"

namespace bw {

class HeightFieldCollider : public Collider {
  BW_COMPONENT(HeightFieldCollider)
 public:
  int resolutionX = 2;          // samples along x (at least 2)
  int resolutionZ = 2;          // rows along z (at least 2)
  Vector2 size{10, 10};         // metres covered along x and z
  std::vector<float> heights;   // resolutionX × resolutionZ, row by row, metres

  void Fields(FieldVisitor& v) override;
  void SetHeights(int resX, int resZ, Vector2 extent, std::vector<float> h);
  // Height of the surface at local (x, z), bilinear; 0 outside.
  float SampleHeight(float x, float z) const;
  std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const override;
  bool concave() const override { return true; }
  float volume() const override { return 0; }
};

}  // namespace bw
