// Tweens: move, rotate, scale or any value over a duration with easing, in game or
// real time, with a completion callback. Tweens whose target is destroyed just end.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, OutBounce, InOutSine, InCubic, OutCubic };
float Evaluate(Ease e, float t);

struct TweenHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Tween {
 public:
  struct Options {
    Ease ease = Ease::OutQuad;
    float delay = 0;
    bool realtime = false;  // unaffected by the time scale (UI while paused)
    int loops = 1;          // -1: forever; ping-pong when `yoyo`
    bool yoyo = false;
    std::function<void()> onComplete;
  };

  static TweenHandle MoveLocal(Transform* t, Vector3 to, float seconds, Options o);
  static TweenHandle Move(Transform* t, Vector3 to, float seconds, Options o);
  static TweenHandle RotateLocal(Transform* t, Vector3 toEuler, float seconds, Options o);
  static TweenHandle ScaleLocal(Transform* t, Vector3 to, float seconds, Options o);
  // Drives any value from `from` to `to`; `set` is skipped once `owner` is destroyed.
  static TweenHandle Value(Object* owner, float from, float to, float seconds, std::function<void(float)> set,
                           Options o);

  static void Kill(TweenHandle h, bool complete = false);
  static void KillAll(Object* owner);
  static bool IsActive(TweenHandle h);
  static size_t Count();
  // Advances every tween; registered as a frame hook on first use.
  static void Tick();
  static void Clear();
};

}  // namespace bw
