// The player's on-foot controls as the walking character reads them: one state filled
// by the keyboard, the gamepad, the on-screen joystick, or an override from the control
// protocol, the same way Input::Driving() is for the vehicles.
#pragma once

#include "runtime/core/Math.h"

namespace bw {

struct WalkingInput {
  // Camera space: x right, y forward (away from the camera), each -1..1, length <= 1.
  Vector2 move;
  bool run = false;

  enum class Source { None = 0, Keyboard, Gamepad, OnScreen, Automation };
  Source source = Source::None;
};

class WalkingControls {
 public:
  // Automation wins outright while set. Otherwise the device pushed furthest gives the
  // direction, and run is on when any device asks for it. Keyboard: WASD or the arrows,
  // Shift runs. Gamepad: left stick (pushed past `kStickRun` it runs), right shoulder
  // runs too. On screen: what OnFootControls last wrote.
  static WalkingInput Get();
  static constexpr float kStickRun = 0.9f;

  // The on-screen joystick and run button write here; values hold until written again.
  static void SetOnScreen(const WalkingInput& w);
  static WalkingInput onScreen();
  // The control protocol's walk request: held until changed or cleared.
  static void SetOverride(const WalkingInput& w);
  static void ClearOverride();
  static bool overridden();
  // Forgets the on-screen state and the override (registered with ResetGlobals).
  static void Reset();
};

// `v` with its length capped at 1 (same direction); NaN parts read 0.
Vector2 ClampMove(Vector2 v);

}  // namespace bw
