// Walking input: keyboard, gamepad, on-screen joystick and the protocol's override.
#include "runtime/character/WalkingInput.h"

#include <cmath>

#include "runtime/core/GlobalReset.h"
#include "runtime/input/Input.h"

namespace bw {

namespace {
struct State {
  WalkingInput onScreen;
  WalkingInput override;
  bool overridden = false;
};
State g_walk;

BW_RESET_GLOBAL("WalkingControls", Values, [] { WalkingControls::Reset(); });

// Opposite keys cancel to 0, and holding both keys for one direction still counts as 1.
float Axis(KeyCode plus1, KeyCode plus2, KeyCode minus1, KeyCode minus2) {
  return (Input::GetKey(plus1) || Input::GetKey(plus2) ? 1.0f : 0.0f) -
         (Input::GetKey(minus1) || Input::GetKey(minus2) ? 1.0f : 0.0f);
}
}  // namespace

Vector2 ClampMove(Vector2 v) {
  // Infinity is zeroed as well as NaN, before either can spoil the magnitude.
  if (!std::isfinite(v.x)) v.x = 0;
  if (!std::isfinite(v.y)) v.y = 0;
  float m = v.magnitude();
  // Keeps diagonals no faster than straight lines: W and D give (1, 1), length 1.414, which
  // becomes about (0.707, 0.707).
  return m > 1 ? Vector2{v.x / m, v.y / m} : v;
}

WalkingInput WalkingControls::Get() {
  if (g_walk.overridden) {
    // Relabels a copy, so whatever source the caller of SetOverride stored is left as it was.
    WalkingInput w = g_walk.override;
    w.source = WalkingInput::Source::Automation;
    return w;
  }
  WalkingInput kb;
  kb.move = ClampMove({Axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow),
                       Axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow)});
  kb.run = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  kb.source = WalkingInput::Source::Keyboard;

  WalkingInput pad;
  if (Input::gamepadConnected()) {
    // The stick reports y down; forward is up.
    pad.move = ClampMove({Input::GetGamepadAxis(GamepadAxis::LeftX), -Input::GetGamepadAxis(GamepadAxis::LeftY)});
    // Measured after clamping, so the threshold applies to the push in any direction: (0.7, 0.7)
    // has length 0.99 and runs.
    pad.run = pad.move.magnitude() >= kStickRun || Input::GetGamepadButton(GamepadButton::RightShoulder);
  }
  pad.source = WalkingInput::Source::Gamepad;

  WalkingInput screen = g_walk.onScreen;
  screen.source = WalkingInput::Source::OnScreen;

  WalkingInput out;
  float best = 0;
  for (const WalkingInput* w : {&kb, &pad, &screen}) {
    float m = w->move.magnitude();
    // Strictly greater, so on equal pushes the earlier device wins: keyboard, then gamepad, then
    // screen. With nothing pushed, source stays None even if run is on.
    if (m > best) {
      best = m;
      out.move = w->move;
      out.source = w->source;
    }
    // Outside the comparison on purpose: Shift also makes a character steered by the on-screen
    // stick run.
    out.run = out.run || w->run;
  }
  return out;
}

void WalkingControls::SetOnScreen(const WalkingInput& w) {
  g_walk.onScreen = w;
  // Clamped on the way in, since Get clamps only the keyboard and gamepad moves.
  g_walk.onScreen.move = ClampMove(w.move);
}
WalkingInput WalkingControls::onScreen() { return g_walk.onScreen; }

void WalkingControls::SetOverride(const WalkingInput& w) {
  g_walk.overridden = true;
  g_walk.override = w;
  g_walk.override.move = ClampMove(w.move);
}
// Only the flag drops. The old request stays stored, but Get ignores it until SetOverride replaces
// it.
void WalkingControls::ClearOverride() { g_walk.overridden = false; }
bool WalkingControls::overridden() { return g_walk.overridden; }
void WalkingControls::Reset() { g_walk = State{}; }

}  // namespace bw
