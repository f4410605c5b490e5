// LookAt: turns to face its target each frame.
#include "game/ambient/LookAt.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Points its object at the target's position; if none is set, Start looks up the active player
// vehicle once, and without a target Update does nothing.
BW_REGISTER_COMPONENT(LookAt);

void LookAt::Fields(FieldVisitor& v) { v.Field("target", target); }

void LookAt::Start() {
  if (!target)
    if (CarController* car = CarController::activePlayerVehicle()) target = car->transform();
}

void LookAt::Update() {
  if (target) transform()->LookAt(target->position());
}
