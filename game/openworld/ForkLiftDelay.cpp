// The fork-lift's wait at the loading bay.
#include "game/openworld/ForkLiftDelay.h"

#include "runtime/components/PathMover.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"

using namespace bw;

BW_REGISTER_COMPONENT(ForkLiftDelay);

void ForkLiftDelay::Fields(FieldVisitor& v) { v.Field("pathMover", pathMover); }

void ForkLiftDelay::Operations(OperationVisitor& o) {
  o.Op("DelayAtWaypoint", this, &ForkLiftDelay::DelayAtWaypoint);
}

void ForkLiftDelay::Awake() {
  // A mover that is already set takes precedence over the one on this object. With neither,
  // DelayAtWaypoint does nothing.
  if (!pathMover) pathMover = GetComponent<PathMover>();
}

void ForkLiftDelay::DelayAtWaypoint(int index) {
  // The pause applies at each visit to the waypoint, not just the first.
  if (index == kDelayWaypoint && pathMover) pathMover->Pause(kDelaySeconds);
}
