// OffroadBusStop's scene fields.
#include "game/offroad/OffroadBusStop.h"

#include "game/career/BusStop.h"

// Exposes the stop reference, passenger count and stop type to the field visitor.
void OffroadBusStop::Fields(bw::FieldVisitor& v) {
  v.Field("stop", stop);
  v.Field("passengerCount", passengerCount);
  v.Field("stopType", stopType);
}
