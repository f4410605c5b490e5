// Toggle: an on/off control, optionally one of a group where only one is on.
#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"

namespace bw {

class ToggleGroup;

// A click flips it. `graphic` (the check mark) is enabled exactly while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
  BW_COMPONENT(Toggle)
 public:
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when it changed; turning on switches the group's others off.
  // A group that does not allow switching off keeps its last toggle on.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void Start() override { UpdateGraphic(); }
  void Fields(FieldVisitor& v) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
};

}  // namespace bw
