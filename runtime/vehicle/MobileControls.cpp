// On-screen driving controls: held buttons and the wheel become the on-screen input.
#include "runtime/vehicle/MobileControls.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Selectable.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/SteeringWheelControl.h"

namespace bw {
BW_REGISTER_COMPONENT(MobileControls);

void MobileControls::Fields(FieldVisitor& v) {
  v.Field("gasButton", gasButton);
  v.Field("brakeButton", brakeButton);
  v.Field("handbrakeButton", handbrakeButton);
  v.Field("leftButton", leftButton);
  v.Field("rightButton", rightButton);
  v.Field("steeringWheel", steeringWheel);
  v.Field("touchGroup", touchGroup);
  v.Field("wheelGroup", wheelGroup);
  v.Field("tiltGroup", tiltGroup);
  v.Field("steerRate", steerRate);
}

namespace {

bool Held(const Ref<Selectable>& s) {
  // Pressed first: the buttons are asked every frame and mostly not held, and whether one
  // can be pressed takes a look up its parents.
  Selectable* b = s.get();
  return b && b->isPressed() && b->isActiveAndEnabled() && b->IsInteractable();
}

void Show(const Ref<GameObject>& g, bool on) {
  if (GameObject* go = g.get(); go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

void MobileControls::ShowScheme() {
  MobileController scheme = CarController::mobileController();
  Show(touchGroup, scheme == MobileController::TouchScreen);
  Show(wheelGroup, scheme == MobileController::SteeringWheel);
  Show(tiltGroup, scheme == MobileController::Gyro);
}

void MobileControls::Update() {
  ShowScheme();
  DrivingInput d;
  d.throttle = Held(gasButton) ? 1.0f : 0.0f;
  d.brake = Held(brakeButton) ? 1.0f : 0.0f;
  d.handbrake = Held(handbrakeButton);
  MobileController scheme = CarController::mobileController();
  if (scheme == MobileController::SteeringWheel) {
    SteeringWheelControl* w = steeringWheel.get();
    steer_ = w && w->isActiveAndEnabled() ? std::clamp(w->steer(), -1.0f, 1.0f) : 0.0f;
  } else if (scheme == MobileController::TouchScreen) {
    // Held buttons swing the steering over; released, it comes back to the middle.
    float want = (Held(rightButton) ? 1.0f : 0.0f) - (Held(leftButton) ? 1.0f : 0.0f);
    float step = steerRate * Time::deltaTime();
    steer_ = want > steer_ ? std::min(want, steer_ + step) : std::max(want, steer_ - step);
  } else {
    steer_ = 0;  // tilt: the vehicle reads the accelerometer itself
  }
  d.steer = steer_;
  Input::SetOnScreenDriving(d);
}

void MobileControls::OnDisable() {
  steer_ = 0;
  Input::SetOnScreenDriving(DrivingInput{});
}

}  // namespace bw
