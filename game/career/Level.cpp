// Level's scene fields.
#include "game/career/Level.h"

#include "runtime/components/CameraBrain.h"
#include "runtime/core/ComponentRegistry.h"

// Registers Level and exposes its start pose, stops and action camera as named fields.
BW_REGISTER_COMPONENT(Level);

void Level::Fields(bw::FieldVisitor& v) {
  v.Field("spawn", spawn);
  v.Field("busStops", busStops);
  v.Field("actionCam", actionCam);
}
