// The bus's stop entries, and the passengers-off and passengers-on sequences.
#include "game/career/myRCCEdit.h"

#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/career/LevelManager.h"
#include "game/career/Pessenger.h"
#include "game/core/myRCCAI.h"
#include "game/career/myRCCCanvasEdit.h"
#include "runtime/components/Animator.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Turns the bus's trigger contacts into stop entries for LevelManager, and moves passengers
// between seats and stops. OnTriggerEnter filters by tag, and EnterStop counts the stop and passes
// it on. RemovePes and AddPes then run as coroutines that handle one passenger per step and report
// the shared pesCount after each change. Callers wait on gettingOFF and gettingON, so each way out
// of a coroutine has to clear its flag.
BW_REGISTER_COMPONENT(myRCCEdit);

void myRCCEdit::Fields(FieldVisitor& v) {
  v.Field("doorAnim", doorAnim);
  v.Field("swsPath", swsPath);
  v.Field("flip", flip);
  v.Field("fuelPos", fuelPos);
  v.Field("BusParticle", BusParticle);
  v.Field("seats", seats);
  v.Field("pesCount", pesCount);
  v.Field("gettingON", gettingON);
  v.Field("gettingOFF", gettingOFF);
  v.Field("busStopIndex", busStopIndex);
  v.Field("violationCam", violationCam);
  v.Field("wheelParents", wheelParents);
  v.Field("frontWheels", frontWheels);
  v.Field("suspensionForce", suspensionForce);
  v.Field("spawnOffset", spawnOffset);
  v.Field("Body", Body);
  v.Field("bodyOffset", bodyOffset);
  v.Field("driver", driver);
  v.Field("driverHands", driverHands);
  v.Field("staSteer", staSteer);
  v.Field("glow", glow);
}

void myRCCEdit::Operations(OperationVisitor& o) {
  o.Op("RemovePessengers", this, &myRCCEdit::RemovePessengers);
  o.Op("AddPessengers", this, &myRCCEdit::AddPessengers);
}

void myRCCEdit::ReportCount() {
  if (GameplayManager* gm = GameplayManager::instance) gm->UpdatePesCount(pesCount);
}

void myRCCEdit::RemovePessengers(BusStop* n) { StartCoroutine(RemovePes(n)); }
void myRCCEdit::AddPessengers(BusStop* n) { StartCoroutine(AddPes(n)); }

// The stop is held as a Ref and read again after the waits, because it may be destroyed while the
// coroutine is suspended. In that case the loop carries on until the seats run out.
Coroutine myRCCEdit::RemovePes(Ref<BusStop> n) {
  BusStop* stop = n.get();
  if (!stop) {
    gettingOFF = false;
    co_return;
  }
  // Turns the -1 marker into a real number that the loop can count down. With 12 aboard it becomes
  // 12; with nobody aboard it becomes 0 and the next check ends the sequence.
  if (stop->removePessengers == -1) stop->removePessengers = pesCount;  // a terminal: all off
  if (stop->removePessengers == 0) {
    gettingOFF = false;
    co_return;
  }
  for (size_t i = 0; i < seats.size(); ++i) {
    Pessenger* p = seats[i].pessenger.get();
    // Empty seats are skipped without using up a step.
    if (!p) continue;
    // Set before GetOff, so the passenger already has its stop when that call runs.
    p->busStop = n.get();
    p->GetOff();
    co_await WaitForSeconds(kStepSeconds);
    pesCount -= 1;
    ReportCount();
    bool last = false;
    if (BusStop* s = n.get()) {
      // Tested before the decrement: a count of 3 goes to 2, then 1, and the third passenger finds
      // 1 and is the last.
      last = s->removePessengers == 1;
      s->removePessengers -= 1;
    }
    if (last) {
      // Done once the last one has reached the ground and is walking away.
      co_await WaitForSeconds(kStepSeconds);
      Ref<Pessenger> leaver(p);
      co_await WaitUntil([leaver] { return !leaver || leaver->allowAway; });
      seats[i].pessenger = nullptr;
      gettingOFF = false;
      co_return;
    }
    seats[i].pessenger = nullptr;
  }
  // Out of seats before the stop's count ran out.
  gettingOFF = false;
}

Coroutine myRCCEdit::AddPes(Ref<BusStop> n) {
  std::vector<Ref<Pessenger>> list;
  // Works on a copy, so changes to the stop's own list during the waits do not disturb the loop. A
  // missing stop leaves the copy empty, and the flag is cleared straight away.
  if (BusStop* stop = n.get()) list = stop->pessengers;
  for (size_t i = 0; i < list.size(); ++i) {
    Pessenger* p = list[i].get();
    if (!p) continue;
    p->GetOn();
    co_await WaitForSeconds(kStepSeconds);
    pesCount += 1;
    ReportCount();
    // Earlier passengers get only the fixed step. The final entry is also waited for until its
    // geton flag drops or it is destroyed, so gettingON does not clear while that passenger is
    // still boarding.
    if (i + 1 == list.size()) {
      Ref<Pessenger> boarding = list[i];
      co_await WaitUntil([boarding] { return !boarding || !boarding->geton; });
    }
  }
  gettingON = false;
}

void myRCCEdit::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameObject* vol = other->gameObject();
  if (vol->CompareTag("Checkpoint")) {
    myRCCAI* ai = GetComponent<myRCCAI>();
    if (ai && ai->enabled()) {
      // The scripted driver stops at a checkpoint.
      ai->UpdateRCCInputs(0, 1, 0);
      // Returns before EnterStop, so a checkpoint reached under the scripted driver is not
      // counted, its volume stays enabled and LevelManager is not told.
      return;
    }
    if (BusStop* stop = vol->GetComponent<BusStop>()) EnterStop(stop, other);
  } else if (vol->CompareTag("CashCollect")) {
    GameplayHooks::cashCollectEntered.Raise(this, other);
  }
}

void myRCCEdit::EnterStop(BusStop* stop, Collider* volume) {
  // A bus with several colliders reports one entry per collider: the first one counts.
  if (!volume->enabled()) return;
  // Nothing in this class sets the rate back, nor shows the map renderer and dashboard hidden
  // below again.
  if (CarController* car = GetComponent<CarController>()) car->fuelConsumptionRate = 0;
  volume->SetEnabled(false);
  // Raised before LevelManager is called, so counting from 0 the first stop is passed on as 1.
  busStopIndex += 1;
  if (MinimapMarker* m = stop->gameObject()->GetComponentInChildren<MinimapMarker>(true)) m->SetEnabled(true);
  if (GameplayManager* gm = GameplayManager::instance) CareerServices::SetShown(gm->mmRenderer, false);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, false);
  LevelManager* lm = LevelManager::instance;
  // Without a LevelManager the stop is still counted and its volume stays disabled, but no stop
  // sequence is requested.
  if (!lm) return;
  if (stop->gasStation) {
    Transform* t = stop->transform();
    // The attendant is looked for on the station's first child only. The count check guards
    // GetChild(0), and Refill gets null when there is no child or no Animator on it.
    Animator* attendant = t->childCount() > 0 ? t->GetChild(0)->gameObject()->GetComponent<Animator>() : nullptr;
    lm->Refill(t, attendant, busStopIndex);
  } else {
    lm->StopBus(stop, busStopIndex);
  }
}
