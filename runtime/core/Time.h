// Game and real clocks, the global time scale and the frame counters.
#pragma once

#include <cstdint>

namespace bw {

class Time {
 public:
  // Seconds of game time since start (scaled; stops while timeScale is 0).
  static double time() { return time_; }
  // Seconds of real time since start (unscaled).
  static double realtimeSinceStartup() { return realtime_; }
  static double unscaledTime() { return realtime_; }
  // Game seconds of this frame, or the fixed step inside FixedUpdate.
  static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : delta_; }
  static float unscaledDeltaTime() { return unscaledDelta_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static double fixedTime() { return fixedTime_; }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static uint64_t frameCount() { return frame_; }
  static bool inFixedTimeStep() { return inFixed_; }
  // A long frame counts as at most this much game time (seconds).
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

 private:
  friend class Engine;
  static inline double time_ = 0, realtime_ = 0, fixedTime_ = 0;
  static inline float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1, fixedDeltaTime_ = 0.02f;
  static inline uint64_t frame_ = 0;
  static inline bool inFixed_ = false;
};

}  // namespace bw
