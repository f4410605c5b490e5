// RectMask2D: clips the drawing and the touch area of everything below it to its rect.
#pragma once

#include "runtime/core/Component.h"

namespace bw {

// The clip is the axis-aligned screen bounds of this object's rect; nested masks
// intersect. The object's own graphics are not clipped by it.
class RectMask2D : public Component {
  BW_COMPONENT(RectMask2D)
};

}  // namespace bw
