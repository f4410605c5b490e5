// FPSCounter: the frame rate over each half second of real time, coloured green at 60
// or more, yellow from 30 and red below.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

class FPSCounter : public bw::Behaviour {
  BW_COMPONENT(FPSCounter)
 public:
  static constexpr int kGoodFps = 60;
  static constexpr int kOkayFps = 30;

  bw::Ref<bw::Text> fpsText;     // nothing happens without it
  float updateInterval = 0.5f;   // seconds of real time between read-outs
  bw::Color goodColor{0, 1, 0, 1};
  bw::Color okayColor{1, 235 / 255.0f, 4 / 255.0f, 1};
  bw::Color badColor{1, 0, 0, 1};
  float timer = 0;               // real seconds to the next read-out
  int fps = 0;
  int frameCount = 0;
  float timeElapsed = 0;         // real seconds counted since the last read-out

  // The colour a read-out of `rate` frames a second is shown in.
  bw::Color ColorFor(int rate) const;

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
