// Passenger walks: on along the bus's door path to the first free seat, off along it
// backwards from the seat, then away along the stop's path.
#include "game/career/Pessenger.h"

#include <vector>

#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/career/myRCCEdit.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/components/Animator.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/components/PathMover.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/Collider.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Drives a passenger through walks that all end in afterMove, which uses geton to tell a boarding
// walk from a leaving one. GetOn follows the bus path and ends in a seat; GetOff follows it in
// reverse and chains into MoveAway. The bus is looked up again at each step, and a walk whose
// mover or path is missing is not started. The link to the mover's movementEnd exists only while
// the component is enabled.
BW_REGISTER_COMPONENT(Pessenger);

namespace {

// The bus of whichever gameplay controller is present (career, else offroad).
myRCCEdit* PlayerBusEdit() {
  // A career controller without a bus edit does not end the search: the offroad bus is tried next.
  if (GameplayManager* gm = GameplayManager::instance; gm && gm->myBusEdit) return gm->myBusEdit.get();
  CarController* bus = GameplayHooks::offroadBus.get();
  return bus ? bus->GetComponent<myRCCEdit>() : nullptr;
}

}  // namespace

void Pessenger::Fields(FieldVisitor& v) {
  v.Field("spline", spline);
  v.Field("animator", animator);
  v.Field("geton", geton);
  v.Field("allowAway", allowAway);
  v.Field("busStop", busStop);
}

void Pessenger::Operations(OperationVisitor& o) {
  o.Op("GetOn", this, &Pessenger::GetOn);
  o.Op("GetOff", this, &Pessenger::GetOff);
  o.Op("MoveAway", this, &Pessenger::MoveAway);
}

void Pessenger::Awake() {
  // References already set are kept; only empty ones are filled from this object. OnEnable
  // subscribes through spline, so it has to be resolved by then.
  if (!spline) spline = GetComponent<PathMover>();
  if (!animator) animator = GetComponent<Animator>();
}

void Pessenger::OnEnable() {
  if (PathMover* m = spline.get()) {
    Ref<Pessenger> self(this);
    // The id is kept so that OnDisable can drop exactly this subscription. Without that, disabling
    // and enabling again would leave two, and afterMove would run twice per walk. Zero means not
    // subscribed.
    endSubscription_ = m->movementEnd.Subscribe([self] {
      if (Pessenger* p = self.get()) p->afterMove();
    });
  }
}

void Pessenger::OnDisable() {
  if (PathMover* m = spline.get(); m && endSubscription_) m->movementEnd.Unsubscribe(endSubscription_);
  endSubscription_ = 0;
}

void Pessenger::SetState(int state) {
  if (Animator* a = animator.get()) a->SetInteger("state", state);
}

void Pessenger::GetOn() {
  // Decides what afterMove does when this walk ends: take a seat rather than walk away.
  geton = true;
  PathMover* m = spline.get();
  myRCCEdit* bus = PlayerBusEdit();
  SetState(kWalk);
  if (!m || !bus || !bus->swsPath) return;
  m->SetPath(bus->swsPath.get());
  m->moveToPath = true;  // first to the door, then along the path
  m->startPoint = 0;
  m->StartMove();
}

void Pessenger::GetOff() {
  PathMover* m = spline.get();
  SetState(kWalk);
  if (!m) return;
  // The bus path backwards, from its seat end, without walking to it first.
  std::vector<Vector3> back;
  if (myRCCEdit* bus = PlayerBusEdit(); bus && bus->swsPath) {
    Transform* t = bus->swsPath->transform();
    // The path's child transforms are its points, so four of them are walked as 3, 2, 1, 0.
    // Positions are read once here, so the walk uses where the bus stands now.
    for (int i = t->childCount() - 1; i >= 0; --i) back.push_back(t->GetChild(i)->position());
  } else {
    // With no bus path, the mover's own current waypoints are reversed instead.
    back.assign(m->waypoints().rbegin(), m->waypoints().rend());
  }
  if (back.empty()) return;
  m->SetPath(back);
  m->moveToPath = false;
  m->startPoint = 0;
  m->StartMove();
}

void Pessenger::MoveAway() {
  // The away walk also ends in afterMove, which calls MoveAway again; this guard stops the
  // passenger from starting the same path over and over. None of the methods clears allowAway, so
  // the walk happens once.
  if (allowAway) return;
  allowAway = true;
  PathMover* m = spline.get();
  BusStop* stop = busStop.get();
  if (!m || !stop || !stop->moveAwayPath) return;
  m->SetPath(stop->moveAwayPath.get());
  m->moveToPath = true;
  m->startPoint = 0;
  m->StartMove();
}

void Pessenger::afterMove() {
  if (geton) {
    SetState(kSit);
    if (myRCCEdit* bus = PlayerBusEdit()) {
      for (SitPoints& seat : bus->seats) {
        // Seats are tried in list order, skipping those taken or without a point: with seats 0 and
        // 1 occupied, the passenger gets seat 2.
        if (seat.pessenger || !seat.point) continue;
        seat.pessenger = this;
        transform()->SetParent(seat.point.get(), false);
        // Zero offset and rotation relative to the seat put the figure exactly on it, and as the
        // seat's child it then travels with the bus.
        transform()->SetLocalPosition(Vector3::zero());
        transform()->SetLocalRotation(Quaternion::identity());
        break;
      }
    }
    // No free seat: the passenger stays where its walk ended.
  } else {
    MoveAway();
    // Detached from any parent, so that a passenger who was seated no longer moves with the bus.
    transform()->SetParent(nullptr, true);
  }
  // Cleared after both outcomes, so the next walk of a seated passenger is treated as getting off.
  geton = false;
}

void Pessenger::OnTriggerEnter(Collider* other) {
  if (!CareerServices::IsPlayer(other)) return;
  // The boarding effect is for passengers getting on; the bus sound at the end plays for any
  // passenger touching the bus.
  if (geton) {
    if (myRCCEdit* bus = PlayerBusEdit(); bus && bus->BusParticle) {
      GameObject* fx = bus->BusParticle.get();
      if (ParticleSystem* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
      if (AudioSource* a = fx->GetComponent<AudioSource>()) a->Play();
      // The child's sound follows 2 s later.
      Ref<GameObject> fxRef(fx);
      // The delayed call is queued on the bus, not on this passenger, and captures only the
      // effect.
      bus->Invoke(
          [fxRef] {
            // The effect may have been destroyed during the delay.
            GameObject* g = fxRef.get();
            if (!g) return;
            for (Transform* ch : g->transform()->children())
              if (AudioSource* a = ch->gameObject()->GetComponent<AudioSource>()) {
                // Only the first child that has an AudioSource is played.
                a->Play();
                break;
              }
          },
          kParticleSoundDelay);
    }
  }
  if (SoundManager* s = Services::Sound()) s->PlayBusSound();
}
