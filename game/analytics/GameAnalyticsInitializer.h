// Starts the GameAnalytics SDK on its first frame (keys from the settings).
#pragma once

#include "runtime/core/Component.h"

class GameAnalyticsInitializer : public bw::Behaviour {
  BW_COMPONENT(GameAnalyticsInitializer)
 public:
  void Start() override;
};
