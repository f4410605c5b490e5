// The loading spinner: a fixed turn every frame.
#include "game/core/LoadingCircle.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Transform.h"

BW_REGISTER_COMPONENT(LoadingCircle);

// Clockwise on screen (negative about the axis facing the viewer).
void LoadingCircle::Update() { transform()->Rotate(bw::Vector3(0, 0, -kDegreesPerFrame)); }
