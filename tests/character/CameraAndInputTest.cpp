// The follow camera (orbit, pulled in by walls, out again) and the on-foot input: its
// sources and their precedence, the on-screen joystick, the interact action.
#include <cmath>

#include "runtime/character/OnFootControls.h"
#include "runtime/character/ThirdPersonCamera.h"
#include "runtime/character/VirtualJoystick.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "tests/character/CharacterTestUtil.h"

using namespace bw;

namespace {

// Builds a walker on flat ground and a camera linked to it both ways: the camera follows the
// walker's transform, and the walker takes its forward direction from the camera's. The base SetUp
// must run first, because it resets the global state the scene is then built in. Tests turn the
// camera directly or through simulated input, run frames, then read its angles, distance and
// position.
struct CameraTest : test::CharacterTest {
  ThirdPersonController* walker = nullptr;
  ThirdPersonCamera* cam = nullptr;
  void SetUp() override {
    test::CharacterTest::SetUp();
    test::MakeGround();
    walker = test::MakeWalker();
    GameObject* c = GameObject::Create("Camera");
    cam = c->AddComponent<ThirdPersonCamera>();
    cam->target = walker->transform();
    walker->cameraTransform = c->transform();
  }
};

TEST_F(CameraTest, OrbitsBehindTheTargetAtItsDistance) {
  Steps(2);
  EXPECT_NEAR(cam->currentDistance(), cam->distance, 1e-3f);
  Vector3 p = cam->transform()->position();
  EXPECT_NEAR(Vector3::Distance(p, cam->pivot()), cam->distance, 1e-3f);
  EXPECT_LT(p.z, -3);  // yaw 0 looks along +z, from behind
  // The pitch limit shows as soon as Orbit returns, but the position is read only after another
  // frame. Near the pitch limit the camera sits high above the target, so its sideways offset is
  // short: hence the bound of -0.5 below, against -3 above.
  cam->Orbit(90, 100);  // pitch stops at its limit
  EXPECT_FLOAT_EQ(cam->pitch, cam->maxPitch);
  Steps(1);
  EXPECT_LT(cam->transform()->position().x, -0.5f);  // now behind, looking along +x
  // Walking forward now goes where the camera looks.
  Walk(0, 1);
  Seconds(1);
  EXPECT_GT(walker->transform()->position().x, 1);
}

TEST_F(CameraTest, WallBehindPullsItInAndItEasesBackOut) {
  // Centred at z -2.25 and 0.5 deep, the wall fills z -2.5 to -2, between the walker at the origin
  // and the camera's usual place beyond z -3.
  GameObject* wall = test::MakeBlock("Wall", {0, 2, -2.25f}, {6, 4, 0.5f});
  Steps(2);
  // In front of the wall's near face (z = -2), so it never looks through it.
  EXPECT_LT(cam->currentDistance(), 2.1f);
  EXPECT_GT(cam->transform()->position().z, -2 + cam->collisionRadius * 0.5f);
  EXPECT_GT(cam->currentDistance(), 1);
  Object::Destroy(wall);
  // Two frames are only 0.04 s, enough for the wall to go but too short for the camera to ease all
  // the way out.
  Steps(2);
  float after = cam->currentDistance();
  EXPECT_LT(after, cam->distance);  // not all at once
  Seconds(2);
  EXPECT_NEAR(cam->currentDistance(), cam->distance, 1e-3f);
}

TEST_F(CameraTest, TouchDragOffTheUiTurnsIt) {
  Steps(1);
  float yaw = cam->yaw;
  // This fixture has no canvas, so the touch cannot land on a control. Began gets a frame of its
  // own, so the later move counts as a drag of 100 along x.
  Input::SimulateTouch(0, TouchPhase::Began, {500, 300});
  Steps(1);
  Input::SimulateTouch(0, TouchPhase::Moved, {600, 300});
  Steps(1);
  EXPECT_NEAR(cam->yaw, yaw + 100 * cam->dragSensitivity, 1e-3f);
  Input::SimulateTouch(0, TouchPhase::Ended, {600, 300});
  Steps(1);
}

TEST_F(CameraTest, RightStickTurnsIt) {
  Input::SimulateGamepadConnected(true);
  Input::SimulateGamepadAxis(GamepadAxis::RightX, 1);
  Steps(10);
  // Ten frames of 0.02 s make 0.2 s at full stick. The yaw is compared with that turn alone, so
  // the test relies on it starting at 0.
  EXPECT_NEAR(cam->yaw, 10 * 0.02f * cam->stickSpeed, 1);
}

using InputTest = test::CharacterTest;

TEST_F(InputTest, KeyboardPadOnScreenAndOverrideCombine) {
  Input::SimulateKey(KeyCode::W, true);
  Steps(1);
  WalkingInput w = WalkingControls::Get();
  EXPECT_EQ(w.source, WalkingInput::Source::Keyboard);
  EXPECT_FLOAT_EQ(w.move.y, 1);
  EXPECT_FALSE(w.run);
  // W is still held, so the raw direction is (1, 1), of length 1.41. Scaled to length 1, each axis
  // becomes about 0.707, just over the bound of 0.7.
  Input::SimulateKey(KeyCode::D, true);
  Input::SimulateKey(KeyCode::LeftShift, true);
  Steps(1);
  w = WalkingControls::Get();
  EXPECT_NEAR(w.move.magnitude(), 1, 1e-5f);  // diagonal is not faster
  EXPECT_GT(w.move.x, 0.7f);
  EXPECT_TRUE(w.run);
  // Lets go of W, D and shift, so that the keyboard cannot compete with the pad in the next part.
  Input::ReleaseAll();
  Steps(1);

  // The pad: stick y is down-positive; pushed all the way it runs.
  Input::SimulateGamepadConnected(true);
  Input::SimulateGamepadAxis(GamepadAxis::LeftY, -1);
  Steps(1);
  w = WalkingControls::Get();
  EXPECT_EQ(w.source, WalkingInput::Source::Gamepad);
  EXPECT_GT(w.move.y, 0.9f);
  EXPECT_TRUE(w.run);

  // The on-screen stick pushed further than the pad wins the direction.
  Input::SimulateGamepadAxis(GamepadAxis::LeftY, -0.5f);
  WalkingInput screen;
  screen.move = {-1, 0};
  WalkingControls::SetOnScreen(screen);
  Steps(1);
  w = WalkingControls::Get();
  EXPECT_EQ(w.source, WalkingInput::Source::OnScreen);
  EXPECT_FLOAT_EQ(w.move.x, -1);

  // The protocol's override wins outright, clamped, until cleared.
  WalkingInput o;
  // Length 5 is scaled to 1 with the direction kept, giving (0.6, 0.8). Clamping each axis by
  // itself would give (1, 1). The override is read back without running a frame.
  o.move = {3, 4};
  WalkingControls::SetOverride(o);
  w = WalkingControls::Get();
  EXPECT_EQ(w.source, WalkingInput::Source::Automation);
  EXPECT_NEAR(w.move.x, 0.6f, 1e-5f);
  EXPECT_NEAR(w.move.y, 0.8f, 1e-5f);
  WalkingControls::ClearOverride();
  // The on-screen input was never cleared, so it takes over again, still ahead of the half-pushed
  // pad.
  EXPECT_EQ(WalkingControls::Get().source, WalkingInput::Source::OnScreen);
}

TEST_F(InputTest, EAndPadSouthRaiseInteract) {
  Input::SimulateKey(KeyCode::E, true);
  Steps(1);
  EXPECT_TRUE(Input::GetActionDown(InputAction::Interact));
  Steps(1);
  EXPECT_FALSE(Input::GetActionDown(InputAction::Interact));  // one frame only
  // E is still held down here, and the pad's press must raise the action again all the same.
  Input::SimulateGamepadConnected(true);
  Input::SimulateGamepadButton(GamepadButton::South, true);
  Steps(1);
  EXPECT_TRUE(Input::GetActionDown(InputAction::Interact));
}

struct JoystickTest : test::CharacterTest {
  VirtualJoystick* stick = nullptr;
  OnFootControls* controls = nullptr;
  Button* run = nullptr;
  void SetUp() override {
    test::CharacterTest::SetUp();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    GameObject* s = GameObject::Create("Stick", canvas->transform());
    s->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {200, 200});  // centre (200, 200)
    s->AddComponent<Image>();
    stick = s->AddComponent<VirtualJoystick>();
    GameObject* r = GameObject::Create("Run", canvas->transform());
    // Spans x 1500 to 1700, well clear of the stick and of the drags below.
    r->AddComponent<RectTransform>()->Place({0, 0}, {1500, 100}, {200, 200});
    r->AddComponent<Image>();
    run = r->AddComponent<Button>();
    controls = canvas->AddComponent<OnFootControls>();
    controls->joystick = stick;
    controls->runButton = run;
  }
};

TEST_F(JoystickTest, DraggingTheStickWalksAndLettingGoStops) {
  Input::SimulateTouch(0, TouchPhase::Began, {200, 200});
  Steps(1);
  Input::SimulateTouch(0, TouchPhase::Moved, {200, 250});  // half way up
  Steps(2);
  EXPECT_TRUE(stick->held());
  WalkingInput w = WalkingControls::onScreen();
  EXPECT_NEAR(w.move.x, 0, 1e-3f);
  // The range outside the dead zone is stretched to 0 to 1, so the walk starts gently at its edge.
  // With a dead zone of 0.2, for example, half way gives 0.3 / 0.8 = 0.375.
  EXPECT_NEAR(w.move.y, (0.5f - stick->deadZone) / (1 - stick->deadZone), 1e-3f);
  EXPECT_FALSE(w.run);
  // The finger is now 300 from the centre of a stick with a radius of 100. The stick keeps
  // following it outside its own rectangle, and the push stops at 1.
  Input::SimulateTouch(0, TouchPhase::Moved, {500, 200});  // far out to the right: full push runs
  Steps(2);
  w = WalkingControls::onScreen();
  EXPECT_NEAR(w.move.x, 1, 1e-3f);
  EXPECT_TRUE(w.run);
  Input::SimulateTouch(0, TouchPhase::Ended, {500, 200});
  Steps(2);
  EXPECT_FALSE(stick->held());
  EXPECT_NEAR(WalkingControls::onScreen().move.magnitude(), 0, 1e-6f);
  // Inside the dead zone reads centred.
  Input::SimulateTouch(1, TouchPhase::Began, {205, 203});
  Steps(2);
  EXPECT_NEAR(WalkingControls::onScreen().move.magnitude(), 0, 1e-6f);
  Input::SimulateTouch(1, TouchPhase::Ended, {205, 203});
  Steps(1);
}

TEST_F(JoystickTest, HidingTheControlsLetsGo) {
  Input::SimulateTouch(0, TouchPhase::Began, {200, 280});
  Steps(2);
  ASSERT_GT(WalkingControls::onScreen().move.y, 0.5f);
  // No frame runs between hiding and the check, and the finger is still down: the push must be
  // cleared at once, or the walker would keep going with no control left to stop it.
  controls->gameObject()->SetActive(false);
  EXPECT_NEAR(WalkingControls::onScreen().move.magnitude(), 0, 1e-6f);
}

}  // namespace
