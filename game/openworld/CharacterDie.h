// CharacterDie: on each pedestrian of the open world. Hit by the player's bus faster
// than kHitSpeed it goes limp: a ragdoll from `myDeadbody` is thrown away from the bus
// and slightly up, harder the faster the bus; the pedestrian does not come back and the
// ragdoll goes after kRagdollSeconds. Slower hits change nothing.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace bw {
class RagdollTemplate;
}

class CharacterDie : public bw::Behaviour {
  BW_COMPONENT(CharacterDie)
 public:
  static constexpr float kHitSpeed = 20;         // km/h (the bus controller's speed unit)
  static constexpr float kThrowPerSpeed = 2;     // N·s per body per km/h
  static constexpr float kThrowUp = 0.5f;        // share of the throw that goes up
  static constexpr float kRagdollSeconds = 5;    // game seconds the ragdoll lies

  bw::Ref<bw::RagdollTemplate> myDeadbody;
  bool gender = false;  // passed to the impact sound

  void Fields(bw::FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void OnCollisionEnter(const bw::Collision& c) override;
};
