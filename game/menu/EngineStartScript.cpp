// A showroom bus with its engine running.
#include "game/menu/EngineStartScript.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Starts the engine of the referenced bus once, in Start, and does nothing when the reference
// yields no bus.
BW_REGISTER_COMPONENT(EngineStartScript);

void EngineStartScript::Start() {
  if (CarController* c = Bus.get()) c->StartEngine();
}

void EngineStartScript::Fields(FieldVisitor& v) { v.Field("Bus", Bus); }
