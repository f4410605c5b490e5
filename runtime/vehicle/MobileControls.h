// MobileControls: the on-screen driving controls of the mobile schemes. It shows the
// group of the scheme in force (touch buttons, steering wheel, tilt) and, every frame,
// passes what the player holds down (gas, brake, handbrake, left/right or the wheel) to
// the on-screen driving input the vehicles read. Hidden, it lets go of everything.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"

namespace bw {

class Selectable;
class SteeringWheelControl;

class MobileControls : public Component {
  BW_COMPONENT(MobileControls)
 public:
  Ref<Selectable> gasButton, brakeButton, handbrakeButton;
  Ref<Selectable> leftButton, rightButton;  // the touch scheme's steering
  Ref<SteeringWheelControl> steeringWheel;  // the wheel scheme's
  // Shown for their scheme only (CarController::mobileController); any may be unset.
  Ref<GameObject> touchGroup, wheelGroup, tiltGroup;
  float steerRate = 3.5f;  // steering travel per second with the touch buttons (full lock is 1)

  float steer() const { return steer_; }

  void Fields(FieldVisitor& v) override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowScheme();
  float steer_ = 0;
};

}  // namespace bw
