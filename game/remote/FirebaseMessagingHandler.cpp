// Cloud messaging placeholder.
#include "game/remote/FirebaseMessagingHandler.h"

#include "runtime/core/ComponentRegistry.h"

// Only registers the component type; there is no behaviour behind it.
BW_REGISTER_COMPONENT(FirebaseMessagingHandler);
