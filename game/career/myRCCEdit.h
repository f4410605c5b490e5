// myRCCEdit: the bus's own half of the stop logic. It notices the stops and cash
// pick-ups the bus enters, counts the stops, owns the seats and door, and runs the two
// passenger sequences the level scripts wait on (off, then on).
#pragma once

#include <vector>

#include "game/career/SitPoints.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class Animator;
class VirtualCamera;
class WheelCollider;
}  // namespace bw
class BusStop;

class myRCCEdit : public bw::Behaviour {
  BW_COMPONENT(myRCCEdit)
 public:
  // Game seconds each passenger takes to step off or on.
  static constexpr float kStepSeconds = 2;

  bw::Ref<bw::Animator> doorAnim;      // boolean "open"
  bw::Ref<bw::GameObject> swsPath;     // door-to-seats path container
  bool flip = false;                   // the bus is turned about at each stop
  bw::Ref<bw::Transform> fuelPos;      // the filler: where the pump nozzle goes
  bw::Ref<bw::GameObject> BusParticle; // boarding effect with its audio sources
  std::vector<SitPoints> seats;        // filled front to back in this order
  int pesCount = 0;
  bool gettingON = false;
  bool gettingOFF = false;
  int busStopIndex = 0;                // stops entered so far
  bw::Ref<bw::VirtualCamera> violationCam;
  std::vector<bw::Ref<bw::Transform>> wheelParents;  // rim holders (customisation)
  std::vector<bw::Ref<bw::WheelCollider>> frontWheels;  // garage showroom
  float suspensionForce = 0;
  float spawnOffset = 0;
  // Scene-wired; not consulted by the level logic.
  bw::Ref<bw::GameObject> Body;
  float bodyOffset = 0;
  bw::Ref<bw::GameObject> driver;
  bw::Ref<bw::GameObject> driverHands;
  bw::Ref<bw::GameObject> staSteer;
  bw::Ref<bw::GameObject> glow;

  // Caller sets gettingOFF first and waits until it is false again.
  void RemovePessengers(BusStop* n);
  // Caller sets gettingON first and waits until it is false again.
  void AddPessengers(BusStop* n);
  bw::Coroutine RemovePes(bw::Ref<BusStop> n);
  bw::Coroutine AddPes(bw::Ref<BusStop> n);

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void OnTriggerEnter(bw::Collider* other) override;

 private:
  void ReportCount();
  void EnterStop(BusStop* stop, bw::Collider* volume);
};
