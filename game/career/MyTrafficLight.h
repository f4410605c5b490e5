// MyTrafficLight: on a traffic light that can fine the player. Running its red light
// forwards against its facing, or reversing through it along its facing, starts the
// gameplay controller's fine scene.
#pragma once

#include <cstdint>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class TrafficSignal;
}

class MyTrafficLight : public bw::Behaviour {
  BW_COMPONENT(MyTrafficLight)
 public:
  // A forward entry fines beyond this relative yaw (degrees), a reversing one below the
  // other.
  static constexpr float kForwardAgainst = 130;
  static constexpr float kReverseAlong = 50;

  bw::Ref<bw::TrafficSignal> myLight;

  // Whether an entry with this relative yaw and gear direction, on this light, fines.
  static bool IsViolation(int lightType, int direction, float relativeYaw);

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(bw::Collider* other) override;

 private:
  // One entry per bus and fixed step, however many of its colliders report it.
  uint64_t lastBusSlot_ = 0;
  double lastEntryTime_ = -1;
};
