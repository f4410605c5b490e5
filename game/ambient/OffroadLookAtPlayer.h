// OffroadLookAtPlayer: a sign or an animal that turns smoothly to face the player's bus.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

class OffroadLookAtPlayer : public bw::Behaviour {
  BW_COMPONENT(OffroadLookAtPlayer)
 public:
  // How fast it turns: the share of the remaining turn taken per second of game time.
  static constexpr float kTurnRate = 5;

  bw::Ref<bw::Transform> player;   // the target; the scene's player bus when not set
  bw::Quaternion lookRotation;     // the last wanted rotation

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
