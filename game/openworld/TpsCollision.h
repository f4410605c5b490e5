// TpsCollision: on each playable character. While the character stands in a parked
// bus's enter volume (tagged "BusEnterTrigger") it offers the free enter button at the
// player's own bus and the ad button at any other; leaving the volume hides both.
// The walking character is kinematic: its volumes come from its ThirdPersonController's
// overlap list each physics step; a character without one uses the physics reports.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class OpenWorldManager;
class SpawnBusController;

class TpsCollision : public bw::Behaviour {
  BW_COMPONENT(TpsCollision)
 public:
  static constexpr const char* kBusEnterTag = "BusEnterTrigger";

  bw::Ref<OpenWorldManager> openWorldManager;  // unset: the running manager
  bw::Ref<SpawnBusController> colideCurrentBus;
  int UnlockBusNumber = -1;

  void Fields(bw::FieldVisitor& v) override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnTriggerEnter(bw::Collider* other) override;
  void OnTriggerStay(bw::Collider* other) override;
  void OnTriggerExit(bw::Collider* other) override;

  // The three reactions, also for the walking controller's volumes.
  void Entered(bw::Collider* volume);
  void Stayed(bw::Collider* volume);
  void Left(bw::Collider* volume);

 private:
  OpenWorldManager* Manager() const;
  bool Polled() const;
  std::vector<bw::Ref<bw::Collider>> inside_;  // bus volumes after the last poll
};
