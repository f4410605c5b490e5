// Pessenger: a passenger figure that walks from its stop along the bus's door path to a
// seat, and back out and away along its stop's path when it gets off.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class Animator;
class PathMover;
}  // namespace bw
class BusStop;

class Pessenger : public bw::Behaviour {
  BW_COMPONENT(Pessenger)
 public:
  // Animator integer "state".
  static constexpr int kWalk = 1;
  static constexpr int kSit = 2;
  // Seconds after boarding until the second sound of the boarding effect.
  static constexpr float kParticleSoundDelay = 2;

  bw::Ref<bw::PathMover> spline;
  bw::Ref<bw::Animator> animator;
  // True while boarding.
  bool geton = false;
  // True once the passenger has started walking away from the bus.
  bool allowAway = false;
  // The stop where the passenger gets off (set when leaving).
  bw::Ref<BusStop> busStop;

  void GetOn();
  void GetOff();
  void MoveAway();
  // End of any walk.
  void afterMove();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(bw::Collider* other) override;

 private:
  void SetState(int state);
  int endSubscription_ = 0;
};
