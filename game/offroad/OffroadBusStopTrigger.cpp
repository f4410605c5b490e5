// An offroad stop's volume: reports a bus's arrival to the level script.
#include "game/offroad/OffroadBusStopTrigger.h"

#include "game/career/BusStop.h"
#include "game/offroad/OffroadLevelManager.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

BW_REGISTER_COMPONENT(OffroadBusStopTrigger);

void OffroadBusStopTrigger::Fields(FieldVisitor& v) {
  v.Field("stopIndex", stopIndex);
  v.Field("busStop", busStop);
}

void OffroadBusStopTrigger::Awake() {
  busStop = GetComponent<BusStop>();
  if (Collider* c = GetComponent<Collider>()) c->isTrigger = true;
}

void OffroadBusStopTrigger::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // The bus's colliders may sit on child objects of the body that carries the controller.
  bool vehicle = other->gameObject()->GetComponent<CarController>() != nullptr;
  if (!vehicle)
    if (Rigidbody* rb = other->attachedRigidbody()) vehicle = rb->gameObject()->GetComponent<CarController>() != nullptr;
  OffroadLevelManager* lm = OffroadLevelManager::instance;
  if (!vehicle || !lm || lm->stopBus) return;
  lm->OnBusArrived(busStop.get(), stopIndex);
}
