// BusCashTrigger: a decorative volume that plays its particle effect when the bus passes.
#pragma once

#include "runtime/core/Component.h"

class BusCashTrigger : public bw::Behaviour {
  BW_COMPONENT(BusCashTrigger)
 public:
  void OnTriggerEnter(bw::Collider* other) override;
};
