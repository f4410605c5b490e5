// On-foot touch controls: the joystick and run button become the on-screen walking input.
#include "runtime/character/OnFootControls.h"

#include "runtime/character/VirtualJoystick.h"
#include "runtime/character/WalkingInput.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/Selectable.h"

namespace bw {
// Rebuilds the whole on-screen walking input from the widgets on each Update and hands it to
// WalkingControls, so nothing held carries over from the frame before.
BW_REGISTER_COMPONENT(OnFootControls);

void OnFootControls::Fields(FieldVisitor& v) {
  v.Field("joystick", joystick);
  v.Field("runButton", runButton);
  v.Field("runThreshold", runThreshold);
}

void OnFootControls::Validate(std::vector<std::string>& problems) {
  if (!joystick) problems.push_back("OnFootControls on \"" + gameObject()->name + "\": no joystick");
}

void OnFootControls::Update() {
  WalkingInput w;
  VirtualJoystick* j = joystick.get();
  if (j && j->isActiveAndEnabled()) w.move = j->value();
  Selectable* b = runButton.get();
  // A button hidden or made non-interactable while pressed must not keep the character running,
  // hence the checks beyond isPressed.
  bool runHeld = b && b->isPressed() && b->isActiveAndEnabled() && b->IsInteractable();
  w.run = runHeld || w.move.magnitude() >= runThreshold;
  w.source = WalkingInput::Source::OnScreen;
  WalkingControls::SetOnScreen(w);
}

// Without this the last push would remain set, as Update no longer runs to replace it.
void OnFootControls::OnDisable() { WalkingControls::SetOnScreen(WalkingInput{}); }

}  // namespace bw
