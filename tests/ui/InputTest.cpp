// Input: one-frame edges, keys kept from the game while typing, SDL events routed to
// the UI first, touch phases, axes, actions and the precedence of driving inputs.
#include "tests/ui/UiTestUtil.h"

#include <SDL.h>

#include "runtime/input/ActionShortcut.h"
#include "runtime/input/Input.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"

using namespace uitest;

namespace {
// Feeds made-up keys, text, mouse, touch, pad and SDL events into Input and checks what the game
// and the UI each see. The UI gets pointer events at once, while the game's edges and touch phases
// change when a frame runs, so the order of events and Frame() calls is what most of these tests
// are about. Later tests check how axes ease over time, how the driving inputs are merged into
// one, and how actions press the buttons tied to them.
void Frame() { Engine::Get().Frame(1.0 / 60); }
void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}
}  // namespace

TEST_F(UiTest, KeyEdgesHoldForExactlyOneFrame) {
  Input::SimulateKey(KeyCode::W, true);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));  // visible from the next frame
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Frame();
  // The edge is gone after one frame, while the key itself still counts as held.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  // The release follows the same rule: the up edge and the end of the hold appear with the next
  // frame.
  Input::SimulateKey(KeyCode::W, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // A tap between two frames still shows its down and up edges.
  Input::SimulateKey(KeyCode::H, true);
  Input::SimulateKey(KeyCode::H, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::H));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::H));
  // The key H also raises the Horn action, with the same one-frame edge.
  EXPECT_TRUE(Input::GetActionDown(InputAction::Horn));
  Frame();
  EXPECT_FALSE(Input::GetActionDown(InputAction::Horn));

  // An action raised directly behaves like a key edge: it shows in the next frame and is gone in
  // the one after.
  Input::TriggerAction(InputAction::Pause);
  Frame();
  EXPECT_TRUE(Input::GetActionDown(InputAction::Pause));
  Frame();
  EXPECT_FALSE(Input::GetActionDown(InputAction::Pause));
  Input::SimulateGamepadConnected(true);
  // The pad's Start button raises the same action as Escape does.
  Input::SimulateGamepadButton(GamepadButton::Start, true);
  Frame();
  EXPECT_TRUE(Input::GetActionDown(InputAction::Pause));
}

TEST_F(UiTest, TypingIntoAFieldKeepsKeysFromTheGame) {
  Canvas* canvas = MakeCanvas("Canvas");
  GameObject* go = Box("nameBar", canvas, {0, 0}, {400, 80});
  Box("Text", go->GetComponent<RectTransform>(), {0, 0}, {400, 80}, false)->AddComponent<Text>();
  auto* field = go->AddComponent<InputField>();
  // The click gives the field the focus without a frame in between, since pointer events go
  // straight to the UI.
  Input::SimulateMouseButton(0, true, Centre());
  Input::SimulateMouseButton(0, false, Centre());
  ASSERT_TRUE(field->isFocused());

  // A real keyboard sends the key and its text separately, so both are simulated. The text makes
  // "Wa" and Backspace edits it to "W"; the key W must not reach the game.
  Input::SimulateKey(KeyCode::W, true);
  Input::SimulateText("Wa");
  Input::SimulateKey(KeyCode::Backspace, true);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
  EXPECT_EQ(field->text(), "W");
  // W is also the throttle key, so typing it must not drive the bus.
  EXPECT_EQ(Input::Driving().throttle, 0.0f);
  Input::SimulateKey(KeyCode::Escape, true);  // ends the edit, does not pause
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(Input::GetActionDown(InputAction::Pause));
  // A new press needs a release first. With the edit over, this second Escape reaches the game and
  // pauses.
  Input::SimulateKey(KeyCode::Escape, false);
  Input::SimulateKey(KeyCode::Escape, true);
  Frame();
  EXPECT_TRUE(Input::GetActionDown(InputAction::Pause));
}

TEST_F(UiTest, SdlPointerEventsReachTheUiFirst) {
  Canvas* canvas = MakeCanvas("Canvas");
  int clicks = 0;
  MakeButton("horn", canvas, {0, 300}, {200, 100}, &clicks);  // screen y 790..890, SDL y 190..290
  // Fills the button fields for both press and release. `which` tells a real mouse, 0, from one
  // that SDL derives from a touch. SDL counts y from the top and the UI from the bottom.
  auto send = [](Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    Input::HandleSdlEvent(e);
  };
  send(SDL_MOUSEBUTTONDOWN, 960, 240);
  // The id -1 stands for the mouse; fingers count from 0.
  EXPECT_TRUE(Input::IsPointerOverUI(-1));
  send(SDL_MOUSEBUTTONUP, 960, 240);
  EXPECT_EQ(clicks, 1);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the game still sees the hardware
  // SDL's y of 240 becomes 1080 - 240 = 840.
  EXPECT_EQ(Input::mousePosition(), (Vector2{960, 840}));

  // Mouse events SDL makes up from touches are dropped; the touch itself counts.
  send(SDL_MOUSEBUTTONDOWN, 960, 240, SDL_TOUCH_MOUSEID);
  send(SDL_MOUSEBUTTONUP, 960, 240, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(clicks, 1);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  // SDL gives each finger an arbitrary id and a position from 0 to 1. Here 0.5 * 1920 = 960 and
  // 240 / 1080 of the height is the same point on the button as before.
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 240.0f / 1080;
  Input::HandleSdlEvent(f);
  f.type = SDL_FINGERUP;
  Input::HandleSdlEvent(f);
  EXPECT_EQ(clicks, 2);
  Frame();
  // The finger went down and up before a frame ran but still shows as one touch, under the small
  // id 0 instead of SDL's 77.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Input::GetTouch(0).overUI);

  // A press on empty screen is the game's.
  send(SDL_MOUSEBUTTONDOWN, 100, 1000);
  EXPECT_FALSE(Input::IsPointerOverUI(-1));
  send(SDL_MOUSEBUTTONUP, 100, 1000);

  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  // The key is recognised by its scancode, the place on the keyboard; the key symbol is left at 0.
  k.key.keysym.scancode = SDL_SCANCODE_R;
  Input::HandleSdlEvent(k);
  Frame();
  EXPECT_TRUE(Input::GetActionDown(InputAction::Reverse));
}

TEST_F(UiTest, TouchPhasesAcrossFrames) {
  // Collects the phases in the order of the touch list, so a test can compare all touches at once.
  auto phases = [] {
    std::vector<TouchPhase> p;
    for (const Touch& t : Input::touches()) p.push_back(t.phase);
    return p;
  };
  using P = std::vector<TouchPhase>;
  Input::SimulateTouch(0, TouchPhase::Began, {100, 100});
  Frame();
  EXPECT_EQ(phases(), (P{TouchPhase::Began}));
  EXPECT_FALSE(Input::GetTouch(0).overUI);
  Input::SimulateTouch(0, TouchPhase::Moved, {130, 60});
  Frame();
  EXPECT_EQ(phases(), (P{TouchPhase::Moved}));
  // The delta is the way since the last frame: 130 - 100 = 30 and 60 - 100 = -40.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -40}));
  // No event came in for this frame, so the finger counts as resting.
  Frame();
  EXPECT_EQ(phases(), (P{TouchPhase::Stationary}));
  Input::SimulateTouch(0, TouchPhase::Ended, {130, 60});
  Input::SimulateTouch(1, TouchPhase::Began, {500, 500});  // a quick tap between two frames
  Input::SimulateTouch(1, TouchPhase::Ended, {500, 500});
  Frame();
  // The quick tap shows its start now and its end in the next frame, so the game sees both phases.
  // The first finger ends now and is gone by then.
  EXPECT_EQ(phases(), (P{TouchPhase::Ended, TouchPhase::Began}));
  Frame();
  EXPECT_EQ(phases(), (P{TouchPhase::Ended}));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(UiTest, AxesEaseAndAccelerometerFallsBackToTheMouse) {
  Input::SimulateKey(KeyCode::D, true);
  // The raw axis follows the key at once, before any frame has run.
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // Ten frames at 60 a second make 10 / 60 * 3 = 0.5.
  Frames(10);  // 3 units a second
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  Input::SimulateKey(KeyCode::D, false);
  Input::SimulateKey(KeyCode::LeftArrow, true);
  // Without the snap the axis would ease down from 0.5 to 0.45. It starts from zero instead and
  // goes one step the other way: 3 / 60 = 0.05.
  Frame();  // reversal snaps through zero
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);
  // An unknown axis name reads as 0.
  EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);

  EXPECT_EQ(Input::acceleration().x, 0.0f);  // no mouse yet: level
  // Halfway from the centre to the right edge: (1440 - 960) / 960 = 0.5.
  Input::SimulateMouseMove({1440, 10});
  EXPECT_NEAR(Input::acceleration().x, 0.5f, 1e-5f);
  // A value that was set wins over the one derived from the mouse.
  Input::SetAcceleration({-0.3f, 0, -1});
  EXPECT_NEAR(Input::acceleration().x, -0.3f, 1e-5f);
}

TEST_F(UiTest, DrivingInputPrecedence) {
  using S = DrivingInput::Source;
  // One row for each mix of devices. The pad columns hold the values the game should read after
  // the dead zone; `screen` is what the on-screen controls report, and `automated` counts only
  // when `automation` is set.
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    float padThrottle, padBrake, padSteer;
    DrivingInput screen;
    bool automation;
    DrivingInput automated;
    DrivingInput want;
  } cases[] = {
      {"nothing", {}, 0, 0, 0, {}, false, {}, {0, 0, 0, false, S::None}},
      {"keyboard", {KeyCode::W, KeyCode::D}, 0, 0, 0, {}, false, {}, {1, 0, 1, false, S::Keyboard}},
      {"space brakes hard", {KeyCode::Space}, 0, 0, 0, {}, false, {}, {0, 1, 0, true, S::Keyboard}},
      {"gamepad", {}, 0.6f, 0.2f, -1, {}, false, {}, {0.6f, 0.2f, -1, false, S::Gamepad}},
      {"stick further than keys", {KeyCode::A}, 0, 0, 1, {}, false, {}, {0, 0, -1, false, S::Keyboard}},
      {"largest pedal wins", {KeyCode::UpArrow}, 0.3f, 0, 0, {0.5f, 0.8f, 0.25f, false, S::None}, false, {},
       {1, 0.8f, 0.25f, false, S::OnScreen}},
      {"automation overrides all", {KeyCode::W, KeyCode::Space}, 1, 1, 1, {1, 1, 1, true, S::None}, true,
       {0.3f, 0, -0.2f, false, S::None}, {0.3f, 0, -0.2f, false, S::Automation}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Clears the keys, pad and override of the row before, which would otherwise still be held.
    Input::Reset();
    for (KeyCode key : k.keys) Input::SimulateKey(key, true);
    Input::SimulateGamepadConnected(true);
    // Pad values given without dead zone: 0.6 reads 0.6 only after the dead-zone rescale.
    auto raw = [](float v, float dz) { return v == 0 ? 0 : std::copysign(std::fabs(v) * (1 - dz) + dz, v); };
    // A wanted 0.6 is sent as 0.6 * 0.95 + 0.05 = 0.62 and comes back as (0.62 - 0.05) / 0.95 =
    // 0.6. The stick has the larger dead zone of 0.15.
    Input::SimulateGamepadAxis(GamepadAxis::RightTrigger, raw(k.padThrottle, 0.05f));
    Input::SimulateGamepadAxis(GamepadAxis::LeftTrigger, raw(k.padBrake, 0.05f));
    Input::SimulateGamepadAxis(GamepadAxis::LeftX, raw(k.padSteer, 0.15f));
    Input::SetOnScreenDriving(k.screen);
    if (k.automation) Input::SetDrivingOverride(k.automated);
    // Half a second at 3 units a second is 1.5, more than the full way of 1.
    Frames(30);  // lets keyboard steering ease all the way
    DrivingInput d = Input::Driving();
    // Pedals and steering are merged one by one. In the "largest pedal wins" row the throttle of 1
    // comes from the key, while the brake of 0.8 and the steering of 0.25 come from the screen.
    // When key and stick both steer fully, -1 against 1, the key is expected to win.
    EXPECT_NEAR(d.throttle, k.want.throttle, 1e-4f);
    EXPECT_NEAR(d.brake, k.want.brake, 1e-4f);
    EXPECT_NEAR(d.steer, k.want.steer, 1e-4f);
    EXPECT_EQ(d.handbrake, k.want.handbrake);
    EXPECT_EQ(d.source, k.want.source);
  }
  // Automation holds until cleared, then the devices drive again.
  Input::ClearDrivingOverride();
  // Relies on the last row, which leaves keys, pad and screen all at full throttle under the
  // override. A row added after it would change what is expected here.
  EXPECT_EQ(Input::Driving().throttle, 1.0f);
  EXPECT_EQ(Input::Driving().source, S::OnScreen);  // the busiest input: all pedals and the handbrake
}

// H and Esc (or the pad's buttons) press the HUD's horn and pause buttons, but only
// while a click could: not when the button is hidden or not interactable.
TEST_F(UiTest, ActionShortcutsPressTheirButtonLikeAClick) {
  Canvas* canvas = MakeCanvas("Canvas");
  int horns = 0, pauses = 0;
  Button* horn = MakeButton("Horn", canvas, {0, 0}, {100, 100}, &horns);
  horn->gameObject()->AddComponent<ActionShortcut>()->action = "Horn";
  Button* pause = MakeButton("Pause", canvas, {300, 0}, {100, 100}, &pauses);
  pause->gameObject()->AddComponent<ActionShortcut>()->action = "Pause";
  Frame();

  // Press and release both come before the frame, and a tap that short still gives one down edge.
  auto tap = [](KeyCode k) {
    Input::SimulateKey(k, true);
    Input::SimulateKey(k, false);
    Frame();
  };
  tap(KeyCode::H);
  EXPECT_EQ(horns, 1);
  EXPECT_EQ(pauses, 0);
  Frame();  // an edge presses once
  EXPECT_EQ(horns, 1);
  tap(KeyCode::Escape);
  EXPECT_EQ(pauses, 1);
  Input::SimulateGamepadConnected(true);
  // The pad's North button raises the Horn action.
  Input::SimulateGamepadButton(GamepadButton::North, true);
  Frame();
  EXPECT_EQ(horns, 2);

  horn->interactable = false;
  pause->gameObject()->SetActive(false);
  // Let go first, so that H alone could raise the horn below.
  Input::SimulateGamepadButton(GamepadButton::North, false);
  tap(KeyCode::H);
  tap(KeyCode::Escape);
  // Both counts stay as they were: the horn button is not interactable and the pause button is
  // hidden.
  EXPECT_EQ(horns, 2);
  EXPECT_EQ(pauses, 1);
  // An action raised by automation or the HUD presses too, with no key behind it.
  horn->interactable = true;
  // Lets the edge of the last Escape tap run out, as it would still count as something pressed in
  // this frame.
  Frame();
  ASSERT_FALSE(Input::AnyDownThisFrame());
  Input::TriggerAction(InputAction::Horn);
  Frame();
  // A triggered action counts as something pressed, too, and for one frame like a key.
  EXPECT_TRUE(Input::AnyDownThisFrame());
  EXPECT_EQ(horns, 3);
  Frame();
  EXPECT_FALSE(Input::AnyDownThisFrame());
  EXPECT_EQ(horns, 3);

  std::vector<std::string> problems;
  // This object has neither a known action name nor a Button beside the shortcut. Validate reports
  // both faults, the action first, instead of stopping at the first one.
  auto* bad = GameObject::Create("Bad")->AddComponent<ActionShortcut>();
  bad->action = "Honk";
  bad->Validate(problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("unknown action \"Honk\""), std::string::npos);
  EXPECT_NE(problems[1].find("no Button"), std::string::npos);
}
