// VehicleCamera: the follow camera of a vehicle, chasing it from behind or looking down
// on it from above.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"

namespace bw {

class CarController;

class VehicleCamera : public Component {
  BW_COMPONENT(VehicleCamera)
 public:
  enum class CameraMode { TPS = 0, TOP = 1 };

  Ref<CarController> playerCar;   // followed vehicle; null: the scene's player vehicle
  CameraMode cameraMode = CameraMode::TPS;
  bool useTopCameraMode = true;   // the top-down view may be chosen
  float TPSDistance = 14;         // metres behind the vehicle
  float TPSHeight = 5;            // metres above it
  float TPSRotationDamping = 3;   // 1/s: how fast the view swings round behind it
  float TPSLookAhead = 2;         // look-at point ahead of the vehicle, metres
  float topHeight = 40;           // metres above the vehicle in top-down view
  float topDistance = 12;         // metres behind it in top-down view

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void OnEnable() override;
  void LateUpdate() override;

  void SetTarget(CarController* car);
  // Cycles chase -> top-down (when allowed) -> chase.
  void ChangeCamera();
  void SetTopDown(bool on);
  bool topDown() const { return cameraMode == CameraMode::TOP; }
  // Jumps to the wanted pose at once (after a teleport).
  void Snap() { snap_ = true; }

 private:
  float yaw_ = 0;  // degrees the view is swung round to
  bool snap_ = true;
};

}  // namespace bw
