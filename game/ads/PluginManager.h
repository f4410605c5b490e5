// Keeps its object (the ad plug-ins' host) alive across level loads.
#pragma once

#include "runtime/core/Component.h"

class PluginManager : public bw::Behaviour {
  BW_COMPONENT(PluginManager)
 public:
  void Awake() override;
};
