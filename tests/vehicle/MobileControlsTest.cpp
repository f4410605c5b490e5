// The on-screen driving controls: held pedals and steering buttons become the on-screen
// driving input, the wheel scheme turns by dragging round the wheel, only the scheme in
// force is shown, and hiding the controls lets go of everything.
#include <gtest/gtest.h>

#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/vehicle/MobileControls.h"
#include "runtime/vehicle/SteeringWheelControl.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;

namespace {

struct MobileControlsTest : test::VehicleTest {
  GameObject* panel = nullptr;
  MobileControls* controls = nullptr;
  Button *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr;
  SteeringWheelControl* wheel = nullptr;
  GameObject *touch = nullptr, *wheelGroup = nullptr;

  Button* MakeButton(const char* name, Transform* parent, Vector2 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->Place({0, 0}, at, {200, 200});
    go->AddComponent<Image>();
    return go->AddComponent<Button>();
  }
  void SetUp() override {
    test::VehicleTest::SetUp();
    CarController::SetControllerType(ControllerType::Mobile);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    panel = GameObject::Create("Controls", canvas->transform());
    panel->AddComponent<RectTransform>()->Stretch();
    touch = GameObject::Create("Touch", panel->transform());
    touch->AddComponent<RectTransform>()->Stretch();
    wheelGroup = GameObject::Create("Wheel", panel->transform());
    wheelGroup->AddComponent<RectTransform>()->Stretch();
    gas = MakeButton("Gas", panel->transform(), {1600, 40});
    brake = MakeButton("Brake", panel->transform(), {1350, 40});
    left = MakeButton("Left", touch->transform(), {40, 40});
    right = MakeButton("Right", touch->transform(), {280, 40});
    GameObject* w = GameObject::Create("SteeringWheel", wheelGroup->transform());
    auto* wr = w->AddComponent<RectTransform>();
    wr->Place({0, 0}, {190, 190}, {300, 300});
    wr->pivot = {0.5f, 0.5f};  // it turns about its centre
    w->AddComponent<Image>();
    wheel = w->AddComponent<SteeringWheelControl>();
    controls = panel->AddComponent<MobileControls>();
    controls->gasButton = gas;
    controls->brakeButton = brake;
    controls->leftButton = left;
    controls->rightButton = right;
    controls->steeringWheel = wheel;
    controls->touchGroup = touch;
    controls->wheelGroup = wheelGroup;
    Steps(1);
  }
  static void Down(Selectable* s) {
    PointerEventData e;
    s->OnPointerDown(e);
  }
  static void Up(Selectable* s) {
    PointerEventData e;
    s->OnPointerUp(e);
  }
  static DrivingInput Screen() { return Input::onScreenDriving(); }
};

}  // namespace

TEST_F(MobileControlsTest, HeldPedalsAndButtonsDriveAndLettingGoCentresTheSteering) {
  Down(gas);
  Steps(1);
  EXPECT_EQ(Screen().throttle, 1.0f);
  EXPECT_EQ(Screen().brake, 0.0f);
  Up(gas);
  Down(brake);
  Steps(1);
  EXPECT_EQ(Screen().throttle, 0.0f);
  EXPECT_EQ(Screen().brake, 1.0f);
  EXPECT_TRUE(CarController::brakeButtonPressed());
  Up(brake);

  // Steering swings over at its rate, not at once, and back when released.
  Down(left);
  Steps(5);  // 0.1 s
  EXPECT_LT(Screen().steer, -0.2f);
  EXPECT_GT(Screen().steer, -0.6f);
  Seconds(0.5f);
  EXPECT_EQ(Screen().steer, -1.0f);
  Up(left);
  Seconds(0.5f);
  EXPECT_EQ(Screen().steer, 0.0f);
  Down(right);
  Seconds(0.5f);
  EXPECT_EQ(Screen().steer, 1.0f);
  // Hidden (a stop sequence hides the driving controls): nothing stays held.
  Down(gas);
  Steps(1);
  panel->SetActive(false);
  EXPECT_EQ(Screen().throttle, 0.0f);
  EXPECT_EQ(Screen().steer, 0.0f);
}

TEST_F(MobileControlsTest, APedalHeldDownDrivesOnlyWhileItCanBePressed) {
  // The gas pedal is held down; each way of making it unpressable lets go of the
  // throttle, and undone (pressed again, should it have let go of the touch) the pedal
  // drives again.
  struct Case {
    const char* what;
    void (*off)(Button* pedal, bool off);
  };
  const Case cases[] = {
      {"not interactable", [](Button* b, bool off) { b->interactable = !off; }},
      {"switched off", [](Button* b, bool off) { b->SetEnabled(!off); }},
      {"its object hidden", [](Button* b, bool off) { b->gameObject()->SetActive(!off); }},
      {"under a group that is not interactable",
       [](Button* b, bool off) {
         CanvasGroup* g = b->transform()->parent()->gameObject()->GetComponent<CanvasGroup>();
         if (!g) g = b->transform()->parent()->gameObject()->AddComponent<CanvasGroup>();
         g->interactable = !off;
       }},
  };
  Down(gas);
  Steps(1);
  ASSERT_EQ(Screen().throttle, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.off(gas, true);
    Steps(1);
    EXPECT_EQ(Screen().throttle, 0.0f);
    c.off(gas, false);
    Down(gas);
    Steps(1);
    EXPECT_EQ(Screen().throttle, 1.0f);
  }
}

TEST_F(MobileControlsTest, WheelSchemeShowsTheWheelAndSteersByDraggingRoundIt) {
  EXPECT_TRUE(touch->activeSelf());
  EXPECT_FALSE(wheelGroup->activeSelf() && touch->activeSelf());
  CarController::SetMobileController(MobileController::SteeringWheel);
  Steps(1);
  EXPECT_FALSE(touch->activeSelf());
  ASSERT_TRUE(wheelGroup->activeSelf());

  // A quarter turn clockwise: from the top of the wheel to its right.
  Vector2 c = wheel->GetComponent<RectTransform>()->ScreenCenter();
  PointerEventData e;
  wheel->OnPointerDown(e);
  Vector2 from = c + Vector2{0, 100};
  for (int i = 1; i <= 9; ++i) {
    float a = 3.14159265f / 2 * i / 9;
    Vector2 p = c + Vector2{100 * std::sin(a), 100 * std::cos(a)};
    e.delta = p - from;
    e.position = p;
    from = p;
    wheel->OnDrag(e);
  }
  EXPECT_NEAR(wheel->angle(), 90, 1);
  Steps(1);
  EXPECT_NEAR(Screen().steer, 90 / wheel->maxAngle, 0.01) << "right is positive";
  // Released, it turns back to the middle.
  wheel->OnPointerUp(e);
  Seconds(1);
  EXPECT_EQ(wheel->angle(), 0.0f);
  EXPECT_EQ(Screen().steer, 0.0f);

  CarController::SetMobileController(MobileController::Gyro);
  Steps(1);
  EXPECT_FALSE(touch->activeSelf());
  EXPECT_FALSE(wheelGroup->activeSelf());
}
