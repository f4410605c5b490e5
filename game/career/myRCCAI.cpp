// The scripted driver: external control while enabled, inputs fed every frame.
#include "game/career/myRCCAI.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Feeds a CarController from three stored inputs. UpdateRCCInputs only stores them; Update sends
// them on each frame, throttle and brake unchanged and steering eased. The controller is marked as
// externally controlled between OnEnable and OnDisable.
BW_REGISTER_COMPONENT(myRCCAI);

void myRCCAI::Fields(FieldVisitor& v) {
  v.Field("carController", carController);
  v.Field("throttle", throttle);
  v.Field("brake", brake);
  v.Field("steer", steer);
}

void myRCCAI::Operations(OperationVisitor& o) { o.Op("UpdateRCCInputs", this, &myRCCAI::UpdateRCCInputs); }

void myRCCAI::Awake() {
  if (!carController) carController = GetComponent<CarController>();
}

void myRCCAI::OnEnable() {
  // Repeats the lookup from Awake, so a controller added later is still picked up at the next
  // enabling.
  if (!carController) carController = GetComponent<CarController>();
  if (CarController* car = carController.get()) car->externalController = true;
}

void myRCCAI::OnDisable() {
  if (CarController* car = carController.get()) car->externalController = false;
}

void myRCCAI::UpdateRCCInputs(float throttleInput, float brakeInput, float steerInput) {
  throttle = throttleInput;
  brake = brakeInput;
  steer = steerInput;
}

void myRCCAI::Update() {
  CarController* car = carController.get();
  if (!car) return;
  car->SetThrottleInput(throttle);
  car->SetBrakeInput(brake);
  // A 0.02 s frame gives a share of 0.08, so steering at 0 with a target of 1 is set to 0.08.
  // Without the cap, frames longer than 0.25 s would overshoot the target.
  float share = std::min(kSteerFollowRate * Time::deltaTime(), 1.0f);
  car->SetSteerInput(car->steerInput() + (steer - car->steerInput()) * share);
}
