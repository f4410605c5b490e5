// Game objects: named, tagged, layered nodes of the object tree that carry components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/ComponentCast.h"
#include "runtime/core/Transform.h"

namespace bw {

struct Scene;

class GameObject : public Object {
 public:
  // Creates an active object in the active scene (or under `parent`).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  // Scenery that never moves, with everything under it (scene key "static"): physics
  // reads the pose of such colliders once, when they enter the world, instead of every
  // step. Moving one afterwards is not seen until it is disabled and enabled again.
  bool isStatic = false;
  bool IsStaticInHierarchy() const;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return active_; }
  // Kept up to date by SetActive and reparenting, so asking costs nothing.
  bool activeInHierarchy() const { return inHierarchy_; }
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds a component made elsewhere (the scene loader's factories).
  Component* Attach(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !t->destroyPending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !t->destroyPending()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (T* t = ch->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // "Root/child/child" from the scene root.
  std::string path() const;

  // By absolute path over every loaded scene (persistent objects included); active or
  // not. Null when none.
  static GameObject* Find(std::string_view path);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !t->destroyPending()) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject()->template CollectInChildren<T>(out, includeInactive);
  }

 private:
  friend class Engine;
  friend class Transform;
  friend class Object;
  friend class SceneManager;
  GameObject();
  void PropagateActive(bool becameActive);
  // Recomputes activeInHierarchy from the parent, and below where it changed.
  void RefreshHierarchyActive();

  bool active_ = true;
  bool inHierarchy_ = true;
  size_t engineIndex_ = 0;  // position in the engine's object list
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Finds the first live component of type T in every loaded scene, active or not.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace bw
