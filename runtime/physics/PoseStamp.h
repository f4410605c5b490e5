// PoseStamp: the local pose fields of a transform and of all its ancestors as they were
// when the stamp was taken. A world pose is a pure function of those fields, so while
// the stamp still matches the world pose is the one computed then, and the physics sync
// need not compute it again. Transform fields are written directly all over the code,
// so this compares values instead of relying on setters.
#pragma once

#include <vector>

#include "runtime/core/Math.h"

namespace bw {

class Transform;

class PoseStamp {
 public:
  // True when `t` and its ancestors are the same transforms with the same local
  // position, rotation and scale as when Take was last called. A cleared stamp never
  // matches.
  bool Matches(const Transform* t) const;
  // Stricter and quicker: the same transforms with bit-for-bit the same fields (a -0 for
  // a +0 is a change; a NaN written again is not).
  bool SameBits(const Transform* t) const;
  void Take(const Transform* t);
  // Take, reporting whether the stamp changed: false exactly when Matches(t) was true.
  bool Update(const Transform* t);
  void Clear() { links_.clear(); }

 private:
  struct Link {
    const Transform* t;  // compared as a value only, never followed
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  std::vector<Link> links_;  // the transform first, then its parent, up to the root
};

}  // namespace bw
