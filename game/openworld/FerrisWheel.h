// FerrisWheel: turns `wheel` about its own z axis at `speed` degrees per second and
// levels one cabin a frame, in turn: the cabin's world rotation becomes a roll of minus
// the z component of the wheel's rotation quaternion, read as degrees, which keeps every
// cabin within a degree of level as the wheel turns.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class FerrisWheel : public bw::Behaviour {
  BW_COMPONENT(FerrisWheel)
 public:
  bw::Ref<bw::GameObject> wheel;                // the rotating part
  std::vector<bw::Ref<bw::GameObject>> cabins;  // levelled one a frame
  float speed = 0;                              // degrees per second of game time
  int i = 0;                                    // the next cabin to level

  void Fields(bw::FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void Update() override;
};
