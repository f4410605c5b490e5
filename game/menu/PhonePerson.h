// PhonePerson: one passer-by of the phone booth. It follows its path and acts at the
// booth's waypoints: opens the door and steps in, makes the call, leaves.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace bw {
class Animator;
class PathMover;
}  // namespace bw

class PhonePerson : public bw::Behaviour {
  BW_COMPONENT(PhonePerson)
 public:
  // Animator "state" values.
  static constexpr int kWalk = 0, kStand = 1, kOpenDoor = 2;
  // Waypoints of the path where it acts.
  static constexpr int kDoorPoint = 2, kBoothPoint = 3, kOutPoint = 4;
  static constexpr float kDoorPause = 1, kDoorStand = 4, kCallPause = 4, kWalkOn = 4;  // game seconds

  bw::Ref<bw::PathMover> sms;
  bw::Ref<bw::Animator> ama;

  void OnWaypoint(int index);
  void OnPathEnd();

  void Awake() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;

 private:
  void State(int s);
  int waypointSub_ = 0, endSub_ = 0;
  bw::Ref<bw::PathMover> subscribed_;
};
