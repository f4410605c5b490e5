// Toggle and ToggleGroup behaviour.
#include "runtime/ui/Toggle.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Fields.h"
#include "runtime/ui/ToggleGroup.h"

namespace bw {
// Flips toggles and keeps a group to one that is on. Groups hold no member list: membership lives
// in each toggle's group reference and is searched for on demand. Clicks and setters go through
// Set, which applies the group's rule before changing state, check mark and listeners.
BW_REGISTER_COMPONENT(Toggle);
BW_REGISTER_COMPONENT(ToggleGroup);

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group.get();
  if (!on && g && !g->allowSwitchOff) {
    // The group keeps one on: this one may go off only while another is on.
    bool otherOn = false;
    for (Toggle* other : g->toggles()) otherOn = otherOn || (other != this && other->isOn_);
    if (!otherOn) return;
  }
  // Changed before the others are switched off, so their listeners already see this one on. Its
  // own event comes last, after every "off" event.
  isOn_ = on;
  UpdateGraphic();
  if (on && g)
    for (Toggle* other : g->toggles())
      if (other != this && other->isOn_) {
        other->isOn_ = false;
        other->UpdateGraphic();
        if (notify) other->onValueChanged.Invoke(false);
      }
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Awake() { UpdateGraphic(); }

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v.Field("isOn", isOn_);
  v.Field("graphic", graphic);
  v.Field("group", group);
  v.Event("onValueChanged", onValueChanged);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  // A fresh search over all toggles, inactive ones included, so its cost grows with the scene;
  // call it sparingly.
  for (Toggle* t : FindObjectsOfType<Toggle>(true))
    if (t->group.get() == this) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::activeToggle() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
  // Writes the state directly instead of through Set, so even a group with allowSwitchOff false
  // ends with none on.
  for (Toggle* t : toggles())
    if (t->isOn_) {
      t->isOn_ = false;
      t->UpdateGraphic();
      t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::Fields(FieldVisitor& v) { v.Field("allowSwitchOff", allowSwitchOff); }

}  // namespace bw
