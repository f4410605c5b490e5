// OffroadDoorController: the bus door of an offroad level, opened and closed from the
// driving HUD's door buttons; the level script waits on `IsDoorOpen`.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Fields.h"

class OffroadDoorController : public bw::Behaviour {
  BW_COMPONENT(OffroadDoorController)
 public:
  static inline OffroadDoorController* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OffroadDoorController", bw::ResetStage::Values, [] { instance = nullptr; });

  bool IsDoorOpen = false;

  void OpenDoor();
  void CloseDoor();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetDoor(bool open);
};
