// The player's driving controls as the vehicle reads them.
#pragma once

namespace bw {

struct DrivingInput {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steer = 0;     // -1 (left) .. 1 (right)
  bool handbrake = false;

  // Which input this came from, for the HUD and debugging.
  enum class Source { None = 0, Keyboard, Gamepad, OnScreen, Automation };
  Source source = Source::None;
};

}  // namespace bw
