// The offroad stop sequence: park the bus in the bay by a scripted manoeuvre, wait for
// the door, let passengers leave and board by the stop's type, then light the next
// stop or complete the level.
#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/myITSEdit.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/Loading.h"
#include "game/core/myRCCAI.h"
#include "game/offroad/OffroadAlertManager.h"
#include "game/offroad/OffroadDoorController.h"
#include "game/offroad/OffroadGameManager.h"
#include "game/offroad/OffroadLevelManager.h"
#include "game/services/Services.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/core/Engine.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

void OffroadLevelManager::Flash() {
  if (Loading* l = Services::LoadingScreen()) l->ShortLoad();
}

void OffroadLevelManager::PlaceBehind(BusStop* stop) {
  CarController* bus = Bus();
  OffroadGameManager* gm = OffroadGameManager::instance;
  if (bus && stop) {
    Transform* t = stop->transform();
    // The offset is turned into the stop's frame. At yaw 0 it stays (-4, 0, -17); at yaw 90 it
    // becomes (-17, 0, 4), still four metres to the left of the stop and seventeen behind it.
    Vector3 d = t->rotation() * kParkOffset;
    // The stop's world position: the level data keeps its stops under a route root at
    // the origin, where it equals the position relative to the parent.
    Vector3 s = t->position();
    Vector3 at{s.x + d.x, bus->transform()->position().y + kLift + d.y, s.z + d.z};
    bus->ResetVehicle(at, t->rotation());
    if (gm && gm->rccCam) gm->rccCam->Snap();
  }
  if (gm && gm->brain) gm->brain->SetEnabled(true);
  if (VirtualCamera* cam = stop ? stop->virtualCamera.get() : nullptr) {
    CareerServices::SetShown(cam->gameObject(), true);
    if (bus) cam->LookAt(bus->transform());
  }
  // Runs after the bus has been moved, so the 100 metres are measured from its parking place and
  // not from where it arrived.
  if (bus)
    for (myITSEdit* car : FindObjectsOfType<myITSEdit>())
      if (Vector3::Distance(car->transform()->position(), bus->transform()->position()) <= kTrafficClearRadius)
        car->TurnOff();
}

// The waits suspend this coroutine for many frames, and scene objects may be destroyed meanwhile.
// The stop, the bus and the game manager are therefore held in Refs and tested again later. Each
// way out clears servicing_, which would otherwise stay set after the service has ended.
Coroutine OffroadLevelManager::OffroadParkAndService(Ref<BusStop> stopObj, int idx) {
  co_await WaitForSeconds(1.5);
  Flash();
  co_await WaitForSeconds(0.5);

  BusStop* stop = stopObj.get();
  CarController* bus = Bus();
  OffroadGameManager* gm = OffroadGameManager::instance;
  if (!stop || !bus || !gm) {
    servicing_ = false;
    co_return;
  }
  Ref<Transform> stopT(stop->transform());
  Ref<CarController> busRef(bus);
  Ref<OffroadGameManager> gmRef(gm);
  myRCCAI* ai = gm->myBusAI.get();

  // Out of the bay to the right, then back in to the left, until square with the stop.
  PlaceBehind(stop);
  stopBus = false;
  if (ai) {
    ai->SetEnabled(true);
    ai->UpdateRCCInputs(0.5f, 0, 1);
  }
  // ResetVehicle was given the stop's rotation, so the relative yaw starts near 0 and already
  // passes the test for being square. Waiting first for more than 25 degrees is what gives the
  // second wait its meaning. A lost bus or stop ends either wait.
  co_await WaitUntil([busRef, stopT] {
    return !busRef || !stopT || CareerServices::RelativeYaw(busRef->transform(), stopT.get()) > kParkOutYaw;
  });
  if (ai) ai->UpdateRCCInputs(0, 0, -0.7f);
  co_await WaitUntil([busRef, stopT] {
    return !busRef || !stopT || CareerServices::RelativeYaw(busRef->transform(), stopT.get()) < kParkInYaw;
  });
  if (ai) {
    ai->UpdateRCCInputs(0, 1, 0);
    ai->SetEnabled(false);
  }
  stopBus = true;
  if (!busRef || !stopObj || !gmRef) {
    servicing_ = false;
    co_return;
  }
  VirtualCamera* cam = stopObj->virtualCamera.get();
  // The camera keeps its world pose but now belongs to the bus, so a later turn of the bus carries
  // it along. This comes before the stop is hidden, which would also hide a camera parented under
  // it.
  if (cam) cam->transform()->SetParent(busRef->transform(), true);
  CareerServices::SetShown(stopObj->gameObject(), false);
  Flash();
  co_await WaitForSeconds(0.5);

  myRCCEdit* edit = gmRef ? gmRef->myBusEdit.get() : nullptr;
  bool flip = edit && edit->flip;
  if (flip && busRef && stopT) {
    Vector3 e = stopT->eulerAngles();
    busRef->transform()->SetRotation(Quaternion::Euler(e.x, e.y + 180, e.z));
  } else if (VirtualCamera* c = stopObj ? stopObj->virtualCamera.get() : nullptr) {
    // Mirror the camera across the bus, to the door side.
    Vector3 p = c->transform()->localPosition();
    c->transform()->SetLocalPosition({-p.x, p.y, p.z});
  }
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->openDoor, true);
  co_await WaitUntil([] { return !OffroadDoorController::instance || OffroadDoorController::instance->IsDoorOpen; });

  // A copy, so that a change to busStops during the waits below does not affect this service; an
  // index out of range gives a default entry.
  const OffroadBusStop entry = idx >= 0 && idx < StopCount() ? busStops[static_cast<size_t>(idx)] : OffroadBusStop{};
  Ref<myRCCEdit> editRef(edit);
  // The HUD count follows who really left and boarded (the bus's own seat count), so a
  // drop-off stop, where nobody waits, still empties it.
  auto seated = [editRef] { return editRef ? editRef->pesCount : 0; };
  if (entry.Leaves()) {
    int before = seated();
    if (myRCCEdit* e = editRef.get()) {
      // The flag goes up before the call because the wait below ends when it comes down. Raised
      // afterwards, it could overwrite a lowering done within the call.
      e->gettingOFF = true;
      e->RemovePessengers(stopObj.get());
      co_await WaitUntil([editRef] { return !editRef || !editRef->gettingOFF; });
    }
    // With 12 seated before and 5 after, 7 have left and the count drops by 7. The inner max
    // ignores a rise in seats; the outer one keeps the count from going below zero.
    passengersOnBus = std::max(0, passengersOnBus - std::max(0, before - seated()));
    if (OffroadGameManager* g = gmRef.get()) g->UpdatePassengerUI(passengersOnBus);
    if (OffroadAlertManager* a = OffroadAlertManager::instance) a->ShowAlert(kDroppedOff, kDroppedOffColor);
  }
  // Not an else: a stop for which both tests hold is served twice, and leaving comes first so that
  // seats are free before anyone boards.
  if (entry.Boards()) {
    int before = seated();
    if (myRCCEdit* e = editRef.get()) {
      e->gettingON = true;
      e->AddPessengers(stopObj.get());
      co_await WaitUntil([editRef] { return !editRef || !editRef->gettingON; });
    }
    passengersOnBus += std::max(0, seated() - before);
    if (OffroadGameManager* g = gmRef.get()) g->UpdatePassengerUI(passengersOnBus);
    if (OffroadAlertManager* a = OffroadAlertManager::instance) a->ShowAlert(kPickedUp, kPickedUpColor);
  }
  co_await WaitForSeconds(1.5);

  if (OffroadAlertManager* a = OffroadAlertManager::instance) a->StopAlert();
  int next = idx + 1;
  // At the last stop, say index 4 of 5, next is 5 and the level completes with the bus still held.
  if (next >= StopCount()) {
    if (OffroadGameManager* g = gmRef.get()) g->ShowComplete();
    servicing_ = false;
    co_return;
  }

  Flash();
  co_await WaitForSeconds(0.5);
  if (flip && busRef && stopT) busRef->transform()->SetRotation(stopT->rotation());
  if (stopObj && stopObj->virtualCamera) CareerServices::SetShown(stopObj->virtualCamera->gameObject(), false);
  OffroadGameManager* g = gmRef.get();
  if (g && g->brain) {
    g->brain->SetEnabled(false);
    g->brain->ResetLocalPose();
  }
  if (g) CareerServices::SetShown(g->rccCanvas, true);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, true);
  // Closed before the next stop is lit, as a door still open would let that stop's wait for the
  // door pass at once.
  if (OffroadDoorController* d = OffroadDoorController::instance) d->CloseDoor();
  ActivateStop(next);
  servicing_ = false;
  stopBus = false;
  if (CarController* b = busRef.get()) b->fuelConsumptionRate = 1;
}
