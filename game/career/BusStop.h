// BusStop: one stop of a career level, a passenger stop or a fuel stop. The object
// carries the stop's entry volume (tagged "Checkpoint"); the level script fills its
// waiting passengers at level start.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class BoxCollider;
class VirtualCamera;
}  // namespace bw
class Pessenger;

class BusStop : public bw::Behaviour {
  BW_COMPONENT(BusStop)
 public:
  // A fuel stop (refuelling sequence) instead of a passenger stop.
  bool gasStation = false;
  // The stop's entry volume.
  bw::Ref<bw::BoxCollider> trigger;
  // Passengers waiting here; filled by the level script, empty in scene data.
  std::vector<bw::Ref<Pessenger>> pessengers;
  // Standing spots of the waiting passengers, one per passenger.
  std::vector<bw::Ref<bw::Transform>> points;
  // How many leave the bus here; -1 all on board (a terminal). Counted down.
  int removePessengers = 0;
  // Path container a leaving passenger walks after stepping out.
  bw::Ref<bw::GameObject> moveAwayPath;
  // The stop's camera for the parking sequence.
  bw::Ref<bw::VirtualCamera> virtualCamera;
  // Rest and hand-held poses of the pump nozzle (fuel stops).
  bw::Ref<bw::Transform> init;
  bw::Ref<bw::Transform> hand;
  // Scene data; not consulted by code.
  bw::Ref<bw::Transform> bus;
  // The pump nozzle (fuel stops).
  bw::Ref<bw::GameObject> pump;

  void Fields(bw::FieldVisitor& v) override;
};
