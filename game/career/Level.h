// Level: one career level of the scene (all inactive but the one being played): the
// bus's start pose, its stops in driving order (the last is the terminal) and the
// camera of its scripted acts.
#pragma once

#include <vector>

#include "game/career/BusStops.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class VirtualCamera;
}

class Level : public bw::Behaviour {
  BW_COMPONENT(Level)
 public:
  bw::Ref<bw::Transform> spawn;
  std::vector<BusStops> busStops;
  bw::Ref<bw::VirtualCamera> actionCam;

  void Fields(bw::FieldVisitor& v) override;
};
