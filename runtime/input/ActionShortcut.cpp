// Key and pad shortcuts for buttons.
#include "runtime/input/ActionShortcut.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Button.h"

namespace bw {
// Presses the Button on the same object when the named action goes down. The action is kept as
// text and looked up only on frames with a down edge, while Validate reports the bad name or
// absent Button that Update would pass over silently.
BW_REGISTER_COMPONENT(ActionShortcut);

// The match is exact, case included, so "horn" fails. On failure *out stays unwritten, so callers
// must test the result first.
bool ActionShortcut::ParseAction(const std::string& name, InputAction* out) {
  static const std::pair<const char*, InputAction> kNames[] = {{"Horn", InputAction::Horn},
                                                               {"Pause", InputAction::Pause},
                                                               {"Reverse", InputAction::Reverse},
                                                               {"Fullscreen", InputAction::Fullscreen},
                                                               {"Interact", InputAction::Interact}};
  for (const auto& [n, a] : kNames)
    if (name == n) {
      *out = a;
      return true;
    }
  return false;
}

void ActionShortcut::Fields(FieldVisitor& v) { v.Field("action", action); }

void ActionShortcut::Validate(std::vector<std::string>& problems) {
  InputAction a;
  if (!ParseAction(action, &a)) problems.push_back("ActionShortcut: unknown action \"" + action + "\"");
  if (!GetComponent<Button>()) problems.push_back("ActionShortcut: no Button on its object");
}

void ActionShortcut::Update() {
  if (!Input::AnyDownThisFrame()) return;  // most frames: no need to read the action's name
  InputAction a;
  // The parse has to come first, since it fills a; with an unknown name, || stops before a is
  // read.
  if (!ParseAction(action, &a) || !Input::GetActionDown(a)) return;
  if (Button* b = GetComponent<Button>()) b->Press();
}

}  // namespace bw
