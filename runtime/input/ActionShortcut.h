// A keyboard or gamepad shortcut for an on-screen button: when its action goes down (H
// horn, Esc pause, R reverse ...), the Button on the same object is pressed as a click
// would press it, so only while it is shown and interactable.
#pragma once

#include <string>

#include "runtime/core/Component.h"
#include "runtime/input/KeyCode.h"

namespace bw {

class ActionShortcut : public Component {
  BW_COMPONENT(ActionShortcut)
 public:
  std::string action = "Horn";  // "Horn", "Pause", "Reverse", "Fullscreen" or "Interact"

  // The action named by `name`; false when there is none of that name.
  static bool ParseAction(const std::string& name, InputAction* out);

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void Update() override;
};

}  // namespace bw
