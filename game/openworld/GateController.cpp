// The barrier gate's arm swings.
#include "game/openworld/GateController.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/Collider.h"

using namespace bw;

BW_REGISTER_COMPONENT(GateController);

void GateController::Fields(FieldVisitor& v) {
  v.Field("barrier1", barrier1);
  v.Field("barrier2", barrier2);
  v.Field("animationDuration", animationDuration);
}

void GateController::Operations(OperationVisitor& o) {
  o.Op("Open", this, &GateController::Open);
  o.Op("Close", this, &GateController::Close);
}

void GateController::Validate(std::vector<std::string>& problems) {
  if (!barrier1 || !barrier2) problems.push_back("GateController " + name() + ": both barrier arms must be set");
  // Zero is accepted as a duration; a missing arm is reported above, but Swing still moves the
  // other one.
  if (animationDuration < 0) problems.push_back("GateController " + name() + ": animationDuration is negative");
}

void GateController::OnTriggerEnter(Collider* other) {
  if (other && other->CompareTag("Player")) Open();
}

void GateController::OnTriggerExit(Collider* other) {
  if (other && other->CompareTag("Player")) Close();
}

// Raising starts fast and slows towards the top, while lowering starts slowly and gathers speed.
void GateController::Open() { Swing(kOpenRoll, Ease::OutCubic); }

void GateController::Close() { Swing(0, Ease::InCubic); }

void GateController::Swing(float roll, Ease ease) {
  // Both old motions stop before new ones start, otherwise two tweens would write to the same arm.
  // The handles are then emptied, so an arm that is not set keeps no stale one. A swing takes the
  // full duration however far it has to go: from -45 back to 0 lasts as long as from -90.
  Tween::Kill(t1);
  Tween::Kill(t2);
  t1 = t2 = {};
  Tween::Options o;
  o.ease = ease;
  // Each swing starts from the arm's pose when it first steps, which is where the
  // stopped swing left it.
  if (barrier1) t1 = Tween::RotateLocal(barrier1->transform(), {0, 0, roll}, animationDuration, o);
  if (barrier2) t2 = Tween::RotateLocal(barrier2->transform(), {0, 0, roll}, animationDuration, o);
}
