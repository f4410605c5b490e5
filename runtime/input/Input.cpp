// Input state: keys, buttons, touches and axes with per-frame edges, the driving
// controls and their precedence.
#include "runtime/input/Input.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"

namespace bw {

namespace detail {
// Gathers device events into one global State and publishes them to the game once a frame. The
// Simulate calls update held keys, buttons and axes at once, but store down and up edges as
// pending; pointer events, text and keys typed into a focused field go to EventSystem. BeginFrame
// then swaps pending edges, actions and scroll into view, eases the keyboard axes and rebuilds the
// touch list. Getters read that state, so a held value may change between frames while an edge
// waits for the next BeginFrame. Driving merges the devices on demand.
void SdlSyncTextInput(bool wanted);  // InputSdl.cpp
void SdlReset();
}  // namespace detail

namespace {
template <size_t N>
struct Edges {
  // held follows events at once, the pend sets collect edges between frames, and down and up are
  // what the current frame sees. A key pressed and released between two frames ends with held
  // false, yet shows both down and up in the next frame.
  std::bitset<N> held, pendDown, pendUp, down, up;
  void Press(size_t i) {
    // A repeated press of something already held adds no second down edge, and an index past the
    // end is ignored.
    if (i >= N || held[i]) return;
    held[i] = true;
    pendDown[i] = true;
  }
  void Release(size_t i) {
    if (i >= N || !held[i]) return;
    held[i] = false;
    pendUp[i] = true;
  }
  void Publish() {
    // Assigning, not or-ing, is what drops last frame's edges and limits each to one frame.
    down = pendDown;
    up = pendUp;
    pendDown.reset();
    pendUp.reset();
  }
  void ReleaseAll() {
    // Going through Release gives an up edge to what was held and nothing to the rest.
    for (size_t i = 0; i < N; ++i) Release(i);
  }
};

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kPadAxes = static_cast<size_t>(GamepadAxis::Count);
constexpr size_t kActions = static_cast<size_t>(InputAction::Count);
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;
constexpr float kAxisSpeed = 3.0f;  // keyboard axes ease at this many units a second

struct LiveTouch {
  int id = 0;
  // position is the newest reported place; published is the place shown in the last frame, and
  // their difference becomes deltaPosition.
  Vector2 position, published;
  bool began = true, ended = false, endedShown = false, overUI = false;
};

struct State {
  Edges<kKeys> keys;
  Edges<3> mouse;
  Edges<kPadButtons> pad;
  std::bitset<kActions> pendingActions, actions;
  Vector2 mousePos, scrollPending, scroll;
  bool mouseSeen = false;
  // live is updated by events as they arrive; touches is the snapshot BeginFrame builds from it,
  // so it stays steady within a frame.
  std::vector<LiveTouch> live;
  std::vector<Touch> touches;
  bool padConnected = false;
  float padAxes[kPadAxes] = {};
  float easedH = 0, easedV = 0;
  bool accelSet = false;
  Vector3 accel;
  DrivingInput onScreen;
  bool overridden = false;
  DrivingInput override;
};
// Constant-initialised, so it is ready before any static initialiser runs and every
// read is a plain global access (no function-local guard to test); never destroyed, so
// input may still be read while other statics are torn down at exit.
union StateStorage {
  State state;
  constexpr StateStorage() : state() {}
  ~StateStorage() {}
};
constinit StateStorage g_state;
inline State& S() { return g_state.state; }

// Wanted for its side effect: initialising this constant calls Install, which adds the frame and
// shutdown hooks.
const bool g_installed = (Input::Install(), true);

bool Key(KeyCode k) { return S().keys.held[static_cast<size_t>(k)]; }

float KeyboardRaw(bool horizontal) {
  // Opposite keys cancel: A with D gives 1 - 1 = 0. Two keys for the same direction still count as
  // 1.
  if (horizontal) return (Key(KeyCode::D) || Key(KeyCode::RightArrow) ? 1.0f : 0.0f) - (Key(KeyCode::A) || Key(KeyCode::LeftArrow) ? 1.0f : 0.0f);
  return (Key(KeyCode::W) || Key(KeyCode::UpArrow) ? 1.0f : 0.0f) - (Key(KeyCode::S) || Key(KeyCode::DownArrow) ? 1.0f : 0.0f);
}

float Ease(float cur, float target, float dt) {
  // At 60 frames a second a step is 3/60 = 0.05. From 0.6 with target -1, cur drops to 0 and then
  // moves to -0.05; with target 0 it glides to 0.55 instead.
  if (target != 0 && cur * target < 0) cur = 0;  // reversal snaps through zero
  return Mathf::MoveTowards(cur, target, kAxisSpeed * dt);
}

// Compares size but returns the signed value. A tie keeps a, so the order of arguments sets the
// precedence.
float Further(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

float DeadZone(float v, float dz) {
  float m = std::fabs(v);
  if (m <= dz) return 0;
  // Rescales what lies beyond the dead zone, so output starts from 0 at its edge instead of
  // jumping. With dz 0.15, an input of -0.575 gives 0.425 / 0.85 = 0.5, returned as -0.5.
  return std::copysign(std::min(1.0f, (m - dz) / (1 - dz)), v);
}

// A rough total used to choose which device Driving names as the source; it does not affect the
// control values.
float Activity(const DrivingInput& d) {
  return d.throttle + d.brake + std::fabs(d.steer) + (d.handbrake ? 1.0f : 0.0f);
}

// Returns false and leaves *out unwritten for keys that have no editing meaning.
bool ToUIKey(KeyCode k, UIKey* out) {
  switch (k) {
    case KeyCode::Backspace: *out = UIKey::Backspace; return true;
    case KeyCode::Delete: *out = UIKey::Delete; return true;
    case KeyCode::LeftArrow: *out = UIKey::Left; return true;
    case KeyCode::RightArrow: *out = UIKey::Right; return true;
    case KeyCode::Home: *out = UIKey::Home; return true;
    case KeyCode::End: *out = UIKey::End; return true;
    case KeyCode::Return: *out = UIKey::Submit; return true;
    case KeyCode::Escape: *out = UIKey::Cancel; return true;
    default: return false;
  }
}
}  // namespace

// ---------------------------------------------------------------- keyboard

bool Input::GetKey(KeyCode k) { return S().keys.held[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().keys.down[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().keys.up[static_cast<size_t>(k)]; }
bool Input::anyKeyDown() { return S().keys.down.any() || S().mouse.down.any(); }

void Input::SimulateKey(KeyCode key, bool down) {
  State& s = S();
  size_t i = static_cast<size_t>(key);
  // Releases are handled before the focus test, so a key held when a field gains focus can still
  // be let go. Releasing a key whose press went to the field does nothing, as it was never marked
  // held.
  if (!down) {
    s.keys.Release(i);
    return;
  }
  if (EventSystem::focused()) {  // typing: the game does not see the key
    UIKey k;
    if (ToUIKey(key, &k)) EventSystem::KeyPress(k);
    return;
  }
  s.keys.Press(i);
}

void Input::SimulateText(const std::string& utf8) { EventSystem::TextInput(utf8); }

// ---------------------------------------------------------------- mouse

Vector2 Input::mousePosition() { return S().mousePos; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse.held[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouse.down[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouse.up[static_cast<size_t>(b)]; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }
void Input::AddScroll(Vector2 n) { S().scrollPending += n; }
bool Input::IsPointerOverUI(int id) { return EventSystem::IsPointerOverUI(id); }

void Input::SimulateMouseMove(Vector2 p) {
  State& s = S();
  s.mousePos = p;
  s.mouseSeen = true;
  EventSystem::PointerMove(EventSystem::kMousePointer, p);
}

void Input::SimulateMouseButton(int button, bool down, Vector2 p) {
  if (button < 0 || button > 2) return;
  State& s = S();
  // Brings the pointer to the press position first, so the UI gets a move before the press or
  // release. mouseSeen forces this for the first event even when p equals the initial mousePos.
  if (p != s.mousePos || !s.mouseSeen) SimulateMouseMove(p);
  // Only the left button is passed to the UI; the game's own state below records all three.
  if (button == 0) {
    if (down) EventSystem::PointerDown(EventSystem::kMousePointer, p);
    else EventSystem::PointerUp(EventSystem::kMousePointer, p);
  }
  if (down) s.mouse.Press(static_cast<size_t>(button));
  else s.mouse.Release(static_cast<size_t>(button));
}

// ---------------------------------------------------------------- touches

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  auto& t = S().touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }

void Input::SimulateTouch(int id, TouchPhase phase, Vector2 p) {
  State& s = S();
  // Ended touches are skipped because finger ids are reused: an old touch may still be waiting to
  // be shown when a new one with the same id begins.
  auto it = std::find_if(s.live.begin(), s.live.end(), [id](const LiveTouch& t) { return t.id == id && !t.ended; });
  switch (phase) {
    case TouchPhase::Began: {
      // A second Began for a live id closes the earlier touch first, so at most one unended touch
      // exists per id.
      if (it != s.live.end()) SimulateTouch(id, TouchPhase::Ended, it->position);
      LiveTouch t;
      t.id = id;
      t.position = t.published = p;
      // Decided once at the press and kept for the life of the touch, even if the finger later
      // slides on or off the UI.
      t.overUI = EventSystem::PointerDown(id, p);
      s.live.push_back(t);
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (it == s.live.end()) return;
      it->position = p;
      EventSystem::PointerMove(id, p);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      // An end for an unknown or already ended id, such as one arriving after ReleaseAll, is
      // dropped without reaching the UI.
      if (it == s.live.end()) return;
      it->position = p;
      it->ended = true;
      EventSystem::PointerUp(id, p);
      break;
  }
}

// ---------------------------------------------------------------- axes and gamepad

float Input::GetAxisRaw(const std::string& name) {
  State& s = S();
  if (name == "Horizontal") return Further(KeyboardRaw(true), s.padConnected ? DeadZone(s.padAxes[0], kStickDeadZone) : 0);
  // The device reports stick y as positive downwards, so it is negated to make up positive like W.
  // Indices 0 and 1 are LeftX and LeftY and depend on the order of GamepadAxis.
  if (name == "Vertical") return Further(KeyboardRaw(false), s.padConnected ? -DeadZone(s.padAxes[1], kStickDeadZone) : 0);
  return 0;
}

float Input::GetAxis(const std::string& name) {
  State& s = S();
  // Only the keyboard part is eased; the stick is already gradual and is used directly.
  if (name == "Horizontal") return Further(s.easedH, s.padConnected ? DeadZone(s.padAxes[0], kStickDeadZone) : 0);
  if (name == "Vertical") return Further(s.easedV, s.padConnected ? -DeadZone(s.padAxes[1], kStickDeadZone) : 0);
  return 0;
}

bool Input::gamepadConnected() { return S().padConnected; }

float Input::GetGamepadAxis(GamepadAxis a) {
  State& s = S();
  size_t i = static_cast<size_t>(a);
  if (!s.padConnected || i >= kPadAxes) return 0;
  bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
  return DeadZone(s.padAxes[i], trigger ? kTriggerDeadZone : kStickDeadZone);
}

bool Input::GetGamepadButton(GamepadButton b) { return S().pad.held[static_cast<size_t>(b)]; }
bool Input::GetGamepadButtonDown(GamepadButton b) { return S().pad.down[static_cast<size_t>(b)]; }
bool Input::GetGamepadButtonUp(GamepadButton b) { return S().pad.up[static_cast<size_t>(b)]; }

void Input::SimulateGamepadConnected(bool connected) {
  State& s = S();
  s.padConnected = connected;
  if (!connected) {
    // Held buttons get their up edges in the next frame, and the axes are cleared so that a
    // reconnected pad does not start with old values.
    s.pad.ReleaseAll();
    std::fill(std::begin(s.padAxes), std::end(s.padAxes), 0.0f);
  }
}

void Input::SimulateGamepadButton(GamepadButton b, bool down) {
  State& s = S();
  if (!s.padConnected) return;
  if (down) s.pad.Press(static_cast<size_t>(b));
  else s.pad.Release(static_cast<size_t>(b));
}

void Input::SimulateGamepadAxis(GamepadAxis a, float v) {
  State& s = S();
  size_t i = static_cast<size_t>(a);
  if (!s.padConnected || i >= kPadAxes) return;
  bool trigger = a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
  // Stores the clamped raw value; the dead zone is applied when it is read.
  s.padAxes[i] = Mathf::Clamp(v, trigger ? 0.0f : -1.0f, 1.0f);
}

// ---------------------------------------------------------------- accelerometer

Vector3 Input::acceleration() {
  State& s = S();
  if (s.accelSet) return s.accel;
  float w = Canvas::screenSize().x;
  // With a 1920 pixel wide screen, a mouse at x 480 gives 0.25 * 2 - 1 = -0.5. The w > 0 test
  // avoids a division by zero.
  float x = s.mouseSeen && w > 0 ? Mathf::Clamp(s.mousePos.x / w * 2 - 1, -1, 1) : 0;
  return {x, 0, -1};
}

void Input::SetAcceleration(Vector3 g) {
  S().accelSet = true;
  S().accel = g;
}

void Input::ClearAcceleration() { S().accelSet = false; }

// ---------------------------------------------------------------- driving

DrivingInput Input::Driving() {
  State& s = S();
  // The override replaces the whole result, so even a zero override hides the real devices until
  // it is cleared.
  if (s.overridden) {
    DrivingInput d = s.override;
    d.source = DrivingInput::Source::Automation;
    return d;
  }
  DrivingInput kb;
  kb.throttle = Key(KeyCode::W) || Key(KeyCode::UpArrow) ? 1.0f : 0.0f;
  kb.brake = Key(KeyCode::S) || Key(KeyCode::DownArrow) || Key(KeyCode::Space) ? 1.0f : 0.0f;
  // Steering uses the eased axis and takes a third of a second to go from centre to full; keyboard
  // throttle and brake switch at once.
  kb.steer = s.easedH;
  kb.handbrake = Key(KeyCode::Space);
  kb.source = DrivingInput::Source::Keyboard;

  DrivingInput pad;
  if (s.padConnected) {
    pad.throttle = GetGamepadAxis(GamepadAxis::RightTrigger);
    pad.brake = GetGamepadAxis(GamepadAxis::LeftTrigger);
    pad.steer = GetGamepadAxis(GamepadAxis::LeftX);
    pad.handbrake = GetGamepadButton(GamepadButton::East);
  }
  pad.source = DrivingInput::Source::Gamepad;

  DrivingInput screen = s.onScreen;
  screen.source = DrivingInput::Source::OnScreen;

  DrivingInput out;
  float best = 0;
  for (const DrivingInput* d : {&kb, &pad, &screen}) {
    // Each control is merged separately, so throttle may come from one device and steering from
    // another.
    out.throttle = std::max(out.throttle, d->throttle);
    out.brake = std::max(out.brake, d->brake);
    out.steer = Further(out.steer, d->steer);
    out.handbrake = out.handbrake || d->handbrake;
    // The source is the busiest device, not the owner of each value: a keyboard throttle of 1
    // loses to a pad with throttle 0.8 and steer 0.5, total 1.3. Ties go to the earlier device in
    // the list, and with no activity the source stays None.
    if (float a = Activity(*d); a > best) {
      best = a;
      out.source = d->source;
    }
  }
  return out;
}

void Input::SetOnScreenThrottle(float v) { S().onScreen.throttle = Mathf::Clamp01(v); }
void Input::SetOnScreenBrake(float v) { S().onScreen.brake = Mathf::Clamp01(v); }
void Input::SetOnScreenSteer(float v) { S().onScreen.steer = Mathf::Clamp(v, -1, 1); }
void Input::SetOnScreenHandbrake(bool on) { S().onScreen.handbrake = on; }
// Goes through the single setters for their clamping. d.source is not stored, as Driving stamps
// the source itself.
void Input::SetOnScreenDriving(const DrivingInput& d) {
  SetOnScreenThrottle(d.throttle);
  SetOnScreenBrake(d.brake);
  SetOnScreenSteer(d.steer);
  SetOnScreenHandbrake(d.handbrake);
}
DrivingInput Input::onScreenDriving() { return S().onScreen; }

void Input::SetDrivingOverride(const DrivingInput& d) {
  State& s = S();
  s.overridden = true;
  s.override.throttle = Mathf::Clamp01(d.throttle);
  s.override.brake = Mathf::Clamp01(d.brake);
  s.override.steer = Mathf::Clamp(d.steer, -1, 1);
  s.override.handbrake = d.handbrake;
}
void Input::ClearDrivingOverride() { S().overridden = false; }
bool Input::drivingOverridden() { return S().overridden; }

// ---------------------------------------------------------------- actions

bool Input::GetActionDown(InputAction a) {
  State& s = S();
  switch (a) {
    case InputAction::Horn:
      if (GetKeyDown(KeyCode::H) || GetGamepadButtonDown(GamepadButton::North)) return true;
      break;
    case InputAction::Pause:
      if (GetKeyDown(KeyCode::Escape) || GetGamepadButtonDown(GamepadButton::Start)) return true;
      break;
    case InputAction::Reverse:
      if (GetKeyDown(KeyCode::R) || GetGamepadButtonDown(GamepadButton::West)) return true;
      break;
    case InputAction::Fullscreen:
      if (GetKeyDown(KeyCode::F11)) return true;
      break;
    case InputAction::Interact:
      if (GetKeyDown(KeyCode::E) || GetGamepadButtonDown(GamepadButton::South)) return true;
      break;
    case InputAction::Count:
      return false;
  }
  return s.actions[static_cast<size_t>(a)];
}

// This must cover every device GetActionDown reads, because ActionShortcut::Update skips its check
// when it is false. Mouse buttons are left out, as no action uses them.
bool Input::AnyDownThisFrame() {
  const State& s = S();
  return s.keys.down.any() || s.pad.down.any() || s.actions.any();
}

// Becomes visible after the next BeginFrame; several calls before then merge into one.
void Input::TriggerAction(InputAction a) {
  if (a != InputAction::Count) S().pendingActions[static_cast<size_t>(a)] = true;
}

// ---------------------------------------------------------------- frame

void Input::BeginFrame(double realDt) {
  State& s = S();
  s.keys.Publish();
  s.mouse.Publish();
  s.pad.Publish();
  s.actions = s.pendingActions;
  s.pendingActions.reset();
  s.scroll = s.scrollPending;
  s.scrollPending = {};

  float dt = static_cast<float>(realDt);
  // Easing aims at the keys held now, not at edges, so a tap that starts and ends between two
  // frames does not move the axis.
  s.easedH = Ease(s.easedH, KeyboardRaw(true), dt);
  s.easedV = Ease(s.easedV, KeyboardRaw(false), dt);

  // Touches: ended ones were shown once last frame; a touch that began and ended
  // between two frames shows Began now and Ended next frame.
  std::erase_if(s.live, [](const LiveTouch& t) { return t.endedShown; });
  s.touches.clear();
  for (LiveTouch& t : s.live) {
    Touch out;
    out.fingerId = t.id;
    out.position = t.position;
    // Covers all movement since the last frame, however many Moved events came in between.
    out.deltaPosition = t.position - t.published;
    out.overUI = t.overUI;
    if (t.began) {
      out.phase = TouchPhase::Began;
      // A new touch shows no movement even if it moved before its first frame: pressed at x 100
      // and now at 110, it reports position 110 and delta 0.
      out.deltaPosition = {};
      t.began = false;
    } else if (t.ended) {
      out.phase = TouchPhase::Ended;
      // The touch stays in live for this frame and is erased at the start of the next, which gives
      // Ended its single frame.
      t.endedShown = true;
    } else {
      out.phase = out.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    // Must follow the delta calculation above, which needs the old value.
    t.published = t.position;
    s.touches.push_back(out);
  }
  detail::SdlSyncTextInput(EventSystem::focused() != nullptr);
}

void Input::Install() {
  // The flag keeps a second call from adding the hooks twice, which would publish twice a frame
  // and wipe the edges just shown.
  static bool done = false;
  if (done) return;
  done = true;
  Engine::Get().AddHook(Engine::Hook::BeginFrame, [](double dt) { Input::BeginFrame(dt); });
  Engine::Get().AddHook(Engine::Hook::Shutdown, [](double) { Input::Reset(); });
}

// Works through the normal release paths, so the game sees up edges and Ended touches next frame.
// On-screen controls, the driving override and pad axes keep their values.
void Input::ReleaseAll() {
  State& s = S();
  s.keys.ReleaseAll();
  s.mouse.ReleaseAll();
  s.pad.ReleaseAll();
  for (LiveTouch& t : s.live)
    if (!t.ended) t.ended = true;
  EventSystem::CancelAllPointers();
}

void Input::Reset() {
  // Unlike ReleaseAll, this discards everything without up edges or Ended touches, including
  // on-screen values and a set acceleration.
  S() = State{};
  detail::SdlReset();
}

}  // namespace bw
