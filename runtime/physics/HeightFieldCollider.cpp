// HeightFieldCollider shape on Bullet's height-field terrain.
#include "runtime/physics/HeightFieldCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/physics/PhysicsInternal.h"

namespace bw {

// Turns a row-by-row grid of heights into a Bullet terrain shape and answers height lookups from
// the same grid. SetHeights replaces the grid and then calls Refresh. MakeShape gives the shape
// its own copy of the heights, while SampleHeight reads the member directly; both first check that
// the number of heights matches the two resolutions.
BW_REGISTER_COMPONENT(HeightFieldCollider);

void HeightFieldCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("resolutionX", resolutionX);
  v.Field("resolutionZ", resolutionZ);
  v.Field("size", size);
  v.Field("heights", heights);
}

void HeightFieldCollider::SetHeights(int resX, int resZ, Vector2 extent, std::vector<float> h) {
  resolutionX = resX;
  resolutionZ = resZ;
  size = extent;
  heights = std::move(h);
  Refresh();
}

float HeightFieldCollider::SampleHeight(float x, float z) const {
  if (resolutionX < 2 || resolutionZ < 2 || heights.size() != size_t(resolutionX) * size_t(resolutionZ)) return 0;
  float fx = x / size.x * float(resolutionX - 1), fz = z / size.y * float(resolutionZ - 1);
  // Written as a negated range test so that NaN also gives 0, as when x and size.x are both zero.
  if (!(fx >= 0 && fz >= 0 && fx <= float(resolutionX - 1) && fz <= float(resolutionZ - 1))) return 0;
  // The cell index stops one short of the last sample so that ix + 1 stays in the grid. With 5
  // samples over 10 m, x = 10 gives fx = 4, ix = 3 and tx = 1: the last sample at full weight.
  int ix = std::min(int(fx), resolutionX - 2), iz = std::min(int(fz), resolutionZ - 2);
  float tx = fx - float(ix), tz = fz - float(iz);
  auto at = [&](int i, int k) { return heights[size_t(k) * size_t(resolutionX) + size_t(i)]; };
  float a = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
  float b = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
  return a + (b - a) * tz;
}

std::unique_ptr<BulletShape> HeightFieldCollider::MakeShape(Vector3 scale) const {
  if (resolutionX < 2 || resolutionZ < 2 || heights.size() != size_t(resolutionX) * size_t(resolutionZ) ||
      size.x <= 0 || size.y <= 0) {
    Debug::LogError("HeightFieldCollider on '" + gameObject()->path() +
                    "': needs resolutionX × resolutionZ heights (at least 2 × 2) and a positive size");
    return nullptr;
  }
  auto s = std::make_unique<BulletShape>();
  // Bullet keeps a pointer to the heights rather than copying them, so the array must live,
  // unmoved, as long as the shape; the BulletShape holds both.
  s->heights = heights;
  float lo = s->heights[0], hi = s->heights[0];
  for (float& h : s->heights) {
    if (!std::isfinite(h)) h = 0;
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  if (hi - lo < 1e-3f) hi = lo + 1e-3f;
  auto shape = std::make_unique<btHeightfieldTerrainShape>(resolutionX, resolutionZ, s->heights.data(), lo, hi, 1, false);
  // Bullet's grid has a spacing of one unit, so the scaling carries the cell size: 5 samples over
  // 10 m at scale 1 make 2.5 m cells.
  float sx = size.x / float(resolutionX - 1) * scale.x, sz = size.y / float(resolutionZ - 1) * scale.z;
  shape->setLocalScaling(btVector3(sx, scale.y, sz));
  // Bullet centres the grid on its bounding box; move it so sample 0 sits at the origin.
  s->offset = {size.x * scale.x * 0.5f, (lo + hi) * 0.5f * scale.y, size.y * scale.z * 0.5f};
  s->shape = std::move(shape);
  return s;
}

}  // namespace bw
