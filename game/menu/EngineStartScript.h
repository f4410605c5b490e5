// Starts the engine of a showroom bus on its first frame.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace bw {
class CarController;
}

class EngineStartScript : public bw::Behaviour {
  BW_COMPONENT(EngineStartScript)
 public:
  bw::Ref<bw::CarController> Bus;

  void Start() override;
  void Fields(bw::FieldVisitor& v) override;
};
