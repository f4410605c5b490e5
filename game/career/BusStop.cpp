// BusStop's scene fields.
#include "game/career/BusStop.h"

#include "game/career/Pessenger.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/physics/BoxCollider.h"

// Registers BusStop and gives its members to the field visitor by name. The names are separate
// strings, so renaming a member alone leaves its field name unchanged.
BW_REGISTER_COMPONENT(BusStop);

void BusStop::Fields(bw::FieldVisitor& v) {
  v.Field("gasStation", gasStation);
  v.Field("trigger", trigger);
  v.Field("pessengers", pessengers);
  v.Field("points", points);
  v.Field("removePessengers", removePessengers);
  v.Field("moveAwayPath", moveAwayPath);
  v.Field("virtualCamera", virtualCamera);
  v.Field("init", init);
  v.Field("hand", hand);
  v.Field("bus", bus);
  v.Field("pump", pump);
}
