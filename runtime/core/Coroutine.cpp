// The sequence scheduler: a trampoline that resumes the innermost running coroutine of
// each sequence and climbs back to its parent when it finishes.
#include "runtime/core/Coroutine.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"

namespace bw {

// Small tolerance on timed waits: 60 frames of 1/60 s sum to just under one second.
constexpr double kWaitEpsilon = 1e-6;

struct SequenceState {
  uint64_t id = 0;
  Ref<Component> owner;
  Component* ownerRaw = nullptr;  // for StopAll while the owner is being destroyed
  Coroutine::Handle root, leaf;
  Wait wait;
  uint64_t suspendFrame = 0;
  bool stopped = false;
  bool running = false;
  bool finished = false;
};

namespace {
uint64_t g_nextId = 1;
std::vector<std::unique_ptr<SequenceState>> g_seqs;
std::unordered_map<uint64_t, SequenceState*> g_byId;
int g_resumeDepth = 0;
bool g_finishedAny = false;  // a finished sequence waits in g_seqs for Compact

void Finish(SequenceState* s) {
  s->finished = true;
  g_finishedAny = true;
  if (s->root) {
    s->root.destroy();
    s->root = {};
    s->leaf = {};
  }
  g_byId.erase(s->id);
}

// Runs a sequence until it suspends on a wait, finishes or is stopped.
void Step(SequenceState* s) {
  s->running = true;
  for (;;) {
    s->leaf.resume();
    if (s->stopped) break;
    Coroutine::Handle leaf = s->leaf;
    if (!leaf.done()) break;  // suspended on a wait
    if (leaf.promise().error) {
      try {
        std::rethrow_exception(leaf.promise().error);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("sequence ended by an exception: ") + e.what());
      } catch (...) {
        Debug::LogError("sequence ended by an exception");
      }
      s->stopped = true;
      break;
    }
    if (leaf == s->root) {
      s->stopped = true;  // finished normally
      break;
    }
    s->leaf = leaf.promise().parent;  // the parent's await_resume frees the child
  }
  s->running = false;
  s->suspendFrame = Time::frameCount();
  if (s->stopped) Finish(s);
}

bool Due(const SequenceState& s, Scheduler::Phase phase) {
  using K = Wait::Kind;
  switch (s.wait.kind) {
    case K::EndOfFrame: return phase == Scheduler::Phase::EndOfFrame;
    case K::FixedStep: return phase == Scheduler::Phase::FixedStep;
    default: break;
  }
  if (phase != Scheduler::Phase::Frame || Time::frameCount() <= s.suspendFrame) return false;
  switch (s.wait.kind) {
    case K::NextFrame: return true;
    case K::GameSeconds: return Time::time() + kWaitEpsilon >= s.wait.until;
    case K::RealSeconds: return Time::realtimeSinceStartup() + kWaitEpsilon >= s.wait.until;
    case K::Until: return s.wait.pred ? s.wait.pred() : true;
    default: return false;
  }
}

void Compact() {
  if (g_resumeDepth > 0 || !g_finishedAny) return;
  g_finishedAny = false;
  std::erase_if(g_seqs, [](const std::unique_ptr<SequenceState>& s) { return s->finished; });
}
}  // namespace

bool Coroutine::await_suspend(Handle parent) {
  SequenceState* s = parent.promise().seq;
  h_.promise().seq = s;
  h_.promise().parent = parent;
  s->leaf = h_;
  h_.resume();
  if (s->stopped) return true;  // the scheduler tears the whole sequence down
  if (h_.done()) {
    s->leaf = parent;
    return false;  // finished at once: the parent continues without a trip through the scheduler
  }
  return true;
}

void Coroutine::await_resume() {
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

void Wait::await_suspend(Coroutine::Handle h) {
  SequenceState* s = h.promise().seq;
  s->wait = std::move(*this);
  s->leaf = h;
}

Wait WaitForSeconds(double seconds) { return Wait{Wait::Kind::GameSeconds, Time::time() + seconds}; }
Wait WaitForSecondsRealtime(double seconds) {
  return Wait{Wait::Kind::RealSeconds, Time::realtimeSinceStartup() + seconds};
}

CoroutineHandle Scheduler::Start(Component* owner, Coroutine routine) {
  Coroutine::Handle h = routine.release();
  if (!h) return {};
  auto state = std::make_unique<SequenceState>();
  SequenceState* s = state.get();
  s->id = g_nextId++;
  s->owner = owner;
  s->ownerRaw = owner;
  s->root = s->leaf = h;
  h.promise().seq = s;
  g_seqs.push_back(std::move(state));
  g_byId[s->id] = s;
  CoroutineHandle handle{s->id};
  ++g_resumeDepth;
  Step(s);  // runs at once up to its first wait
  --g_resumeDepth;
  Compact();
  return handle;
}

void Scheduler::Stop(CoroutineHandle h) {
  auto it = g_byId.find(h.id);
  if (it == g_byId.end()) return;
  SequenceState* s = it->second;
  s->stopped = true;
  if (!s->running) Finish(s);  // a running one is torn down when it next suspends
}

void Scheduler::StopAll(Component* owner) {
  for (auto& s : g_seqs) {
    if (s->finished || s->ownerRaw != owner) continue;
    s->stopped = true;
    if (!s->running) Finish(s.get());
  }
}

bool Scheduler::IsRunning(CoroutineHandle h) { return g_byId.count(h.id) != 0; }
size_t Scheduler::Count() { return g_byId.size(); }

void Scheduler::Resume(Phase phase) {
  ++g_resumeDepth;
  // Sequences started during this pass wait for the next one.
  size_t n = g_seqs.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceState* s = g_seqs[i].get();
    if (s->finished || s->running || s->stopped) continue;
    if (!s->owner) {  // owner gone without a StopAll
      Finish(s);
      continue;
    }
    if (!Due(*s, phase)) continue;
    Step(s);
  }
  --g_resumeDepth;
  Compact();
}

void Scheduler::Clear() {
  for (auto& s : g_seqs)
    if (!s->finished) Finish(s.get());
  g_seqs.clear();
  g_byId.clear();
}

}  // namespace bw
