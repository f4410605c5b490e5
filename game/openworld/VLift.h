// VLift: the rotary parking lift. On its first frame it spreads its platforms evenly
// round the loop, then turns the loop N / 2 times by one platform place (N platforms):
// 1 s of rest, the step, 6 s for the platforms to get going, and so on; after the last
// step the lift stands still. A lift of one platform never moves.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class LiftParking;

class VLift : public bw::Behaviour {
  BW_COMPONENT(VLift)
 public:
  static constexpr float kRestBefore = 1;  // game seconds before each step
  static constexpr float kRestAfter = 6;   // game seconds after it

  std::vector<bw::Ref<LiftParking>> pl;  // the platforms among its children, taken when it wakes
  float offset = 0;                      // 1 / number of platforms: one platform place

  // How many steps the lift makes with `platforms` platforms.
  static int StepCount(int platforms) { return platforms / 2; }
  int stepsDone() const { return stepsDone_; }

  void Fields(bw::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

 private:
  bw::Coroutine Turn();
  int stepsDone_ = 0;
};
