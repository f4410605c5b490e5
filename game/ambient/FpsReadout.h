// FpsReadout: the settings switch of the frame-rate read-out. The choice is kept under
// the player setting "ShowFps" (integer, 1 shows the read-out; absent or 0 hides it).
// The persistent read-out (FPSCounter and FpsChecker texts) carries one with `readout`
// set and follows the setting in every scene; the settings panel's toggle carries one
// with `toggle` set, which shows the setting when the panel opens and changes it
// through SetShowFps.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Toggle.h"

class FpsReadout : public bw::Behaviour {
  BW_COMPONENT(FpsReadout)
 public:
  static constexpr const char* kPrefKey = "ShowFps";

  bw::Ref<bw::GameObject> readout;  // shown while the setting is on
  bw::Ref<bw::Toggle> toggle;       // a settings toggle that mirrors the setting

  static bool IsOn();
  // Bound to the settings toggle's value.
  void SetShowFps(bool on);

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Start() override;
  void Update() override;
};
