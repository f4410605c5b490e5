// BusStops's scene fields.
#include "game/career/BusStops.h"

#include "game/career/BusStop.h"

// Gives a stop entry's reference and passenger count to the field visitor.
void BusStops::Fields(bw::FieldVisitor& v) {
  v.Field("stop", stop);
  v.Field("pessengerCount", pessengerCount);
}
