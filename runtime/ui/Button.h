// Button: a control that raises onClick when pressed and released over it.
#pragma once

#include "runtime/core/Event.h"
#include "runtime/ui/Selectable.h"

namespace bw {

// onClick carries the scene's bindings ({"target": "MenuManager", "method": "ModeNext",
// "arg": 0}) and code listeners. A click is refused while the button is not
// interactable (its own flag or a CanvasGroup above).
class Button : public Selectable, public IPointerClickHandler {
  BW_COMPONENT(Button)
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Raises onClick as a click would (when active and interactable); code and tests.
  void Press();

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
