// OffroadBusStopTrigger: on each offroad stop's volume. A bus entering it reports its
// arrival to the level script, which ignores all but the lit stop.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class BusStop;

class OffroadBusStopTrigger : public bw::Behaviour {
  BW_COMPONENT(OffroadBusStopTrigger)
 public:
  int stopIndex = 0;
  bw::Ref<BusStop> busStop;

  void Fields(bw::FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter(bw::Collider* other) override;
};
