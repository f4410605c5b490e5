// myRCCAI: the scripted driver of a bus. While enabled, the bus's vehicle controller is
// externally controlled and fed these inputs (the level scripts park the bus with it).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/vehicle/CarController.h"

class myRCCAI : public bw::Component {
  BW_COMPONENT(myRCCAI)
 public:
  // The bus's vehicle controller, taken when this wakes.
  bw::Ref<bw::CarController> carController;
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steer = 0;     // -1 left .. 1 right

  // How fast the bus's steering follows `steer`: this share of the remaining
  // difference per second of game time.
  static constexpr float kSteerFollow = 4.0f;

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void UpdateRCCInputs(float throttleInput, float brakeInput, float steerInput);
};
