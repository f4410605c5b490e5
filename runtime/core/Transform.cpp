// Transform maths and hierarchy maintenance.
#include "runtime/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"

namespace bw {

namespace {
// Exact comparisons, on the bits (-0 is not +0 to the pose maths), read as whole words.
static_assert(std::endian::native == std::endian::little, "the words below are laid out little-endian");
constexpr uint64_t kTwoOnes = 0x3f8000003f800000;  // {1.0f, 1.0f}
constexpr uint64_t kZeroOne = 0x3f80000000000000;  // {0.0f, 1.0f}
template <class W, class T>
W Word(const T& v, size_t at) {
  W w;
  std::memcpy(&w, reinterpret_cast<const char*>(&v) + at, sizeof w);
  return w;
}
bool IsIdentityRotation(const Quaternion& q) {
  return (Word<uint64_t>(q, 0) | (Word<uint64_t>(q, 8) ^ kZeroOne)) == 0;
}
// Position (0,0,0), rotation (0,0,0,1) and scale (1,1,1), all with +0 zeros.
[[gnu::always_inline]] inline bool IsIdentityLevel(const Transform* t) {
  const Vector3& p = t->localPosition();
  const Vector3& s = t->localScale();
  return IsIdentityRotation(t->localRotation()) &&
         (Word<uint64_t>(p, 0) | Word<uint32_t>(p, 8) | (Word<uint64_t>(s, 0) ^ kTwoOnes) |
          (Word<uint32_t>(s, 8) ^ static_cast<uint32_t>(kTwoOnes))) == 0;
}
// True only when every component is finite (an infinity or NaN makes the sum one); a
// finite point whose sum overflows is merely sent the long way.
bool IsFinite(Vector3 v) { return std::isfinite(v.x + v.y + v.z); }
// One level of local to world. Kept out of line (like the inverse below) so the identity
// test around it stays a few integer compares.
[[gnu::noinline]] Vector3 ApplyLevel(const Transform* t, Vector3 p) {
  return t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
}
// And one level of world to local (a zero scale gives 0 on that axis).
[[gnu::noinline]] Vector3 UndoLevel(const Transform* t, Vector3 p) {
  p = t->localRotation().Inverse() * (p - t->localPosition());
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(p.x, t->localScale().x), div(p.y, t->localScale().y), div(p.z, t->localScale().z)};
}
}  // namespace

// Grouping objects ("Traffic/Cars") have exactly identity local fields, and most of the
// objects the game asks about sit under them. The shortcuts below skip the maths of
// such a level only where it provably gives the same bits as doing it (the pose tests
// hold them to the plain formulas over signed zeros, tiny, huge and non-finite values).
// A headless career level, as BM_CareerLevelWithTestDriver drives it, takes 1.4% more
// instructions without them.

void Transform::Moved(uint8_t own, uint8_t below) {
  if (!marked_) ++version_;  // else a move is counted that nobody has read yet
  marked_ |= own;
  stale_ |= own;
  MarkChildren(below);
}

void Transform::MarkChildren(uint8_t parts) {
  if ((childrenMarked_ & parts) == parts) return;  // all below are stale in them already
  for (Transform* c : children_) c->MarkTree(parts);
  childrenMarked_ |= parts;
}

void Transform::MarkTree(uint8_t parts) {
  if ((marked_ & parts) == parts) return;  // it and all below are stale in them already
  if (!marked_) ++version_;
  marked_ |= parts;
  stale_ |= parts;
  MarkChildren(parts);
}

void Transform::Rechained(Vector3 wasPosition, Quaternion wasRotation, Vector3 wasScale) {
  stale_ = kStale;
  // Under a parent with marks (on itself or below) it must be marked in full, as they
  // say of everything under it; otherwise a world pose that kept every bit is no move of
  // its own (what is below may still come out otherwise).
  if (!(parent_ && (parent_->marked_ | parent_->childrenMarked_))) {
    RefreshPosition();
    RefreshRotation();
    if (SameBits(position_, wasPosition) && SameBits(rotation_, wasRotation) && SameBits(lossyScale(), wasScale)) {
      MarkChildren(kStale);
      return;
    }
  }
  Moved(kStale, kStale);
}

void Transform::Unmark(uint8_t parts) const {
  // Everything below a transform marked in a part is marked in it: above the first one
  // with no mark in these parts (on itself or below), none has one.
  if (!(marked_ & parts)) return;
  const auto keep = static_cast<uint8_t>(~parts);
  marked_ &= keep;
  for (const Transform* t = parent_; t && ((t->marked_ | t->childrenMarked_) & parts); t = t->parent_) {
    t->marked_ &= keep;
    t->childrenMarked_ &= keep;
  }
}

void Transform::RefreshPosition() const {
  position_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  stale_ &= ~kStalePosition;
  if (marked_ & kStalePosition) Unmark(kStalePosition);
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::RefreshRotation() const {
  const Quaternion local = localRotation_;
  if (!parent_) {
    rotation_ = local;
  } else {
    // Ancestors that all turn by exactly (0,0,0,1) have exactly that as world rotation:
    // its product with itself is itself, and normalising it divides by exactly 1.
    const Transform* turned = parent_;
    while (turned && IsIdentityRotation(turned->localRotation_)) turned = turned->parent_;
    const Quaternion p = turned ? parent_->rotation() : Quaternion::identity();
    rotation_ = IsIdentityRotation(p) && IsIdentityRotation(local) ? p : (p * local).Normalized();
  }
  stale_ &= ~kStaleRotation;
  if (marked_ & kStaleRotation) Unmark(kStaleRotation);
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized());
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Local to world one level at a time, this transform's first. An identity level maps a
// finite point to itself except that a -0 component becomes +0: the scale by 1 is exact,
// turning by (0,0,0,1) adds only signed zeros, and adding the +0 position makes every
// zero +0. `p + 0` is that, to the bit. (Infinities and NaN take the full maths.)
Vector3 Transform::TransformPoint(Vector3 p) const {
  bool zeroed = false;  // p + 0 taken since the last full level: more of it keeps the bits
  for (const Transform* t = this; t; t = t->parent_) {
    if (IsIdentityLevel(t) && (zeroed || IsFinite(p))) {
      if (!zeroed) p = p + Vector3::zero();
      zeroed = true;
    } else {
      p = ApplyLevel(t, p);
      zeroed = false;
    }
  }
  return p;
}

// World to local from the root down. An identity level gives a finite point back with
// every zero made +0, like the other way: subtracting the +0 position keeps the bits,
// turning by (-0,-0,-0,1) adds zeros that come out +0 wherever the point has a zero (the
// cross terms there cancel to +0), and dividing by 1 is exact.
Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(w) : w;
  if (IsIdentityLevel(this) && IsFinite(p)) return p + Vector3::zero();
  return UndoLevel(this, p);
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
  Quaternion q = Quaternion::Euler(e);
  if (worldSpace)
    SetRotation(q * rotation());
  else
    SetLocalRotation((localRotation_ * q).Normalized());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  GameObject* go = gameObject();
  bool wasActive = go->activeInHierarchy();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    SceneManager::RemoveRoot(go);
  }
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    if (p->gameObject()->scene() != go->scene()) SceneManager::SetSceneRecursive(go, p->gameObject()->scene());
  } else {
    SceneManager::AddRoot(go);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = p ? p->lossyScale() : Vector3::one();
    auto div = [](float a, float s) { return s != 0 ? a / s : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  Rechained(wp, wr, ws);
  go->RefreshHierarchyActive();
  go->PropagateActive(wasActive);
  parentChanged().Raise(this);
}

Signal<Transform*>& Transform::parentChanged() {
  static auto* signal = new Signal<Transform*>();
  return *signal;
}

Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : SceneManager::RootTransforms(gameObject()->scene());
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) {
    SceneManager::SetRootIndex(gameObject(), i);
    return;
  }
  auto& list = parent_->children_;
  std::erase(list, this);
  i = std::clamp(i, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + i, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::DetachChildren() {
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr);
}

void Transform::Fields(FieldVisitor& v) {
  // Visited to read as well as to write (loading, copying, the control protocol's
  // edits): only other bits are a move.
  const Vector3 p = localPosition_, s = localScale_;
  const Quaternion q = localRotation_;
  v.Field("localPosition", localPosition_);
  v.Field("localRotation", localRotation_);
  v.Field("localScale", localScale_);
  if (!SameBits(p, localPosition_) || !SameBits(q, localRotation_) || !SameBits(s, localScale_)) Moved(kStale, kStale);
}

}  // namespace bw
