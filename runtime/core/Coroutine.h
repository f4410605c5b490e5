// Sequences: C++20 coroutines advanced by the engine once per frame, with the waits
// game code uses (game seconds, real seconds, a condition, next frame, end of frame,
// next fixed step) and nested awaits.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace bw {

class Component;
struct SequenceState;

struct CoroutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoroutineHandle&) const = default;
};

// A coroutine body. Write `Coroutine Foo() { co_await WaitForSeconds(1); ... }` and
// start it with StartCoroutine(Foo()). Awaiting another Coroutine runs it to its end.
// Pass state by value: a captured lambda or a const& parameter bound to a temporary
// would dangle once the caller returns.
class [[nodiscard]] Coroutine {
 public:
  struct promise_type {
    SequenceState* seq = nullptr;
    std::coroutine_handle<promise_type> parent;
    std::exception_ptr error;
    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : h_(h) {}
  Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Coroutine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

  // Nested await: the child starts inside await_suspend; when it finishes without
  // suspending the parent simply continues, so long chains do not grow the stack.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  bool await_suspend(Handle parent);
  void await_resume();

 private:
  Handle h_;
};

// The kinds of wait a sequence can be suspended on.
struct Wait {
  enum class Kind { NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, FixedStep };
  Kind kind = Kind::NextFrame;
  double until = 0;  // clock value to reach, for the two timed kinds
  std::function<bool()> pred;

  Wait() = default;
  explicit Wait(Kind k, double u = 0, std::function<bool()> p = {}) : kind(k), until(u), pred(std::move(p)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h);
  void await_resume() const noexcept {}
};

inline Wait NextFrame() { return Wait{Wait::Kind::NextFrame}; }
// Seconds of game time: frozen while the time scale is 0.
Wait WaitForSeconds(double seconds);
// Seconds of real time: unaffected by the time scale.
Wait WaitForSecondsRealtime(double seconds);
// g++ 12 destroys a lambda temporary written inside a co_await operand twice. A lambda
// that owns something (a shared_ptr, a string, a std::function) must therefore be named
// before the co_await:  auto done = [op] { return op->isDone; }; co_await WaitUntil(done);
// Temporaries that own nothing (captures of this, references, pointers, Refs) are fine.
template <class F>
constexpr void CheckWaitPredicate() {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                "name this predicate before co_await: g++ 12 would destroy the temporary twice");
}

// Checked once per frame, after Update; the first check is on the next frame.
template <class F>
Wait WaitUntil(F&& pred) {
  CheckWaitPredicate<F>();
  return Wait{Wait::Kind::Until, 0, std::function<bool()>(std::forward<F>(pred))};
}
template <class F>
Wait WaitWhile(F&& pred) {
  CheckWaitPredicate<F>();
  return Wait{Wait::Kind::Until, 0, [p = std::function<bool()>(std::forward<F>(pred))] { return !p(); }};
}
inline Wait WaitForEndOfFrame() { return Wait{Wait::Kind::EndOfFrame}; }
inline Wait WaitForFixedUpdate() { return Wait{Wait::Kind::FixedStep}; }

// The engine's sequence table.
class Scheduler {
 public:
  static CoroutineHandle Start(Component* owner, Coroutine routine);
  static void Stop(CoroutineHandle h);
  static void StopAll(Component* owner);
  static bool IsRunning(CoroutineHandle h);
  static size_t Count();

  enum class Phase { Frame, EndOfFrame, FixedStep };
  // Resumes every sequence whose wait is over in this phase.
  static void Resume(Phase phase);
  static void Clear();
};

}  // namespace bw
