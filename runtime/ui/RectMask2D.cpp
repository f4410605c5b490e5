// RectMask2D registration (the clipping itself is done by the UI layout).
#include "runtime/ui/RectMask2D.h"

#include "runtime/core/ComponentRegistry.h"

namespace bw {
BW_REGISTER_COMPONENT(RectMask2D);
}  // namespace bw
