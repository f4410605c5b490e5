// Comparing a transform chain with its stamp.
#include "runtime/physics/PoseStamp.h"

#include <cstring>

#include "runtime/core/Transform.h"

namespace bw {

bool PoseStamp::Matches(const Transform* t) const {
  size_t i = 0;
  for (; t; t = t->parent(), ++i) {
    if (i >= links_.size()) return false;
    const Link& l = links_[i];
    if (l.t != t || l.position != t->localPosition() || l.rotation != t->localRotation() || l.scale != t->localScale())
      return false;
  }
  return i == links_.size() && i > 0;
}

bool PoseStamp::SameBits(const Transform* t) const {
  size_t i = 0;
  for (; t; t = t->parent(), ++i) {
    if (i >= links_.size()) return false;
    const Link& l = links_[i];
    if (l.t != t || std::memcmp(&l.position, &t->localPosition(), sizeof(Vector3)) != 0 ||
        std::memcmp(&l.rotation, &t->localRotation(), sizeof(Quaternion)) != 0 ||
        std::memcmp(&l.scale, &t->localScale(), sizeof(Vector3)) != 0)
      return false;
  }
  return i == links_.size() && i > 0;
}

void PoseStamp::Take(const Transform* t) {
  links_.clear();
  for (; t; t = t->parent()) links_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
}

bool PoseStamp::Update(const Transform* t) {
  // Compare link by link; from the first difference on, write the links over in place
  // (the chain rarely changes length, so the storage is reused as it is).
  size_t i = 0;
  for (; t; t = t->parent(), ++i) {
    if (i >= links_.size()) break;
    const Link& l = links_[i];
    if (l.t != t || l.position != t->localPosition() || l.rotation != t->localRotation() || l.scale != t->localScale())
      break;
  }
  if (!t) {
    if (i == links_.size() && i > 0) return false;
    links_.resize(i);
    return true;
  }
  for (; t && i < links_.size(); t = t->parent(), ++i) links_[i] = {t, t->localPosition(), t->localRotation(), t->localScale()};
  if (t) {
    for (; t; t = t->parent()) links_.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
  } else {
    links_.resize(i);
  }
  return true;
}

}  // namespace bw
