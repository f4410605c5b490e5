// cs_doc: a doctor carrying a stretcher. The animator's limb-target pass puts the
// doctor's hands on the stretcher's grips; every frame the stretcher is kept ahead of
// the doctor and level.
#pragma once

#include "runtime/components/Animator.h"
#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class cs_doc : public bw::Behaviour {
  BW_COMPONENT(cs_doc)
 public:
  // Metres ahead of the carrier (along its forward z) that the stretcher rides.
  static constexpr float kCarryAhead = 2.1f;

  bw::Ref<bw::Animator> animator;     // the carrier's animator (the one on this object when not set)
  bw::Ref<bw::Transform> streacher;   // the carried stretcher
  bw::Ref<bw::Transform> right, left; // hand targets: the stretcher's grips

  // The limb-target step: both hands on their grips at full weight.
  void OnAnimatorIK(int layer);

  void Fields(bw::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bw::Ref<bw::Animator> listening_;
  int subscription_ = 0;
};
