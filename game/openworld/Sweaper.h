// Sweaper: the street sweeper. Its path's waypoint events call Pause(): the sweeper stops
// with its brushes still ("walk" false) and drives on 6 s of game time later.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class Animator;
class PathMover;
}

class Sweaper : public bw::Behaviour {
  BW_COMPONENT(Sweaper)
 public:
  static constexpr float kPauseSeconds = 6;

  bw::Ref<bw::PathMover> pathMover;  // its own when not set
  bw::Ref<bw::Animator> animator;    // its own when not set; boolean "walk"

  void Pause();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;

 private:
  bw::Coroutine ResumeLater();
};
