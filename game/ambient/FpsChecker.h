// FpsChecker: a frame-rate read-out averaged over a short window of game time.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

class FpsChecker : public bw::Behaviour {
  BW_COMPONENT(FpsChecker)
 public:
  bw::Ref<bw::Text> fpsText;
  float updateInterval = 0.25f;  // seconds of game time between read-outs
  float accum = 0;               // sum of the frames' rates since the last read-out
  int frames = 0;
  float timeleft = 0;            // seconds to the next read-out
  float fps = 0;

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
