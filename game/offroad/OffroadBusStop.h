// OffroadBusStop: one stop of the offroad route, in driving order, with what is done
// there: passengers board (PickUp), leave (DropOff) or both, leaving first.
#pragma once

#include "runtime/core/Fields.h"

class BusStop;

enum class OffroadStopType { PickUp = 0, DropOff = 1, Both = 2 };

struct OffroadBusStop {
  bw::Ref<BusStop> stop;
  // Passengers waiting here at level start; at most the stop's standing points.
  int passengerCount = 0;
  OffroadStopType stopType = OffroadStopType::PickUp;

  bool Boards() const { return stopType == OffroadStopType::PickUp || stopType == OffroadStopType::Both; }
  bool Leaves() const { return stopType == OffroadStopType::DropOff || stopType == OffroadStopType::Both; }

  void Fields(bw::FieldVisitor& v);
};
