// Reserved for the third ad network, which is not connected: no behaviour.
#pragma once

#include "runtime/core/Component.h"

class ReelcastManager : public bw::Behaviour {
  BW_COMPONENT(ReelcastManager)
};
