// SitPoints's scene fields.
#include "game/career/SitPoints.h"

#include "game/career/Pessenger.h"

// Exposes the seat's point and occupant to the field visitor by name.
void SitPoints::Fields(bw::FieldVisitor& v) {
  v.Field("point", point);
  v.Field("pessenger", pessenger);
}
