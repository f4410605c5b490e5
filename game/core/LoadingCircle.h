// The spinner of the loading panel.
#pragma once

#include "runtime/core/Component.h"

class LoadingCircle : public bw::Behaviour {
  BW_COMPONENT(LoadingCircle)
 public:
  // Degrees per frame about the screen-facing axis: a fixed step per frame, so the
  // spinner turns even while the game is paused.
  static constexpr float kDegreesPerFrame = 10;

  void Update() override;
};
