// The career level script's stop sequences: parking at a passenger stop by a scripted
// driver (doors, passengers off and on, next stop), and the automatic refuelling.
#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/LevelManager.h"
#include "game/career/myITSEdit.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/Loading.h"
#include "game/core/myRCCAI.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Image.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

namespace {

// Without a loading screen nothing is shown, but the sequences keep their timing, since their
// waits are separate from this call.
void Flash() {
  if (Loading* l = Services::LoadingScreen()) l->ShortLoad();
}

}  // namespace

VirtualCamera* LevelManager::StopCamera(int index) const {
  BusStop* s = StopAt(index);
  return s ? s->virtualCamera.get() : nullptr;
}

// Clears traffic within kTrafficClearRadius, the edge included. PlaceBehind calls it after the
// teleport, so the circle lies round the bus's new position.
void LevelManager::TurnOffTrafficNear(Vector3 centre) {
  for (myITSEdit* car : FindObjectsOfType<myITSEdit>())
    if (Vector3::Distance(car->transform()->position(), centre) <= kTrafficClearRadius) car->TurnOff();
}

void LevelManager::PlaceBehind(Transform* stop, Vector3 offset, int reachedIndex) {
  CarController* bus = Bus();
  GameplayManager* gm = GameplayManager::instance;
  if (bus && stop) {
    // Turns the offset from the stop's frame into the world's. For an unrotated stop at x 100, z
    // 50, kParkOffset puts the bus at x 96, z 33.
    Vector3 d = stop->rotation() * offset;
    Vector3 s = stop->position();
    // The height is based on the bus, not the stop, whose origin may lie at another level. With
    // the bus at 1.0 and a level stop, it is put down at 1.2.
    Vector3 at{s.x + d.x, bus->transform()->position().y + kLift + d.y, s.z + d.z};
    PlaceBus(at, stop->rotation());
  }
  if (gm && gm->brain) gm->brain->SetEnabled(true);
  if (VirtualCamera* cam = StopCamera(reachedIndex)) {
    // The reached stop's camera takes over from the driving camera.
    CareerServices::SetShown(cam->gameObject(), true);
    if (bus) cam->LookAt(bus->transform());
  } else {
    CareerServices::DataError("LevelManager: stop " + std::to_string(reachedIndex) + " of level " +
                              std::to_string(level) + " has no camera");
  }
  if (bus) TurnOffTrafficNear(bus->transform()->position());
}

// Holds the bus at once, so that it stands still through the two seconds of waiting before ParkBus
// moves it. The index next is that of the stop after this one.
void LevelManager::StopBus(BusStop* other, int next) {
  stopBus = true;
  if (GameplayManager* gm = GameplayManager::instance) CareerServices::SetShown(gm->rccCanvas, false);
  ReleaseReverse();
  StartCoroutine(ParkBus(other, next));
}

void LevelManager::Refill(Transform* other, Animator* gas_boy, int next) { StartCoroutine(Refill_Corot(other, gas_boy, next)); }

Coroutine LevelManager::ParkBus(Ref<BusStop> other, int next) {
  nxt = next;
  co_await WaitForSeconds(1.5);
  Flash();
  co_await WaitForSeconds(0.5);

  BusStop* stop = other.get();
  CarController* bus = Bus();
  GameplayManager* gm = GameplayManager::instance;
  if (!stop || !bus) co_return;
  // Objects may be destroyed while the coroutine is suspended. These references can be tested
  // after each wait, and the conditions below count an empty one as done, so the sequence does not
  // wait for ever.
  Ref<Transform> stopT(stop->transform());
  Ref<CarController> busRef(bus);
  // With next 3 the bus has reached stop 2.
  const int reached = next - 1;

  // Out of the bay to the right, then back in to the left, until square with the stop.
  PlaceBehind(stop->transform(), kParkOffset, reached);
  // The hold has to go first, or Update would go on braking against the scripted inputs.
  stopBus = false;
  if (myRCCAI* ai = aiBus.get()) {
    ai->SetEnabled(true);
    ai->UpdateRCCInputs(0.5f, 0, 1);
  }
  // PlaceBehind gives the bus the stop's rotation, so the yaw starts near 0. This wait for more
  // than 25 degrees must come before the one for less than 0.1, which would otherwise be met at
  // once.
  co_await WaitUntil([busRef, stopT] {
    return !busRef || !stopT || CareerServices::RelativeYaw(busRef->transform(), stopT.get()) > kParkOutYaw;
  });
  if (myRCCAI* ai = aiBus.get()) ai->UpdateRCCInputs(0, 0, -0.7f);
  co_await WaitUntil([busRef, stopT] {
    return !busRef || !stopT || CareerServices::RelativeYaw(busRef->transform(), stopT.get()) < kParkInYaw;
  });
  // The driver's last input is set before it is disabled; the per-frame hold then takes over
  // through stopBus.
  if (myRCCAI* ai = aiBus.get()) {
    ai->UpdateRCCInputs(0, 1, 0);
    ai->SetEnabled(false);
  }
  stopBus = true;

  VirtualCamera* cam = StopCamera(reached);
  // The camera becomes a child of the bus and keeps its world pose. The half turn below then
  // carries it along, and its local position can be mirrored across the bus.
  if (cam && busRef) cam->transform()->SetParent(busRef->transform(), true);
  if (BusStop* s = other.get()) CareerServices::SetShown(s->gameObject(), false);
  Flash();
  co_await WaitForSeconds(0.5);

  myRCCEdit* edit = gm ? gm->myBusEdit.get() : nullptr;
  bool flip = edit && edit->flip;
  // Either the bus turns round or the camera changes sides. In the second case a local x of 3
  // becomes -3, with height and depth kept.
  if (flip && busRef && stopT) {
    Vector3 e = stopT->eulerAngles();
    busRef->transform()->SetRotation(Quaternion::Euler(e.x, e.y + 180, e.z));
  } else if (VirtualCamera* c = StopCamera(reached)) {
    // Mirror the camera across the bus, to the door side.
    Vector3 p = c->transform()->localPosition();
    c->transform()->SetLocalPosition({-p.x, p.y, p.z});
  }
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->openDoor, true);
  // Waits without a time limit until OpenDoor has run.
  co_await WaitUntil([this] { return isopen; });

  if (edit) {
    Ref<myRCCEdit> editRef(edit);
    // The flag is raised before the call, so passengers who are all off at once can still clear it
    // and end the wait. Boarding works the same way and starts after everyone has got off.
    edit->gettingOFF = true;
    edit->RemovePessengers(other.get());
    co_await WaitUntil([editRef] { return !editRef || !editRef->gettingOFF; });
    if (myRCCEdit* e = editRef.get()) {
      e->gettingON = true;
      e->AddPessengers(other.get());
    }
    co_await WaitUntil([editRef] { return !editRef || !editRef->gettingON; });
  }

  // At the terminal the level completes here, with stopBus still set, so the bus stays held. With
  // 4 stops this happens when next is 4.
  if (next >= StopCount()) {
    if (GameplayManager* g = GameplayManager::instance) g->CompleteFun(level);
    co_return;
  }

  Flash();
  co_await WaitForSeconds(0.5);
  // Takes back the half turn, so the bus leaves facing the stop's own direction.
  if (flip && busRef && stopT) busRef->transform()->SetRotation(stopT->rotation());
  if (VirtualCamera* c = StopCamera(reached)) CareerServices::SetShown(c->gameObject(), false);
  ResetBrain();
  ShowDrivingHud();
  if (BusStop* n = StopAt(next)) CareerServices::SetShown(n->gameObject(), true);
  CloseDoor();
  LightStop(next);
  // The hold is released after the camera, HUD, door and next stop are ready, so the player does
  // not drive off during the change.
  stopBus = false;
  SetRunningRate();
}

Coroutine LevelManager::Refill_Corot(Ref<Transform> other, Ref<Animator> gas_boy, int next) {
  nxt = next;
  const int reached = next - 1;
  // The stop is looked for on the object passed in, then by index. It supplies the pump and its
  // resting place, while the bus is still placed by the transform passed in.
  BusStop* stop = other ? other->gameObject()->GetComponent<BusStop>() : nullptr;
  if (!stop) stop = StopAt(reached);
  Ref<BusStop> stopRef(stop);
  if (stop) {
    pumpPos = stop->init;
    pump = stop->pump;
  }
  pumpLerp = true;
  stopBus = true;
  if (GameplayManager* gm = GameplayManager::instance) CareerServices::SetShown(gm->rccCanvas, false);
  ReleaseReverse();
  co_await WaitForSeconds(1.5);
  Flash();
  co_await WaitForSeconds(0.5);

  CarController* bus = Bus();
  if (!bus || !other) co_return;
  Ref<CarController> busRef(bus);

  // Straight in from 17 m behind the pump.
  PlaceBehind(other.get(), kFuelOffset, reached);
  stopBus = false;
  if (myRCCAI* ai = aiBus.get()) {
    ai->SetEnabled(true);
    ai->UpdateRCCInputs(0.5f, 0, 0);
  }
  // The bus starts 17 m back and is stopped once it is under 4 m away, a run of about 13 m. Height
  // counts in this distance.
  co_await WaitUntil([busRef, other] {
    return !busRef || !other || Vector3::Distance(busRef->transform()->position(), other->position()) < kFuelArrive;
  });
  if (myRCCAI* ai = aiBus.get()) {
    ai->UpdateRCCInputs(0, 1, 0);
    ai->SetEnabled(false);
  }
  stopBus = true;
  if (CarController* b = busRef.get()) b->KillEngine();
  // The attendant is detached, keeping his world pose, before the stop is hidden. As a child of it
  // he would disappear too.
  if (Animator* boy = gas_boy.get()) boy->transform()->SetParent(nullptr, true);
  if (other) CareerServices::SetShown(other->gameObject(), false);
  if (Animator* boy = gas_boy.get()) boy->SetInteger("fill", 1);
  co_await WaitForSeconds(1);
  if (Animator* boy = gas_boy.get()) boy->SetInteger("fill", 0);
  co_await WaitForSeconds(1.5);

  // From its resting place the pump goes to the hand, then to the bus's fuelPos, back to the hand
  // and back to rest. Each step is an assignment to pumpPos that Update follows.
  if (BusStop* s = stopRef.get()) pumpPos = s->hand;
  // This overload sets no timer, so the message stays for the 12.5 seconds of waits up to
  // StopAlert.
  StartAlert(kRefillAlert, Color(1, 1, 1, 1));
  co_await WaitForSeconds(3.5);
  if (GameplayManager* gm = GameplayManager::instance; gm && gm->myBusEdit) pumpPos = gm->myBusEdit->fuelPos;
  co_await WaitForSeconds(4);

  if (CarController* b = busRef.get()) b->Refuel();
  if (GameplayManager* gm = GameplayManager::instance) gm->fuelWarn = false;
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance; hud && hud->fuelIcon) hud->fuelIcon->color = Color::white();
  if (Animator* boy = gas_boy.get()) boy->SetInteger("fill", -1);
  co_await WaitForSeconds(1);
  if (Animator* boy = gas_boy.get()) boy->SetInteger("fill", 0);
  co_await WaitForSeconds(0.5);
  if (BusStop* s = stopRef.get()) pumpPos = s->hand;
  co_await WaitForSeconds(3.5);

  // Done before the terminal test, so the pump is sent back to rest whether the level ends here or
  // goes on.
  if (BusStop* s = stopRef.get()) pumpPos = s->init;
  StopAlert();
  if (next >= StopCount()) {
    if (GameplayManager* gm = GameplayManager::instance) gm->CompleteFun(level);
    co_return;
  }
  if (CarController* b = busRef.get()) b->StartEngine();
  Flash();
  co_await WaitForSeconds(0.5);

  if (VirtualCamera* c = StopCamera(reached)) CareerServices::SetShown(c->gameObject(), false);
  ResetBrain();
  ShowDrivingHud();
  if (BusStop* n = StopAt(next)) CareerServices::SetShown(n->gameObject(), true);
  stopBus = false;
  // The half-second wait above gives Update time to put the pump back at init before it stops
  // following.
  pumpLerp = false;
  LightStop(next);
  SetRunningRate();
}
