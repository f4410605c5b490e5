// The in-app update placeholder.
#include "game/ads/InAppUpdate.h"

#include "runtime/core/ComponentRegistry.h"

BW_REGISTER_COMPONENT(InAppUpdate);
