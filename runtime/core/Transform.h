// Position, rotation and scale of an object, and the parent/child hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace bw {

template <class... A>
class Signal;

class Transform : public Component {
  BW_COMPONENT(Transform)
 public:
  // The pose relative to the parent (to the world for a root). Writing other bits marks
  // the cached world pose of this transform and of everything under it as stale.
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) {
    if (!SameBits(p, localPosition_)) {
      localPosition_ = p;
      Moved(kStalePosition, kStalePosition);
    }
  }
  void SetLocalRotation(Quaternion q) {
    if (!SameBits(q, localRotation_)) {
      localRotation_ = q;
      Moved(kStaleRotation, kStale);  // its own position turns with the parent only
    }
  }
  void SetLocalScale(Vector3 s) {
    if (!SameBits(s, localScale_)) {
      localScale_ = s;
      Moved(0, kStalePosition);
    }
  }

  // The world pose, worked out again only after a local pose on the way to the root or
  // the parent changed (the same bits as working it out every time).
  Vector3 position() const {
    if (stale_ & kStalePosition) RefreshPosition();
    return position_;
  }
  void SetPosition(Vector3 p);
  Quaternion rotation() const {
    if (stale_ & kStaleRotation) RefreshRotation();
    return rotation_;
  }
  void SetRotation(Quaternion q);
  // A count that changes whenever the world pose (position, rotation or scale) may have
  // changed: a local pose on the way to the root was written with other bits, or the
  // transform moved to another parent. Keep the value read and compare it later to know
  // whether the transform moved in between (never the same after a move; a move back
  // still counts as one).
  uint64_t poseVersion() const {
    if (marked_) Unmark(kStale);
    return version_;
  }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  void Translate(Vector3 d, bool worldSpace = false);
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

  // Hierarchy. Children keep their order; it is the draw order of UI.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // A descendant by relative path "child/grandchild".
  Transform* Find(std::string_view path) const;
  Transform* root() const;
  bool IsChildOf(const Transform* p) const;
  void DetachChildren();
  // Raised after an object's parent changed, with its transform: lets a module that
  // derives something from the hierarchy (physics: the body a collider belongs to)
  // look again. Never destroyed, so it outlives every object.
  static Signal<Transform*>& parentChanged();

  void Fields(FieldVisitor& v) override;

 private:
  friend class GameObject;
  friend class Engine;
  enum : uint8_t { kStalePosition = 1, kStaleRotation = 2, kStale = 3 };
  template <class T>
  static bool SameBits(const T& a, const T& b) {
    return __builtin_memcmp(&a, &b, sizeof(T)) == 0;
  }
  // This transform's world pose may have changed: `own` the parts of it, `below` those of
  // every transform under it, made stale.
  void Moved(uint8_t own, uint8_t below);
  void MarkTree(uint8_t parts);
  void MarkChildren(uint8_t parts);
  // Its parent changed: the world pose it had then.
  void Rechained(Vector3 wasPosition, Quaternion wasRotation, Vector3 wasScale);
  void RefreshPosition() const;
  void RefreshRotation() const;
  void Unmark(uint8_t parts) const;

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  // The world pose as last worked out; stale_ says which part must be worked out again.
  mutable Vector3 position_;
  mutable Quaternion rotation_;
  mutable uint8_t stale_ = kStale;
  // Parts marked stale by a move: this transform and every one under it are stale in
  // them, and (while any is set) their versions have counted a move not yet read.
  // Cleared up the chain by anything that refreshes a part or reads a version below, so
  // the next move goes down to it again; a subtree marked in the parts a move makes
  // stale needs no visit.
  mutable uint8_t marked_ = 0;
  // Parts every transform under this one is marked in (so a move need not go down).
  mutable uint8_t childrenMarked_ = 0;
  uint64_t version_ = 1;
  std::vector<Transform*> children_;
};

}  // namespace bw
