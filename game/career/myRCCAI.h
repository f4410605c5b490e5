// myRCCAI: the scripted driver of a bus. While enabled the bus's vehicle component is
// externally controlled and takes these inputs (the level scripts park the bus with it).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class CarController;
}

class myRCCAI : public bw::Behaviour {
  BW_COMPONENT(myRCCAI)
 public:
  // Steering closes this share of the remaining gap per second (clamped to all of it).
  static constexpr float kSteerFollowRate = 4;

  bw::Ref<bw::CarController> carController;
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
  float steer = 0;     // -1 left .. 1 right

  void UpdateRCCInputs(float throttleInput, float brakeInput, float steerInput);

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};
