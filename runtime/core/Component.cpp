// Component helpers: enabling, sequences and delayed calls.
#include "runtime/core/Component.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

namespace bw {

// Connects a component to the engine and the coroutine scheduler. Enabling goes to the engine,
// while delayed and repeating calls are small coroutines started through StartCoroutine, so they
// share its refusal on inactive objects. Their handles are kept in invokes_, which lets
// CancelInvoke and IsInvoking tell them from other coroutines of the component.
Component::~Component() = default;

void Component::FixedUpdate() { unusedPhases_ |= Engine::kFixedPhase; }
void Component::Update() { unusedPhases_ |= Engine::kUpdatePhase; }
void Component::LateUpdate() { unusedPhases_ |= Engine::kLatePhase; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the engine is told, so whatever it calls from there already sees the new state.
  enabled_ = on;
  if (on)
    Engine::Get().EnableComponent(this);
  else
    Engine::Get().DisableComponent(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->tag == tag; }

// Needs an attached component; unlike CompareTag, it does not check for a missing object.
const std::string& Component::name() const { return gameObject_->name; }

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyPending()) {
    Debug::LogWarning(std::string("Coroutine couldn't be started because the game object '") +
                      (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return Scheduler::Start(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle h) { Scheduler::Stop(h); }
void Component::StopAllCoroutines() { Scheduler::StopAll(this); }

namespace {
// The parameters are taken by value because the coroutine outlives the call that started it.
Coroutine DelayedCall(std::function<void()> fn, double seconds) {
  co_await WaitForSeconds(seconds);
  fn();
}
Coroutine RepeatingCall(std::function<void()> fn, double first, double every) {
  co_await WaitForSeconds(first);
  for (;;) {
    fn();
    // Without a wait here an interval of zero would never leave the loop.
    if (every <= 0) co_await NextFrame();
    else co_await WaitForSeconds(every);
  }
}
}  // namespace

void Component::Invoke(std::function<void()> fn, float seconds) {
  // Drops the handles of finished calls, so repeated use does not let the list grow without end. A
  // refused start returns an empty handle, which is not stored.
  std::erase_if(invokes_, [](CoroutineHandle h) { return !Scheduler::IsRunning(h); });
  if (auto h = StartCoroutine(DelayedCall(std::move(fn), seconds))) invokes_.push_back(h);
}

void Component::InvokeRepeating(std::function<void()> fn, float first, float every) {
  if (auto h = StartCoroutine(RepeatingCall(std::move(fn), first, every))) invokes_.push_back(h);
}

void Component::CancelInvoke() {
  for (auto h : invokes_) Scheduler::Stop(h);
  invokes_.clear();
}

bool Component::IsInvoking() const {
  for (auto h : invokes_)
    if (Scheduler::IsRunning(h)) return true;
  return false;
}

}  // namespace bw
