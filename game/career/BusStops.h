// BusStops: one entry of a career level's stops, in driving order.
#pragma once

#include "runtime/core/Fields.h"

class BusStop;

struct BusStops {
  bw::Ref<BusStop> stop;
  // Passengers waiting at this stop when the level starts (not used for the terminal).
  int pessengerCount = 0;

  void Fields(bw::FieldVisitor& v);
};
