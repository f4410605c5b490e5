// Transform maths and hierarchy maintenance.
#include "runtime/core/Transform.h"

#include <algorithm>

#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"

namespace bw {

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 p) {
  localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quaternion q) {
  localRotation = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 v = localRotation * Vector3::Scale(p, localScale) + localPosition;
  return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(w) : w;
  p = localRotation.Inverse() * (p - localPosition);
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(p.x, localScale.x), div(p.y, localScale.y), div(p.z, localScale.z)};
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
  Quaternion q = Quaternion::Euler(e);
  if (worldSpace)
    SetRotation(q * rotation());
  else
    localRotation = (localRotation * q).Normalized();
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
    localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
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
  v.Field("localPosition", localPosition);
  v.Field("localRotation", localRotation);
  v.Field("localScale", localScale);
}

}  // namespace bw
