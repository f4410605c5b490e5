// The frame loop: owns every object, runs the lifecycle callbacks in order, advances
// sequences and the clocks, and lets runtime modules hook into the frame.
#pragma once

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

  // Every live component, in creation order.
  const std::vector<Component*>& components() const { return components_; }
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
    Hook at;
    std::function<void(double)> fn;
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
  void DestroyObjectTree(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<HookEntry> hooks_;
  std::vector<RefBase> destroyQueue_;
  std::vector<Delayed> delayed_;
  std::vector<RefBase> pendingStart_;  // refs: a component may go before its Start
  int nextHook_ = 1;
  double fixedAccumulator_ = 0;
  bool componentsDirty_ = false;
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (Component* c : Engine::Get().components()) {
    if (!c || c->destroyPending()) continue;  // null: destroyed this frame, not yet swept
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : Engine::Get().components()) {
    if (!c || c->destroyPending()) continue;
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

}  // namespace bw
