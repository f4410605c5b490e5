// Placeholder for cloud messaging: the splash scene carries it, it does nothing.
#pragma once

#include "runtime/core/Component.h"

class FirebaseMessagingHandler : public bw::Behaviour {
  BW_COMPONENT(FirebaseMessagingHandler)
};
