// Game object creation, activation and lookup.
#include "runtime/core/GameObject.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"

#include <unordered_map>

namespace bw {

// Builds objects, keeps their cached active state current and finds them by path or tag. Each
// object owns its components, while the engine owns the object itself and runs the lifecycle
// callbacks. An activity change first updates the cached flags down the subtree and only then
// tells the engine, which therefore sees the new state. Lookups skip objects already pending
// destruction.
GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  GameObject* go = Engine::Get().NewObject();
  go->name = name;
  go->transform_ = go->AddComponent<Transform>();
  // Attach copied transform_ while it was still null, so the transform's own back pointer must be
  // set here.
  go->transform_->transform_ = go->transform_;
  go->scene_ = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
  SceneManager::AddRoot(go);
  if (parent) go->transform_->SetParent(parent, false);
  return go;
}

void GameObject::RefreshHierarchyActive() {
  const Transform* p = transform_ ? transform_->parent() : nullptr;
  // Reads the parent's cached flag, so a parent must be updated before its children; the top-down
  // recursion keeps that order.
  bool now = active_ && (!p || p->gameObject()->inHierarchy_);
  if (now == inHierarchy_) return;  // nothing below can change either
  inHierarchy_ = now;
  if (transform_)
    for (Transform* ch : transform_->children_) ch->gameObject()->RefreshHierarchyActive();
}

bool GameObject::IsStaticInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (t->gameObject()->isStatic) return true;
  return false;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  // Taken before the flags change, so PropagateActive can compare. Under an inactive parent both
  // values are false and no callbacks run, though active_ is still stored.
  bool was = activeInHierarchy();
  active_ = on;
  RefreshHierarchyActive();
  PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (wasActive && !now) Engine::Get().DeactivateHierarchy(this);
  if (!wasActive && now) Engine::Get().ActivateHierarchy(this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  // Ownership moves in before the engine is told, so the component can already be found on its
  // object; raw stays valid when the vector grows.
  components_.push_back(std::move(c));
  Engine::Get().OnComponentAttached(raw);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->destroyPending() && typeName == c->TypeName()) return c.get();
  return nullptr;
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

GameObject* GameObject::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  // "A/B/C" splits into root "A" and rest "B/C"; a plain "A" leaves the rest empty.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (Scene* s : SceneManager::LoadedScenes())
    for (Transform* r : s->roots) {
      if (r->gameObject()->destroyPending() || r->gameObject()->name != rootName) continue;
      // A failed descent moves on to the next root, since several roots may share a name.
      if (Transform* t = r->Find(rest)) return t->gameObject();
    }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  // The answer is kept while it stays valid (alive, active, still so tagged): callers
  // ask for the player every step and a scene has thousands of objects to walk.
  static std::unordered_map<std::string, Ref<GameObject>> last;
  auto it = last.find(tag);
  if (it != last.end())
    if (GameObject* o = it->second.get(); o && !o->destroyPending() && o->tag == tag && o->activeInHierarchy()) return o;
  for (auto& o : Engine::Get().objects())
    if (!o->destroyPending() && o->tag == tag && o->activeInHierarchy()) {
      // Only hits are remembered: a tag with no active holder costs a full walk on every call.
      last[tag] = o.get();
      return o.get();
    }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (auto& o : Engine::Get().objects())
    if (!o->destroyPending() && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

}  // namespace bw
