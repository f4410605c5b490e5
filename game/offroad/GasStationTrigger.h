// GasStationTrigger: a roadside fuel pump that animates when a traffic car pulls in.
// Child 0 is the nozzle shown while filling, child 1 the pump with the "fill" animator.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class GasStationTrigger : public bw::Behaviour {
  BW_COMPONENT(GasStationTrigger)
 public:
  // A fill runs 8 s plus a uniform 4..7 s (both inclusive); "fill" = 1 for 1 s at each end.
  static constexpr float kFillBase = 8;
  static constexpr int kFillExtraMin = 4, kFillExtraMax = 7;
  static constexpr float kRestoreSeconds = 1;
  static constexpr float kNozzleSeconds = 2;

  bw::Ref<bw::GameObject> current;  // the car that last started the pump

  void Fields(bw::FieldVisitor& v) override;
  void OnTriggerEnter(bw::Collider* other) override;

 private:
  void SetFill(int v);
  void ShowNozzle(bool on);
  bw::Coroutine Restore();
  bw::Coroutine StopFill();
  bw::Coroutine Resume();
};
