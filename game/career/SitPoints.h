// SitPoints: one seat of a bus, and the passenger sitting there.
#pragma once

#include "runtime/core/Fields.h"

class Pessenger;

struct SitPoints {
  // Position and rotation of the seat.
  bw::Ref<bw::Transform> point;
  // The passenger seated here, or none.
  bw::Ref<Pessenger> pessenger;

  void Fields(bw::FieldVisitor& v);
};
