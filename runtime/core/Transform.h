// Position, rotation and scale of an object, and the parent/child hierarchy.
#pragma once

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
  // The pose relative to the parent (to the world for a root).
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const { return PositionFor(localPosition_); }
  void SetPosition(Vector3 p);
  Quaternion rotation() const { return RotationFor(localRotation_); }
  void SetRotation(Quaternion q);
  // The world position and rotation this transform would have with these local ones
  // (and its ancestors as they are): bit for bit what position() and rotation() give.
  Vector3 PositionFor(Vector3 local) const;
  Quaternion RotationFor(Quaternion local) const;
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
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace bw
