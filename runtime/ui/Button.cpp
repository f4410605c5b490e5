// Button clicks.
#include "runtime/ui/Button.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"

namespace bw {
// Pointer clicks and presses from code pass the same check before listeners run; the field list
// extends the one from Selectable.
BW_REGISTER_COMPONENT(Button);

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v.Event("onClick", onClick);
}

}  // namespace bw
