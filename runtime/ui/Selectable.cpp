// Interactable state, pressed state and tint of UI controls.
#include "runtime/ui/Selectable.h"

#include "runtime/core/ComponentCast.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/CanvasGroup.h"

namespace bw {

// Decides whether a control responds, from its own flag and the CanvasGroups on it and its
// parents, and derives its pressed state and tint from that. IsInteractable first follows the
// chain remembered by WalkGroups, which counts only while the component generation is unchanged
// and the transforms still match; group flags are read live. The nearest enabled group that
// refuses or ignores its parents settles the answer. A chain that ends early or continues past the
// remembered levels is walked again.
bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  const uint64_t generation = Engine::Get().componentGeneration();
  if (generation == groupPathGeneration_) {
    // The remembered levels answer for as far as they match the live chain; a group
    // going away at the end of this frame no longer counts, so it sends us the long way.
    const Transform* t = transform();
    bool holds = true;
    for (const GroupLevel& level : groupPath_) {
      if (t != level.transform) {
        holds = false;
        break;
      }
      t = t->parent();
      CanvasGroup* g = level.group;
      if (!g) continue;
      if (g->destroyPending()) {
        holds = false;
        break;
      }
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
    if (holds && !t) return true;
  }
  return WalkGroups(generation);
}

// Records the chain right up to the root, even beyond a group that ignores its parents, because
// that flag may change later without the chain being rebuilt. The second loop then works out the
// answer.
bool Selectable::WalkGroups(uint64_t generation) const {
  groupPath_.clear();
  for (Transform* t = transform(); t; t = t->parent()) {
    CanvasGroup* first = nullptr;
    for (const auto& c : t->gameObject()->components())
      if ((first = ComponentCast<CanvasGroup>(c.get()))) break;
    groupPath_.push_back({t, first});
  }
  groupPathGeneration_ = generation;
  for (Transform* t = transform(); t; t = t->parent()) {
    auto* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) break;
  }
  return true;
}

Color Selectable::currentTint() const { return TintWith(IsInteractable()); }

Color Selectable::TintWith(bool groupsInteractable) const {
  if (transition != Transition::ColorTint) return Color::white();
  if (!interactable || !groupsInteractable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

Graphic* Selectable::resolvedTargetGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData& e) {
  // The first pointer owns the press; a second finger is ignored until the control is released.
  if (!IsInteractable() || pressed_) return;
  pressed_ = true;
  pressPointer_ = e.pointerId;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  // Another pointer lifting does not release the control.
  if (e.pointerId == pressPointer_) pressed_ = false;
}

void Selectable::OnDisable() { pressed_ = false; }

void Selectable::Fields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("transition", transition);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
}

}  // namespace bw
