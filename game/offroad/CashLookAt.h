// CashLookAt: a cash pick-up's picture that turns smoothly to face the main camera.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class CashLookAt : public bw::Behaviour {
  BW_COMPONENT(CashLookAt)
 public:
  float rotationSpeed = 5;  // share of the turn per second of game time

  void Fields(bw::FieldVisitor& v) override;
  void FixedUpdate() override;
};
