// Input: the game's view of keyboard, mouse, touches, gamepad, accelerometer and the
// player's driving controls. The window driver feeds it SDL events; headless runs and
// tests feed it through the Simulate calls. Pointer events go to the UI first.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/input/DrivingInput.h"
#include "runtime/input/KeyCode.h"

union SDL_Event;

namespace bw {

enum class TouchPhase { Began = 0, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;        // small, reused numbers: 0 for the first finger down
  Vector2 position;        // screen pixels, origin bottom-left, y up
  Vector2 deltaPosition;   // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool overUI = false;     // its press landed on a UI touch target
};

// Edges (GetKeyDown, touch phases, actions) hold for exactly one frame: events that
// arrive between two frames become visible at the next frame's start (BeginFrame).
class Input {
 public:
  // --- Keyboard. Keys typed into a focused input field do not reach the game.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // --- Mouse (button 0 left, 1 right, 2 middle). Hardware truth: a press on UI still
  // shows here; ask IsPointerOverUI before acting on it in the world.
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mouseScrollDelta();
  // Pointer -1 is the mouse, 0.. touches (fingerId).
  static bool IsPointerOverUI(int pointerId = -1);

  // --- Touches this frame (ended ones appear once with phase Ended).
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();

  // --- Axes "Horizontal" and "Vertical": -1..1 from arrows/WASD (eased in and out at
  // 3 units a second, snapping through zero on reversal) or the left stick, whichever
  // is further out. GetAxisRaw skips the easing. Unknown names read 0.
  static float GetAxis(const std::string& name);
  static float GetAxisRaw(const std::string& name);

  // --- Gamepad (the first connected game controller).
  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis axis);
  static bool GetGamepadButton(GamepadButton b);
  static bool GetGamepadButtonDown(GamepadButton b);
  static bool GetGamepadButtonUp(GamepadButton b);

  // --- Accelerometer in g (x right, y up, z out of the screen). Set by the platform
  // (or a test); until then the desktop stands in with the mouse's horizontal place:
  // x from -1 at the left edge to 1 at the right, z -1 (lying flat), and x 0 until the
  // mouse has moved.
  static Vector3 acceleration();
  static void SetAcceleration(Vector3 g);
  static void ClearAcceleration();

  // --- Driving. Automation (the control protocol's drive request) holds its values
  // until changed or cleared and then wins outright. Otherwise keyboard, gamepad and
  // on-screen controls combine: throttle and brake take the largest, steer the one
  // furthest from centre, handbrake any. Keyboard: W/Up throttle, S/Down brake,
  // A/D or Left/Right steer, Space brake and handbrake. Gamepad: right trigger
  // throttle, left trigger brake, left stick steer, East handbrake.
  static DrivingInput Driving();
  // The HUD's pedals and steering wheel write here; values hold until written again.
  static void SetOnScreenThrottle(float v);
  static void SetOnScreenBrake(float v);
  static void SetOnScreenSteer(float v);
  static void SetOnScreenHandbrake(bool on);
  static void SetOnScreenDriving(const DrivingInput& d);
  static DrivingInput onScreenDriving();
  static void SetDrivingOverride(const DrivingInput& d);
  static void ClearDrivingOverride();
  static bool drivingOverridden();

  // --- One-shot actions (H horn, Esc pause, R reverse, F11 full screen, E interact and their pad
  // buttons); TriggerAction raises one for the next frame (automation, HUD buttons).
  static bool GetActionDown(InputAction a);
  // False when no key, pad button or action went down this frame, so no action did
  // either: a cheap test before asking about each one.
  static bool AnyDownThisFrame();
  static void TriggerAction(InputAction a);

  // --- Platform side.
  // Translates one SDL event: pointers go to the UI first, then into the game's state;
  // keys go to a focused input field first. Mouse events SDL makes up from touches
  // are ignored (the touches themselves are used).
  static void HandleSdlEvent(const SDL_Event& e);
  // Publishes the edges gathered since the last frame; runs as a BeginFrame hook.
  static void BeginFrame(double realDt);
  // Adds the BeginFrame and Shutdown hooks (idempotent; done at start-up).
  static void Install();
  // Forgets every key, button, touch, override and action (tests, shutdown).
  static void Reset();

  // --- Simulated devices (headless runs, tests): the same paths SDL events take.
  static void SimulateKey(KeyCode key, bool down);
  static void SimulateText(const std::string& utf8);
  static void SimulateMouseMove(Vector2 position);
  static void SimulateMouseButton(int button, bool down, Vector2 position);
  static void SimulateTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void SimulateGamepadConnected(bool connected);
  static void SimulateGamepadButton(GamepadButton b, bool down);
  static void SimulateGamepadAxis(GamepadAxis a, float value);
  // Wheel notches (x right, y away from the user), added up until the next frame.
  static void AddScroll(Vector2 notches);
  // Lifts every held key, button and pointer (window focus lost).
  static void ReleaseAll();
};

}  // namespace bw
