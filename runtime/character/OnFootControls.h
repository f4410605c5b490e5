// OnFootControls: the on-foot touch controls. Every frame it passes the joystick's push
// and the run button to the on-screen walking input the character reads; the stick
// pushed past `runThreshold` runs too. Hidden, it lets go. The enter/leave button is a
// plain Button (with an ActionShortcut "Interact" for E and the pad's South button).
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"

namespace bw {

class Selectable;
class VirtualJoystick;

class OnFootControls : public Component {
  BW_COMPONENT(OnFootControls)
 public:
  Ref<VirtualJoystick> joystick;
  Ref<Selectable> runButton;  // held: run; may be unset
  float runThreshold = 0.95f;  // joystick push that runs without the button; above 1: never

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace bw
