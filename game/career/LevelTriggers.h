// LevelTriggers: a one-shot volume along a career route: a spoken driving hint with
// its HUD arrow, or a level's scripted act. It switches itself off when the bus leaves.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class LevelTriggers : public bw::Behaviour {
  BW_COMPONENT(LevelTriggers)
 public:
  enum class TriggerType { leftTurn = 0, rightTurn = 1, aboutToReach = 2, welcome = 3, customScene = 4 };

  TriggerType triggerType = TriggerType::leftTurn;
  bw::Ref<bw::GameObject> objectToOff;  // may be absent
  std::vector<bw::Ref<bw::GameObject>> actObjects;  // customScene only

  void Fields(bw::FieldVisitor& v) override;
  void OnTriggerEnter(bw::Collider* other) override;
  void OnTriggerExit(bw::Collider* other) override;

 private:
  bool inside_ = false;  // the bus is in the volume (several colliders report one entry)
};
