// CanvasGroup fields.
#include "runtime/ui/CanvasGroup.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"

namespace bw {
// Passes the group's settings to a field visitor by name; nothing here applies the alpha or blocks
// a touch.
BW_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Fields(FieldVisitor& v) {
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace bw
