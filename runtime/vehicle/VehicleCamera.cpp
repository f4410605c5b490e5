// VehicleCamera: chase and top-down follow of a vehicle, damped in game time.
#include "runtime/vehicle/VehicleCamera.h"

#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/vehicle/CarController.h"

namespace bw {

// Places the camera once per LateUpdate from the vehicle's position and a yaw that swings towards
// its heading. Chase and top-down share that yaw and differ in their offsets and look-at target.
// Enabling, a new target or a mode change sets snap_, and the next update that finds a vehicle
// then takes the heading at once.
BW_REGISTER_COMPONENT(VehicleCamera);

void VehicleCamera::Fields(FieldVisitor& v) {
  v.Field("playerCar", playerCar);
  v.Field("cameraMode", cameraMode);
  v.Field("useTopCameraMode", useTopCameraMode);
  v.Field("TPSDistance", TPSDistance);
  v.Field("TPSHeight", TPSHeight);
  v.Field("TPSRotationDamping", TPSRotationDamping);
  v.Field("TPSLookAhead", TPSLookAhead);
  v.Field("topHeight", topHeight);
  v.Field("topDistance", topDistance);
}

void VehicleCamera::Operations(OperationVisitor& o) {
  o.Op("ChangeCamera", this, &VehicleCamera::ChangeCamera);
  o.Op("SetTopDown", this, &VehicleCamera::SetTopDown);
}

void VehicleCamera::OnEnable() { snap_ = true; }

void VehicleCamera::SetTarget(CarController* car) {
  playerCar = car;
  snap_ = true;
}

void VehicleCamera::ChangeCamera() {
  if (cameraMode == CameraMode::TPS && useTopCameraMode) cameraMode = CameraMode::TOP;
  else cameraMode = CameraMode::TPS;
  snap_ = true;
}

void VehicleCamera::SetTopDown(bool on) {
  cameraMode = on && useTopCameraMode ? CameraMode::TOP : CameraMode::TPS;
  snap_ = true;
}

void VehicleCamera::LateUpdate() {
  if (cameraMode == CameraMode::TOP && !useTopCameraMode) {
    cameraMode = CameraMode::TPS;
    snap_ = true;
  }
  CarController* car = playerCar ? playerCar.get() : CarController::activePlayerVehicle();
  // Leaving before snap_ is cleared keeps a pending snap for the first frame that has a vehicle.
  if (!car) return;
  Transform* target = car->transform();
  Transform* self = transform();
  Vector3 tp = target->position();
  Vector3 f = target->forward();
  float carYaw = std::atan2(f.x, f.z) * kRad2Deg;
  float dt = Time::deltaTime();
  if (snap_) {
    yaw_ = carYaw;
  } else {
    // Exponential swing towards the heading; reversing keeps the view behind the nose.
    float k = 1.0f - std::exp(-std::max(TPSRotationDamping, 0.0f) * dt);
    // DeltaAngle goes the short way round: from 350 to 10 degrees is +20, not -340. With damping 3
    // and dt 0.02, k is about 0.058, so that frame turns about 1.2 degrees.
    yaw_ += Mathf::DeltaAngle(yaw_, carYaw) * k;
  }
  snap_ = false;
  Quaternion view = Quaternion::AngleAxis(yaw_, Vector3::up());
  // Despite its name this points the way the view faces; subtracting it puts the camera behind the
  // vehicle.
  Vector3 back = view * Vector3::forward();
  if (cameraMode == CameraMode::TOP) {
    Vector3 pos = tp - back * topDistance + Vector3::up() * topHeight;
    self->SetPosition(pos);
    // The heading serves as the up direction, because world up would be parallel to the line of
    // sight if topDistance were 0.
    self->LookAt(tp, back);
  } else {
    Vector3 pos = tp - back * TPSDistance + Vector3::up() * TPSHeight;
    self->SetPosition(pos);
    self->LookAt(tp + back * TPSLookAhead + Vector3::up() * 1.5f);
  }
}

}  // namespace bw
