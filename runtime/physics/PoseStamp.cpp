// Comparing a transform chain with its stamp.
#include "runtime/physics/PoseStamp.h"

#include "runtime/core/Transform.h"

namespace bw {

bool PoseStamp::Matches(const Transform* t) const {
  size_t i = 0;
  for (; t; t = t->parent(), ++i) {
    if (i >= links_.size()) return false;
    const Link& l = links_[i];
    if (l.t != t || l.position != t->localPosition || l.rotation != t->localRotation || l.scale != t->localScale)
      return false;
  }
  return i == links_.size() && i > 0;
}

void PoseStamp::Take(const Transform* t) {
  links_.clear();
  for (; t; t = t->parent()) links_.push_back({t, t->localPosition, t->localRotation, t->localScale});
}

}  // namespace bw
