// myRCCAI: scripted inputs handed to the bus's vehicle controller every frame.
#include "game/core/myRCCAI.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"

using namespace bw;

// Feeds a vehicle controller from stored throttle, brake and steer values. UpdateRCCInputs only
// records them, and Update passes them on each frame, so the last values hold until replaced.
// Enabling and disabling switch the controller's external mode on and off.
BW_REGISTER_COMPONENT(myRCCAI);

void myRCCAI::Fields(FieldVisitor& v) {
  v.Field("throttle", throttle);
  v.Field("brake", brake);
  v.Field("steer", steer);
}

void myRCCAI::Operations(OperationVisitor& o) { o.Op("UpdateRCCInputs", this, &myRCCAI::UpdateRCCInputs); }

void myRCCAI::Awake() { carController = gameObject()->GetComponentInParent<CarController>(); }

void myRCCAI::OnEnable() {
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
  // At 0.1 seconds per frame k is 0.4, so steering from 0 towards 1 reaches 0.4, then 0.64. The
  // cap stops frames longer than 0.25 seconds from overshooting.
  float k = std::min(kSteerFollow * Time::deltaTime(), 1.0f);
  car->SetSteerInput(car->steerInput() + (steer - car->steerInput()) * k);
}
