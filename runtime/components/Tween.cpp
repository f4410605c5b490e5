// The tween runner: one list advanced once per frame after the sequences.
#include "runtime/components/Tween.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"

namespace bw {

// Turns a start, an end and a duration into a setter that takes an eased position, which Add
// queues in g_tweens under a new id. Tick ages the entries, maps their elapsed time through
// Evaluate and calls the setter, counting passes until a tween ends. Kill, KillAll and a vanished
// owner only mark an entry dead; the sweep at the end of Tick erases it, so ending a tween from a
// callback does not shift the list under the loop.
float Evaluate(Ease e, float t) {
  t = Mathf::Clamp01(t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::OutBack: {
      // Overshoots on purpose: the result peaks near 1.1 at t = 0.58, then settles to exactly 1.
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case Ease::OutBounce: {
      // n1 is d1 squared, so the arcs meet at 1: the second ends at t = 2/d1, where n1 * (0.5/d1)²
      // + 0.75 = 0.25 + 0.75.
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
  }
  return t;
}

namespace {
struct Running {
  uint64_t id;
  RefBase owner;
  float from, to, seconds;
  std::function<void(float)> set;  // takes the eased 0..1 (or value) position
  Tween::Options o;
  double elapsed = 0;
  int loopsDone = 0;
  bool dead = false;
};
std::vector<std::unique_ptr<Running>> g_tweens;
// Starts at 1 because a handle with id 0 reads as no tween.
uint64_t g_next = 1;
int g_hook = 0;

TweenHandle Add(Object* owner, float from, float to, float seconds, std::function<void(float)> set,
                Tween::Options o) {
  if (!g_hook) {
    g_hook = Engine::Get().AddHook(Engine::Hook::Render, [](double) { Tween::Tick(); });
    Engine::Get().AddHook(Engine::Hook::Shutdown, [](double) { Tween::Clear(); });
  }
  auto r = std::make_unique<Running>();
  r->id = g_next++;
  r->owner.Set(owner);
  r->from = from;
  r->to = to;
  r->seconds = seconds;
  r->set = std::move(set);
  r->o = std::move(o);
  g_tweens.push_back(std::move(r));
  return {g_tweens.back()->id};
}

// Interpolates two endpoints captured at the first step (so a delayed tween starts
// from where the target is when it begins).
template <class V, class Get, class Put>
TweenHandle Between(Transform* t, V to, float seconds, Tween::Options o, Get get, Put put) {
  using Start = decltype(get(t));
  // Shared because the setter may be copied and its captures are const; later loops reuse the same
  // start.
  auto start = std::make_shared<std::optional<Start>>();
  Ref<Transform> ref(t);
  return Add(t, 0, 1, seconds,
             [ref, start, to, get, put](float k) {
               Transform* tr = ref.get();
               if (!tr) return;
               if (!*start) *start = get(tr);
               put(tr, **start, to, k);
             },
             std::move(o));
}
}  // namespace

TweenHandle Tween::MoveLocal(Transform* t, Vector3 to, float s, Options o) {
  return Between(t, to, s, std::move(o), [](Transform* tr) { return tr->localPosition(); },
                 [](Transform* tr, Vector3 a, Vector3 b, float k) { tr->SetLocalPosition(Vector3::Lerp(a, b, k)); });
}
TweenHandle Tween::Move(Transform* t, Vector3 to, float s, Options o) {
  return Between(t, to, s, std::move(o), [](Transform* tr) { return tr->position(); },
                 [](Transform* tr, Vector3 a, Vector3 b, float k) { tr->SetPosition(Vector3::Lerp(a, b, k)); });
}
TweenHandle Tween::RotateLocal(Transform* t, Vector3 to, float s, Options o) {
  return Between(t, to, s, std::move(o), [](Transform* tr) { return tr->localRotation(); },
                 [](Transform* tr, Quaternion a, Vector3 b, float k) {
                   tr->SetLocalRotation(Quaternion::Slerp(a, Quaternion::Euler(b), k));
                 });
}
TweenHandle Tween::ScaleLocal(Transform* t, Vector3 to, float s, Options o) {
  return Between(t, to, s, std::move(o), [](Transform* tr) { return tr->localScale(); },
                 [](Transform* tr, Vector3 a, Vector3 b, float k) { tr->SetLocalScale(Vector3::Lerp(a, b, k)); });
}
TweenHandle Tween::Value(Object* owner, float from, float to, float s, std::function<void(float)> set, Options o) {
  // Unclamped so that OutBack can pass the end: from 0 to 100 it reaches about 110.
  return Add(owner, from, to, s,
             [from, to, set = std::move(set)](float k) { set(Mathf::LerpUnclamped(from, to, k)); }, std::move(o));
}

void Tween::Tick() {
  // Tweens added by callbacks land past n and first advance on the next Tick. Growing the list
  // moves only the unique_ptrs, so r stays valid.
  size_t n = g_tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Running* r = g_tweens[i].get();
    if (r->dead) continue;
    if (!r->owner.raw()) {
      r->dead = true;
      continue;
    }
    r->elapsed += r->o.realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
    double t = r->elapsed - r->o.delay;
    if (t < 0) continue;
    // A duration of zero or less finishes on the first step after the delay.
    float k = r->seconds > 0 ? static_cast<float>(t / r->seconds) : 1.0f;
    bool lapDone = k >= 1;
    float lap = Mathf::Clamp01(k);
    // Each direction counts as one loop, so yoyo with loops = 2 goes out and back once.
    bool backwards = r->o.yoyo && (r->loopsDone % 2 == 1);
    r->set(Evaluate(r->o.ease, backwards ? 1 - lap : lap));
    if (!lapDone) continue;
    ++r->loopsDone;
    if (r->o.loops < 0 || r->loopsDone < r->o.loops) {
      // Rewinds to the end of the delay, so the delay is waited out only once; time beyond the end
      // of the pass is dropped.
      r->elapsed = r->o.delay;
      continue;
    }
    // Marked before onComplete, so IsActive and Count called from there no longer see this tween.
    r->dead = true;
    if (r->o.onComplete) {
      auto done = r->o.onComplete;  // may start new tweens
      done();
    }
  }
  std::erase_if(g_tweens, [](const std::unique_ptr<Running>& r) { return r->dead; });
}

// With `complete`, the setter gets the eased end position, even during a yoyo's return pass,
// before onComplete runs.
void Tween::Kill(TweenHandle h, bool complete) {
  for (auto& r : g_tweens)
    if (r->id == h.id && !r->dead) {
      r->dead = true;
      if (complete) {
        r->set(Evaluate(r->o.ease, 1));
        if (r->o.onComplete) r->o.onComplete();
      }
    }
}

// Ends them where they stand, without onComplete.
void Tween::KillAll(Object* owner) {
  for (auto& r : g_tweens)
    if (r->owner.raw() == owner) r->dead = true;
}

bool Tween::IsActive(TweenHandle h) {
  for (auto& r : g_tweens)
    if (r->id == h.id && !r->dead) return true;
  return false;
}

size_t Tween::Count() {
  size_t c = 0;
  // Dead entries stay listed until Tick sweeps them, so the list's size would count too many.
  for (auto& r : g_tweens) c += !r->dead;
  return c;
}

void Tween::Clear() {
  g_tweens.clear();
}

}  // namespace bw
