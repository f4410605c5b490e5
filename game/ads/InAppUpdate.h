// The in-app update prompt's placeholder: no behaviour in this build.
#pragma once

#include "runtime/core/Component.h"

class InAppUpdate : public bw::Behaviour {
  BW_COMPONENT(InAppUpdate)
};
