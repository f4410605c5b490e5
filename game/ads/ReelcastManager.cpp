// The unconnected third network's placeholder.
#include "game/ads/ReelcastManager.h"

#include "runtime/core/ComponentRegistry.h"

BW_REGISTER_COMPONENT(ReelcastManager);
