// TurbulenceEffect: a hovering wobble (a balloon, a flag's tip): the object drifts
// around where it started by smooth noise on each axis.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

class TurbulenceEffect : public bw::Behaviour {
  BW_COMPONENT(TurbulenceEffect)
 public:
  float vibrationIntensity = 0.1f;  // metres at most from the start, on each axis
  float vibrationSpeed = 1;         // noise units per second of game time
  bw::Vector3 originalPosition;
  // Where each axis reads the noise: drawn in [0, 100) on the first frame.
  float noiseOffsetX = 0, noiseOffsetY = 0, noiseOffsetZ = 0;

  // The drift at noise time t: vibrationIntensity × (2n − 1) per axis, n in [0, 1].
  bw::Vector3 Displacement(float t) const;

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
