// GateController: a barrier gate that opens for the player's bus. On the bus entering
// its trigger volume both arms swing up to -90 degrees about their own z axis; on it
// leaving they come down again. Each change stops the running swing first, so an arm
// left part way turns back at once from where it is.
#pragma once

#include "runtime/components/Tween.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class GateController : public bw::Behaviour {
  BW_COMPONENT(GateController)
 public:
  static constexpr float kOpenRoll = -90;  // degrees about the arm's z axis, raised

  bw::Ref<bw::GameObject> barrier1, barrier2;  // the two arms
  float animationDuration = 0.6f;              // seconds of game time for a full swing
  bw::TweenHandle t1, t2;                      // the running arm motions

  void Open();   // what a player entering does
  void Close();  // what a player leaving does

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Validate(std::vector<std::string>& problems) override;
  void OnTriggerEnter(bw::Collider* other) override;
  void OnTriggerExit(bw::Collider* other) override;

 private:
  void Swing(float roll, bw::Ease ease);
};
