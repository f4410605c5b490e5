// A passer-by's acts at the phone booth.
#include "game/menu/PhonePerson.h"

#include "game/menu/PhoneLine.h"
#include "runtime/components/Animator.h"
#include "runtime/components/PathMover.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"

using namespace bw;

// Turns the events of a PathMover into the passer-by's acts at the booth. Awake subscribes to
// them; OnWaypoint then pauses the mover, switches the animation and moves the door through
// PhoneLine::instance, leaving later steps to Invoke. OnPathEnd puts the walker back in the idle
// list and hides it until PhoneLine sends it out again.
BW_REGISTER_COMPONENT(PhonePerson);

void PhonePerson::Awake() {
  if (!sms) sms = GetComponent<PathMover>();
  if (!ama) ama = gameObject()->GetComponentInChildren<Animator>(true);
  if (PathMover* m = sms.get()) {
    // The subscription ids belong to this mover, so it is remembered apart from `sms`, which is
    // public and could be changed before OnDestroy.
    subscribed_ = m;
    Ref<PhonePerson> self(this);
    waypointSub_ = m->waypointReached.Subscribe([self](int i) {
      if (PhonePerson* p = self.get()) p->OnWaypoint(i);
    });
    endSub_ = m->movementEnd.Subscribe([self] {
      if (PhonePerson* p = self.get()) p->OnPathEnd();
    });
  }
}

void PhonePerson::OnDestroy() {
  if (PathMover* m = subscribed_.get()) {
    m->waypointReached.Unsubscribe(waypointSub_);
    m->movementEnd.Unsubscribe(endSub_);
  }
}

void PhonePerson::Fields(FieldVisitor& v) {
  v.Field("sms", sms);
  v.Field("ama", ama);
}

void PhonePerson::State(int s) {
  if (Animator* a = ama.get()) a->SetInteger("state", s);
}

void PhonePerson::OnWaypoint(int index) {
  PhoneLine* line = PhoneLine::instance;
  PathMover* mover = sms.get();
  switch (index) {
    case kDoorPoint:
      if (mover) mover->Pause(kDoorPause);
      State(kOpenDoor);
      if (line) line->SetDoor(true);
      // This delay runs on after the 1-second pause ends. The booth's switch to walking comes 4
      // seconds after a later waypoint, so this kStand can't override it.
      Invoke([this] { State(kStand); }, kDoorStand);
      break;
    case kBoothPoint:
      if (line) line->SetDoor(false);
      if (mover) mover->Pause(kCallPause);
      State(kStand);
      // kWalkOn equals kCallPause, so the walk animation and the opening door coincide with the
      // mover setting off again. Change the two together.
      Invoke([this] {
        State(kWalk);
        // Looked up again because the PhoneLine may have gone during the delay.
        if (PhoneLine::instance) PhoneLine::instance->SetDoor(true);
      }, kWalkOn);
      break;
    case kOutPoint:
      if (line) line->SetDoor(false);
      break;
    default: break;
  }
}

void PhonePerson::OnPathEnd() {
  if (PhoneLine::instance) PhoneLine::instance->ReturnIdle(sms.get());
  gameObject()->SetActive(false);
}
