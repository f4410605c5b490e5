// CutScenes: the cut-scenes of one career level and the objects they switch off.
#pragma once

#include <vector>

#include "runtime/core/Fields.h"

namespace bw {
class TimelinePlayer;
}

struct CutScenes {
  // The level's cut-scenes, by scene number.
  std::vector<bw::Ref<bw::TimelinePlayer>> scenes;
  // Objects the cut-scenes switch off; switched on again at every cut-scene end.
  std::vector<bw::Ref<bw::GameObject>> objects;

  void Fields(bw::FieldVisitor& v);
};
