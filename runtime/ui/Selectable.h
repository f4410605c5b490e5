// Selectable: the base of interactive controls (Button, Slider, Toggle, InputField):
// the interactable flag, the pressed state and the colour tint that shows them.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UIEvents.h"

namespace bw {

class CanvasGroup;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  static constexpr const char* kTypeName = "Selectable";
  enum class Transition { None = 0, ColorTint = 1 };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  // The graphic the tint applies to; none means the Graphic on this object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Own flag and every CanvasGroup above (up to one that ignores its parents).
  bool IsInteractable() const;
  // Held down by a pointer that went down on it (cleared when it is disabled).
  bool isPressed() const { return pressed_; }
  // The colour the target graphic is multiplied by now (normal, pressed or disabled).
  Color currentTint() const;
  // The same, given whether the CanvasGroups above allow interaction (the layout knows).
  Color TintWith(bool groupsInteractable) const;
  Graphic* resolvedTargetGraphic() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 protected:
  bool pressed_ = false;
  int pressPointer_ = 0;

 private:
  // The objects from this one up to the root with the first CanvasGroup of each, as the
  // last full walk found them. Components only come and go with a new component
  // generation, and each level is checked against the live parent chain before use, so
  // the controls asked every frame skip scanning every ancestor's components.
  struct GroupLevel {
    const Transform* transform;
    CanvasGroup* group;
  };
  bool WalkGroups(uint64_t generation) const;
  mutable std::vector<GroupLevel> groupPath_;
  mutable uint64_t groupPathGeneration_ = ~uint64_t{0};
};

}  // namespace bw
