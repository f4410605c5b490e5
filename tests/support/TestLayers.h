// The layer names the physics and vehicle tests use, named as the game's content names
// them (content/layers.json); these tests build their objects without any content.
#pragma once

#include "runtime/core/LayerNames.h"

namespace bw::test {
inline const bool kLayersNamed = DefineLayer("Ground", 8) && DefineLayer("Player", 9) &&
                                 DefineLayer("TrafficCar", 10) && DefineLayer("Pedestrian", 11) &&
                                 DefineLayer("Trigger", 12);
}  // namespace bw::test
