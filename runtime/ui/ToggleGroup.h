// ToggleGroup: keeps at most one of its toggles on.
#pragma once

#include <vector>

#include "runtime/core/Component.h"

namespace bw {

class Toggle;

class ToggleGroup : public Component {
  BW_COMPONENT(ToggleGroup)
 public:
  // Whether clicking the toggle that is on may leave none on.
  bool allowSwitchOff = false;

  // Toggles whose `group` is this one (active or not), in creation order.
  std::vector<Toggle*> toggles() const;
  Toggle* activeToggle() const;
  void SetAllTogglesOff();

  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
