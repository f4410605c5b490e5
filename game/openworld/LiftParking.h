// LiftParking: one platform of the rotary parking lift. Its animator's float "Blend"
// places the platform along the lift's loop (0 bottom, growing the way the chain turns,
// 1 = round again); the platform eases "Blend" towards `target` over 30 s from the last
// target change, and wraps back to 0 when it comes round.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class Animator;
}

class LiftParking : public bw::Behaviour {
  BW_COMPONENT(LiftParking)
 public:
  static constexpr float kEaseSeconds = 30;  // game seconds from a target change to arrival
  static constexpr float kWrapAt = 0.999f;   // a "Blend" above this is a full turn

  bw::Ref<bw::Animator> animator;  // its own, taken when it wakes
  float target = 0;                // the wanted "Blend"
  float tyme = 0;                  // game time of the last target change

  // The eased share of the way from the blend at the last change to `target`, for a
  // time `elapsed` seconds after that change: 3s^2 - 2s^3 of s = elapsed / 30 in [0, 1].
  static float Progress(float elapsed);

  float blend() const;
  void SetBlend(float v);

  void Fields(bw::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
};
