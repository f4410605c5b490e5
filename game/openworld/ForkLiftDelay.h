// ForkLiftDelay: the fork-lift's stop. Its path mover calls DelayAtWaypoint at each
// waypoint; at waypoint 1 (the loading bay) it waits 3 s of game time, elsewhere it
// drives straight on.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class PathMover;
}

class ForkLiftDelay : public bw::Behaviour {
  BW_COMPONENT(ForkLiftDelay)
 public:
  static constexpr int kDelayWaypoint = 1;
  static constexpr float kDelaySeconds = 3;

  bw::Ref<bw::PathMover> pathMover;  // its own when not set

  void DelayAtWaypoint(int index);

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
};
