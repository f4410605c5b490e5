// Rotate: 8° about local up a frame.
#include "game/ambient/Rotate.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Transform.h"

using namespace bw;

BW_REGISTER_COMPONENT(Rotate);

void Rotate::Update() { transform()->Rotate({0, kDegreesPerFrame, 0}); }
