// The roadside pump: nozzle and "fill" animation for each new traffic car.
#include "game/offroad/GasStationTrigger.h"

#include "game/career/CareerServices.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Random.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"

using namespace bw;

// Plays a timed pump sequence for each newly arrived traffic car, built from coroutines that start
// one another. Entry shows the nozzle and sets "fill" to 1, and Restore returns it to 0 after a
// second. StopFill later sets -1, then starts Restore again and Resume, which hides the nozzle.
BW_REGISTER_COMPONENT(GasStationTrigger);

void GasStationTrigger::Fields(FieldVisitor& v) { v.Field("current", current); }

void GasStationTrigger::SetFill(int v) {
  if (transform()->childCount() < 2) return;
  if (Animator* a = transform()->GetChild(1)->gameObject()->GetComponent<Animator>()) a->SetInteger("fill", v);
}

void GasStationTrigger::ShowNozzle(bool on) {
  if (transform()->childCount() < 1) return;
  CareerServices::SetShown(transform()->GetChild(0)->gameObject(), on);
}

void GasStationTrigger::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // The car is the tagged object: the collider's own, or the body it belongs to.
  GameObject* car = other->gameObject();
  if (!car->CompareTag("TrafficCar"))
    if (Rigidbody* rb = other->attachedRigidbody(); rb && rb->gameObject()->CompareTag("TrafficCar")) car = rb->gameObject();
  // Further colliders of the same car, or its return before another car comes, do not restart the
  // pump.
  if (!car->CompareTag("TrafficCar") || car == current.get()) return;
  ShowNozzle(true);
  SetFill(1);
  StartCoroutine(Restore());
  StartCoroutine(StopFill());
  current = car;
}

Coroutine GasStationTrigger::Restore() {
  co_await WaitForSeconds(kRestoreSeconds);
  SetFill(0);
}

Coroutine GasStationTrigger::StopFill() {
  // The upper bound is exclusive, hence the + 1: an extra of 4 to 7 gives a wait of 12 to 15 s.
  co_await WaitForSeconds(kFillBase + static_cast<float>(Random::Range(kFillExtraMin, kFillExtraMax + 1)));
  SetFill(-1);
  StartCoroutine(Restore());
  StartCoroutine(Resume());
}

Coroutine GasStationTrigger::Resume() {
  // Counted from the -1, so the nozzle goes one second after "fill" is back at 0.
  co_await WaitForSeconds(kNozzleSeconds);
  ShowNozzle(false);
}
