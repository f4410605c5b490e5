// PointerEvents registration and fields.
#include "runtime/ui/PointerEvents.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"

namespace bw {
// The six pointer signals share one type and are cleared in a loop; pinch carries other data, and
// only onClick reaches the field visitor.
BW_REGISTER_COMPONENT(PointerEvents);

void PointerEvents::RemoveAllListeners() {
  for (auto* s : {&pointerDown, &pointerUp, &pointerClick, &beginDrag, &drag, &endDrag}) s->Clear();
  pinch.Clear();
  onClick.RemoveAllListeners();
}

void PointerEvents::Fields(FieldVisitor& v) { v.Event("onClick", onClick); }

}  // namespace bw
