// The frame loop and the lifecycle bookkeeping behind it.
#include "runtime/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "runtime/core/Log.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"

namespace bw {

// Never destroyed: objects still alive at exit would otherwise be torn down after the
// module states their destructors rely on; the drivers Reset() before they return.
Engine& Engine::Get() {
  static Engine* e = new Engine;
  return *e;
}

// Hands out 0, 1, 2 and so on, one new number per call. The counter is atomic, so calls from
// different threads cannot get the same one.
size_t Engine::NewTypeCacheIndex() {
  static std::atomic<size_t> next{0};
  return next++;
}

// The new object's engineIndex_ is its slot in objects_, which lets DestroyObjectTree remove it
// without a search.
GameObject* Engine::NewObject() {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject()));
  objects_.back()->engineIndex_ = objects_.size() - 1;
  return objects_.back().get();
}

// Registers the component before any callback runs, so Awake can already attach others. On an
// inactive object, or while a scene is being built, it stops there and ActivateHierarchy or
// EnableComponent does the waking later.
void Engine::OnComponentAttached(Component* c) {
  c->engineIndex_ = components_.size();
  components_.push_back(c);
  ++generation_;
  c->order_ = nextOrder_++;
  GameObject* go = c->gameObject();
  if (!go->activeInHierarchy() || SceneManager::BuildingScene()) return;
  c->awoken_ = true;
  c->Awake();
  // Checked after Awake, which may have disabled the component, deactivated its object or queued
  // its destruction.
  if (c->enabled_ && go->activeInHierarchy() && !c->destroyPending()) {
    c->enableCalled_ = true;
    c->OnEnable();
    // Start waits for RunStarts, and only then does the component join the phase lists, so no
    // update reaches it before Start.
    pendingStart_.emplace_back(c);
  }
}

void Engine::ActivateHierarchy(GameObject* go) {
  if (SceneManager::BuildingScene()) return;
  // Index loops: callbacks may add components or children.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    // A callback of an earlier component may have switched the object off; the remaining ones then
    // stay asleep until the next activation.
    if (!go->activeInHierarchy()) return;
    Component* c = go->components_[i].get();
    if (c->destroyPending()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (c->enabled_ && !c->enableCalled_ && go->activeInHierarchy()) {
      c->enableCalled_ = true;
      c->OnEnable();
      // A component that has already started goes straight back to the phase lists, since Start
      // runs once in its life.
      if (!c->started_)
        pendingStart_.emplace_back(c);
      else
        Enlist(c);
    }
  }
  auto& kids = go->transform_->children_;
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject* child = kids[i]->gameObject();
    if (child->active_ && go->activeInHierarchy()) ActivateHierarchy(child);
  }
}

// Stops sequences and invokes before OnDisable. Phase list entries are left alone: with
// enableCalled_ false, the next pass sweeps them.
void Engine::DeactivateHierarchy(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    Scheduler::StopAll(c);
    c->invokes_.clear();
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->OnDisable();
    }
  }
  auto& kids = go->transform_->children_;
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject* child = kids[i]->gameObject();
    if (child->active_) DeactivateHierarchy(child);
  }
}

void Engine::EnableComponent(Component* c) {
  GameObject* go = c->gameObject();
  if (!go->activeInHierarchy() || SceneManager::BuildingScene()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (!c->enableCalled_ && c->enabled_) {
    c->enableCalled_ = true;
    c->OnEnable();
    if (!c->started_)
      pendingStart_.emplace_back(c);
    else
      Enlist(c);
  }
}

// Unlike DeactivateHierarchy, this leaves the component's sequences and invokes running.
void Engine::DisableComponent(Component* c) {
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
}

void Engine::QueueDestroy(Object* obj, float delaySeconds) {
  if (obj->destroyPending_) return;
  // A delayed target is not marked pending, so it works normally until its time. A delay of 2
  // asked for at game time 10 falls due at 12, when Frame calls this again with no delay.
  if (delaySeconds > 0) {
    delayed_.push_back({RefBase(obj), Time::time() + delaySeconds});
    return;
  }
  obj->destroyPending_ = true;
  destroyQueue_.emplace_back(obj);
}

void Engine::DestroyComponent(Component* c) {
  if (dynamic_cast<Transform*>(c)) return;  // a transform goes with its object
  GameObject* go = c->gameObject();
  Scheduler::StopAll(c);
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  // A component that never awoke gets no OnDestroy.
  if (c->awoken_) c->OnDestroy();
  Scheduler::StopAll(c);  // OnDestroy may have started one
  // Must come before the erase below, which frees c, because the lists hold plain pointers to it.
  Unlist(c);
  ++generation_;
  std::erase_if(go->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

void Engine::DestroyObjectTree(GameObject* go) {
  // Deactivates the whole tree first, so every OnDisable in it comes before the first OnDestroy.
  if (go->activeInHierarchy()) DeactivateHierarchy(go);
  // Children first, so a parent's OnDestroy still sees a consistent self.
  while (!go->transform_->children_.empty()) DestroyObjectTree(go->transform_->children_.back()->gameObject());
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    Scheduler::StopAll(c);
    if (c->awoken_) c->OnDestroy();
    Scheduler::StopAll(c);
  }
  for (auto& c : go->components_) Unlist(c.get());
  Transform* t = go->transform_;
  if (t->parent_)
    std::erase(t->parent_->children_, t);
  else
    SceneManager::RemoveRoot(go);
  t->parent_ = nullptr;
  go->components_.clear();
  // Swap-remove: with five objects and i = 1, the one in slot 4 moves to slot 1 and its
  // engineIndex_ becomes 1. The pop then frees go.
  size_t i = go->engineIndex_;
  if (i < objects_.size() && objects_[i].get() == go) {
    std::swap(objects_[i], objects_.back());
    objects_[i]->engineIndex_ = i;
    objects_.pop_back();
  }
}

void Engine::Unlist(Component* c) {
  size_t i = c->engineIndex_;
  // Emptied rather than erased, so that loops in progress and the other components' indexes stay
  // valid; Frame closes the gaps later.
  if (i < components_.size() && components_[i] == c) components_[i] = nullptr;
  UnlistFromPhases(c);
  componentsDirty_ = true;
  ++generation_;
}

// The phase lists hold plain pointers, so a component going away clears its entries
// at once (found by its creation order); the passes sweep the empty entries.
void Engine::UnlistFromPhases(Component* c) {
  for (auto [list, phase] : {std::pair{&fixedList_, kFixedPhase}, {&updateList_, kUpdatePhase}, {&lateList_, kLatePhase}}) {
    if (!(c->listedPhases_ & phase)) continue;
    // The lists are sorted by creation order, and each entry keeps its own copy of that number, so
    // the search works even across emptied entries.
    auto at = std::lower_bound(list->begin(), list->end(), c->order_,
                               [](const PhaseEntry& e, uint64_t o) { return e.order < o; });
    if (at != list->end() && at->component == c) at->component = nullptr;
  }
  c->listedPhases_ = 0;
}

// Bypasses the queue: the object and its children are gone when this returns.
void Engine::DestroyNow(GameObject* go) { DestroyObjectTree(go); }

void Engine::FlushDestroyed() {
  // Objects queued by an OnDestroy land in the fresh queue and are handled in the next round,
  // until none are left.
  while (!destroyQueue_.empty()) {
    // Refs: an object of the batch may take others of it (children, components) along.
    std::vector<RefBase> refs;
    refs.swap(destroyQueue_);
    for (auto& r : refs) {
      Object* o = r.raw();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyObjectTree(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponent(c);
    }
  }
}

int Engine::AddHook(Hook at, std::function<void(double)> fn) {
  int id = nextHook_++;
  // Entries are held by pointer, so one that is running stays in place when a hook it adds makes
  // the list grow.
  auto e = std::make_unique<HookEntry>();
  e->id = id;
  e->fn = std::move(fn);
  hooks_[static_cast<int>(at)].push_back(std::move(e));
  return id;
}

void Engine::RemoveHook(int id) {
  for (auto& list : hooks_)
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->id != id || (*it)->removedAt != 0) continue;
      if (hookDepth_ == 0) {
        list.erase(it);
      } else {
        (*it)->removedAt = ++hookRemovals_;
        hooksToErase_ = true;
      }
      return;
    }
}

void Engine::RunHooks(Hook at, double dt) {
  // A pass runs the hooks listed when it began: ones added meanwhile wait for the next
  // pass, ones removed meanwhile still run in this one.
  auto& list = hooks_[static_cast<int>(at)];
  const size_t n = list.size();
  const uint64_t begun = hookRemovals_;
  ++hookDepth_;
  for (size_t i = 0; i < n; ++i) {
    HookEntry* h = list[i].get();
    // If the removal count was 3 when the pass began, a hook removed during it gets 4 and still
    // runs. A nested pass begun after that starts from 4 and skips it.
    if (h->removedAt == 0 || h->removedAt > begun) h->fn(dt);
  }
  // Only the outermost pass erases, because the passes around a nested one still walk these lists
  // by index.
  if (--hookDepth_ == 0 && hooksToErase_) {
    hooksToErase_ = false;
    for (auto& l : hooks_) std::erase_if(l, [](const std::unique_ptr<HookEntry>& h) { return h->removedAt != 0; });
  }
}

void Engine::RunStarts() {
  // Components enabled by a Start are queued again and started in the same call.
  while (!pendingStart_.empty()) {
    std::vector<RefBase> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch) {
      auto* c = static_cast<Component*>(r.raw());
      // One that was disabled and enabled again before starting is in the queue twice; started_
      // stops the second entry. One that is disabled now is dropped, and enabling it queues it
      // again.
      if (!c || c->started_ || c->destroyPending() || !c->enableCalled_) continue;
      c->started_ = true;
      c->Start();
      Enlist(c);
    }
  }
}

template <class F>
void Engine::ForEachActive(F&& f) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || !c->enableCalled_ || !c->started_ || c->destroyPending()) continue;
    f(c);
  }
}

// Held as a reference until the next merge, so a component destroyed in between reads as null
// there.
void Engine::Enlist(Component* c) { enlisted_.emplace_back(c); }

void Engine::MergeEnlisted() {
  if (enlisted_.empty()) return;
  std::vector<RefBase> batch;
  batch.swap(enlisted_);
  for (auto& r : batch) {
    auto* c = static_cast<Component*>(r.raw());
    if (!c || !c->enableCalled_ || !c->started_) continue;
    for (auto [list, phase] : {std::pair{&fixedList_, kFixedPhase}, {&updateList_, kUpdatePhase}, {&lateList_, kLatePhase}}) {
      // Skips phases known to be unused and those where the component is still listed, as when it
      // was disabled and enabled again before a sweep.
      if ((c->unusedPhases_ | c->listedPhases_) & phase) continue;
      // Keeps creation order: with 3, 7 and 9 listed, 5 goes in before 7. A component enabled
      // again thus returns to its former place.
      auto at = std::upper_bound(list->begin(), list->end(), c->order_,
                                 [](uint64_t o, const PhaseEntry& e) { return o < e.order; });
      list->insert(at, PhaseEntry{c, c->order_});
      c->listedPhases_ |= phase;
    }
  }
}

template <class F>
void Engine::ForEachInPhase(std::vector<PhaseEntry>& list, uint8_t phase, F&& f) {
  MergeEnlisted();
  // Index loop over the size at entry: components enabled meanwhile join at the next
  // pass. Entries whose base version ran, that were disabled or are gone, are swept.
  size_t n = list.size();
  bool sweep = false;
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i].component;
    if (!c || (c->unusedPhases_ & phase) || !c->enableCalled_) {
      sweep = true;
      continue;
    }
    // Skipped but not swept; Unlist empties the entry when the component is destroyed.
    if (c->destroyPending()) continue;
    f(c);
  }
  if (!sweep) return;
  std::erase_if(list, [phase](const PhaseEntry& e) {
    Component* c = e.component;
    if (c && !(c->unusedPhases_ & phase) && c->enableCalled_) return false;
    // Clearing the bit lets MergeEnlisted list the component again after it is enabled.
    if (c) c->listedPhases_ &= static_cast<uint8_t>(~phase);
    return true;
  });
}

void Engine::Frame(double realDt) {
  MainThread::BindToCurrentThread();
  ++Time::frame_;
  Time::unscaledDelta_ = static_cast<float>(realDt);
  // The limit applies before the time scale and to game time only; the unscaled delta and the real
  // clock take the full realDt.
  Time::delta_ = static_cast<float>(std::min<double>(realDt, Time::kMaximumDeltaTime)) * Time::timeScale_;
  Time::realtime_ += realDt;
  Time::time_ += Time::delta_;

  MainThread::Drain();
  RunHooks(Hook::BeginFrame, realDt);
  RunStarts();

  const double step = Time::fixedDeltaTime_;
  // Catches up in whole steps: with a step of 0.02 and 0.05 of new game time, two steps run and
  // 0.01 carries over. The 1e-9 keeps rounding from delaying a step that is just due.
  while (Time::fixedTime_ + step <= Time::time_ + 1e-9) {
    Time::fixedTime_ += step;
    Time::inFixed_ = true;
    ForEachInPhase(fixedList_, kFixedPhase, [](Component* c) { c->FixedUpdate(); });
    RunHooks(Hook::Physics, step);
    Time::inFixed_ = false;
    Scheduler::Resume(Scheduler::Phase::FixedStep);
  }

  ForEachInPhase(updateList_, kUpdatePhase, [](Component* c) { c->Update(); });
  // Sequences resume between Update and LateUpdate, so LateUpdate sees what they changed.
  Scheduler::Resume(Scheduler::Phase::Frame);
  ForEachInPhase(lateList_, kLatePhase, [](Component* c) { c->LateUpdate(); });
  RunHooks(Hook::Render, realDt);
  Scheduler::Resume(Scheduler::Phase::EndOfFrame);

  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at <= Time::time_ + 1e-9) {
      if (Object* o = delayed_[i].target.raw()) QueueDestroy(o, 0);
      // The next entry slides into slot i, so i does not advance.
      delayed_.erase(delayed_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  FlushDestroyed();
  SceneManager::ProcessPending();
  // A second flush takes what the scene change queued, before the EndFrame hooks run.
  FlushDestroyed();
  RunHooks(Hook::EndFrame, realDt);
  // Done at the end of the frame, after its passes over components. The indexes are renumbered
  // because Unlist finds a component by its slot.
  if (componentsDirty_) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->engineIndex_ = i;
    componentsDirty_ = false;
  }
}

void Engine::SendApplicationPause(bool paused) {
  ForEachActive([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationQuit() {
  ForEachActive([](Component* c) { c->OnApplicationQuit(); });
}

// Shutdown hooks run first, while the objects still exist. The hooks themselves stay registered
// afterwards.
void Engine::Reset() {
  RunHooks(Hook::Shutdown, 0);
  Scheduler::Clear();
  // Destroy roots of every scene, then anything left.
  for (Scene* s : SceneManager::LoadedScenes()) {
    while (!s->roots.empty()) DestroyObjectTree(s->roots.back()->gameObject());
  }
  while (!objects_.empty()) DestroyObjectTree(objects_.back().get());
  // Drops any sequences started by callbacks during the teardown.
  Scheduler::Clear();
  components_.clear();
  fixedList_.clear();
  updateList_.clear();
  lateList_.clear();
  enlisted_.clear();
  for (auto& tc : typeCaches_)
    if (tc) *tc = TypeCache{};
  // Moved on rather than set back to zero, so it does not return to a value used before the reset.
  ++generation_;
  destroyQueue_.clear();
  delayed_.clear();
  pendingStart_.clear();
  componentsDirty_ = false;
  SceneManager::Reset();
  Time::time_ = Time::realtime_ = Time::fixedTime_ = 0;
  Time::delta_ = Time::unscaledDelta_ = 0;
  Time::timeScale_ = 1;
  Time::frame_ = 0;
  Time::inFixed_ = false;
}

}  // namespace bw
