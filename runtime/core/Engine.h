// The frame loop: owns every object, runs the lifecycle callbacks in order, advances
// sequences and the clocks, and lets runtime modules hook into the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

namespace bw {

class Engine {
 public:
  static Engine& Get();

  // One frame of `realDt` seconds of real time:
  //   main-thread work and input (BeginFrame hooks), Start, fixed steps (FixedUpdate,
  //   Physics hooks, fixed-step sequences), Update, sequences, LateUpdate, Render
  //   hooks, end-of-frame sequences, destruction, scene switch, EndFrame hooks.
  void Frame(double realDt);

  enum class Hook { BeginFrame, Physics, Render, EndFrame, Shutdown };
  // A module's work at a point of the frame; `dt` is the frame's real seconds (for
  // Physics the fixed step). Returns an id for RemoveHook.
  int AddHook(Hook at, std::function<void(double dt)> fn);
  void RemoveHook(int id);

  // Destroys every object and sequence and resets the clocks (tests, shutdown).
  void Reset();

  // Every live component, in creation order (null: destroyed this frame, not yet swept).
  const std::vector<Component*>& components() const { return components_; }

  // The frame phases a component takes part in until its base version runs once.
  static constexpr uint8_t kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4;

  // Every live component that is a T (dynamic type test), in creation order, as the
  // T pointer. Built on first use and again after components come or go, so repeated
  // look-ups between such changes cost only the matches. Destroy-pending and inactive
  // entries are left to the caller to filter. The list is rebuilt in place: do not
  // keep the reference across anything that adds or destroys components.
  struct TypedComponent {
    Component* component;
    void* typed;  // the component as a T*
  };
  template <class T>
  const std::vector<TypedComponent>& ComponentsOfType();
  // Changes whenever a component comes or goes: lets callers keep what they derived
  // from the set of components (a road graph, say) until it changes.
  uint64_t componentGeneration() const { return generation_; }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }

  // Delivers the platform's pause/resume notification to every active component.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  // Internal bookkeeping used by GameObject, Component and SceneManager.
  GameObject* NewObject();
  void OnComponentAttached(Component* c);
  void ActivateHierarchy(GameObject* go);     // Awake/OnEnable for a subtree that became active
  void DeactivateHierarchy(GameObject* go);   // OnDisable for a subtree that became inactive
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void QueueDestroy(Object* obj, float delaySeconds);
  void DestroyNow(GameObject* go);            // scene unload: no waiting for the frame end
  void FlushDestroyed();

 private:
  Engine() = default;
  struct HookEntry {
    int id;
    std::function<void(double)> fn;
    uint64_t removedAt = 0;  // 0 while listed; else the removal's sequence number
  };
  struct Delayed {
    RefBase target;
    double at;
  };
  void RunHooks(Hook at, double dt);
  void RunStarts();
  template <class F>
  void ForEachActive(F&& f);
  void DestroyComponent(Component* c);
  void Unlist(Component* c);  // out of the component list (nulled until the frame's sweep)
  void DestroyObjectTree(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> objects_;
  struct TypeCache {
    uint64_t generation = ~uint64_t{0};
    std::vector<TypedComponent> items;
  };
  struct PhaseEntry {
    Component* component;  // nulled by Unlist when the component is destroyed
    uint64_t order;        // the component's creation sequence (the lists' sort key)
  };
  void UnlistFromPhases(Component* c);
  template <class F>
  void ForEachInPhase(std::vector<PhaseEntry>& list, uint8_t phase, F&& f);
  // A started component that became enabled: it joins the phase lists at the next pass.
  void Enlist(Component* c);
  void MergeEnlisted();

  std::vector<Component*> components_;
  // Per phase, the started and enabled components that override it, in creation order;
  // disabled or gone ones are swept as the pass meets them.
  std::vector<PhaseEntry> fixedList_, updateList_, lateList_;
  std::vector<RefBase> enlisted_;
  uint64_t nextOrder_ = 0;
  uint64_t generation_ = 0;  // bumped whenever a component comes or goes
  // Per type asked about, by a number each T draws once (hashing a type_index hashes
  // the class name). Boxed: a list handed out stays put while other types are added.
  static size_t NewTypeCacheIndex();
  TypeCache& TypeCacheAt(size_t index) {
    if (index >= typeCaches_.size()) typeCaches_.resize(index + 1);
    if (!typeCaches_[index]) typeCaches_[index] = std::make_unique<TypeCache>();
    return *typeCaches_[index];
  }
  std::vector<std::unique_ptr<TypeCache>> typeCaches_;
  // Per hook point, in the order added. Entries are boxed so a hook that adds hooks
  // does not move the one running; removal during a pass is deferred to its end.
  static constexpr int kHookPoints = 5;
  std::vector<std::unique_ptr<HookEntry>> hooks_[kHookPoints];
  uint64_t hookRemovals_ = 0;
  int hookDepth_ = 0;
  bool hooksToErase_ = false;
  std::vector<RefBase> destroyQueue_;
  std::vector<Delayed> delayed_;
  std::vector<RefBase> pendingStart_;  // refs: a component may go before its Start
  int nextHook_ = 1;
  double fixedAccumulator_ = 0;
  bool componentsDirty_ = false;
};

template <class T>
const std::vector<Engine::TypedComponent>& Engine::ComponentsOfType() {
  static const size_t index = NewTypeCacheIndex();
  TypeCache& tc = TypeCacheAt(index);
  if (tc.generation != generation_) {
    tc.items.clear();
    for (Component* c : components_)
      if (c)
        if (T* t = ComponentCast<T>(c)) tc.items.push_back({c, static_cast<void*>(t)});
    tc.generation = generation_;
  }
  return tc.items;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (const auto& e : Engine::Get().ComponentsOfType<T>()) {
    if (e.component->destroyPending()) continue;
    if (!includeInactive && !e.component->gameObject()->activeInHierarchy()) continue;
    return static_cast<T*>(e.typed);
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (const auto& e : Engine::Get().ComponentsOfType<T>()) {
    if (e.component->destroyPending()) continue;
    if (!includeInactive && !e.component->gameObject()->activeInHierarchy()) continue;
    out.push_back(static_cast<T*>(e.typed));
  }
  return out;
}

}  // namespace bw
