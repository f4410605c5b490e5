// SpinPin: the flexible pin at the top of the prize wheel. It ticks when a peg of the
// wheel (or the wheel's rim while it turns fast) starts touching it, is bent aside
// while touched, and springs back upright afterwards.
//
// There is no 2D physics in the runtime: the wheel works out the contacts from its
// angle and the peg angles, and reports them through OnContactBegin/OnContactEnd.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

class SpinPin : public bw::Behaviour {
  BW_COMPONENT(SpinPin)
 public:
  bw::Vector3 pinPos;      // its position when it woke
  bool colliding = false;
  float contactTilt = 20;  // degrees the touching peg bends it aside

  void OnContactBegin();
  void OnContactEnd();

  void Awake() override;
  void Update() override;
  void Fields(bw::FieldVisitor& v) override;
};
