// Put on a panel: while the panel is enabled, MAX banner slot 1 is up (when the remote
// "BottomLeft" switch is on).
#pragma once

#include "runtime/core/Component.h"

class AdBannerBottomLeft : public bw::Behaviour {
  BW_COMPONENT(AdBannerBottomLeft)
 public:
  static constexpr int kSlot = 1;  // MAX banner unit
  void OnEnable() override;
  void OnDisable() override;
};
