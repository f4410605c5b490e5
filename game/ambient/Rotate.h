// Rotate: spins about its own up axis by a fixed angle every frame (a fan, a sign).
#pragma once

#include "runtime/core/Component.h"

class Rotate : public bw::Behaviour {
  BW_COMPONENT(Rotate)
 public:
  // Degrees a frame, not a second: it turns faster at higher frame rates, as it always has.
  static constexpr float kDegreesPerFrame = 8;

  void Update() override;
};
