// EventSystem: routes pointers (mouse, touches, automation) to the UI in draw order,
// keeps keyboard focus for input fields, and clicks, slides, types and drags for the
// control protocol exactly as a pointer would.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/UIEvents.h"

namespace bw {

class Button;
class Component;
class GameObject;
class Slider;

// All positions are screen pixels, origin bottom-left, y up.
class EventSystem {
 public:
  static constexpr int kMousePointer = -1;
  static constexpr int kAutomationPointer = 1000;
  // Pixels a pointer must move from its press before a drag begins.
  static constexpr float kDragThreshold = 10;

  // --- Pointers (the input layer calls these first, before the game sees the event).
  // Each returns true when the pointer's press landed on a UI touch target, so the game
  // should leave it alone.
  static bool PointerDown(int pointerId, Vector2 position);
  static bool PointerMove(int pointerId, Vector2 position);
  static bool PointerUp(int pointerId, Vector2 position);
  // Lifts every pointer without clicking (window focus lost): presses are released and
  // drags end.
  static void CancelAllPointers();
  static bool IsPointerDown(int pointerId);
  // True while the pointer is down and its press landed on a UI touch target.
  static bool IsPointerOverUI(int pointerId);
  // Pointers down now (automation excluded).
  static int pointerCount();
  // The current two-finger pinch, or null when fewer than two pointers are down.
  static const PinchEventData* pinch();

  // --- Hit-testing: raycast targets of active objects, topmost first. Touches pass
  // through subtrees whose CanvasGroup does not block raycasts.
  static GameObject* TopmostAt(Vector2 position);
  static std::vector<GameObject*> RaycastAll(Vector2 position);
  // The object that would receive the event for a touch on `hit`: `hit` or the nearest
  // parent with an active, enabled handler of that kind (null when none).
  template <class Handler>
  static GameObject* HandlerFor(GameObject* hit);

  // --- Keyboard focus.
  static InputField* focused();
  // Ends the previous field's edit (onEndEdit) and focuses `field` (null: none).
  static void SetFocus(InputField* field);
  static void TextInput(const std::string& utf8);  // to the focused field
  static void KeyPress(UIKey key);                  // to the focused field

  // --- Automation. Each refuses with a reason (and changes nothing) when the target
  // is inactive, not interactable, not on an enabled canvas, or not the touch target a
  // pointer at its centre would reach ("covered by ...").
  // Clicks `go` (a Button, Toggle, InputField or any click handler) as a pointer press
  // and release at its centre.
  static bool Click(GameObject* go, std::string* reason);
  static bool ClickButton(Button* button, std::string* reason);
  // Clicks the first button whose onClick has a binding to `target`.`method` (and `arg`
  // when given) and that can be clicked; refuses with the first button's reason, or
  // when none is bound.
  static bool PressBound(const std::string& target, const std::string& method, const nlohmann::json* arg,
                         std::string* reason, Button** pressed = nullptr);
  // Sets the slider as a drag to that value would (clamped, onValueChanged).
  static bool SlideTo(Slider* slider, float value, std::string* reason);
  // Focuses the field by a click, replaces its text by typing `text` character by
  // character (filters and limits apply), then submits (onEndEdit).
  static bool TypeInto(InputField* field, const std::string& text, std::string* reason);
  // Presses at the centre of `go`, moves by `delta` pixels in `steps` moves and lifts.
  static bool Drag(GameObject* go, Vector2 delta, std::string* reason, int steps = 10);
  // Whether a pointer at the centre of `go` would reach it for that kind of event;
  // `center` receives the point.
  template <class Handler>
  static bool CanReach(GameObject* go, std::string* reason, Vector2* center);

  // Forgets pointers, focus and pinch (tests; also on engine shutdown).
  static void Reset();

 private:
  static bool CheckTarget(GameObject* go, std::string* reason, Vector2* center, GameObject* expected,
                          GameObject* (*handlerOf)(GameObject*));
};

// --- template definitions

namespace detail {
bool HasActiveHandler(GameObject* go, bool (*is)(Component*));
GameObject* ParentObject(GameObject* go);
}  // namespace detail

template <class Handler>
GameObject* EventSystem::HandlerFor(GameObject* hit) {
  for (GameObject* g = hit; g; g = detail::ParentObject(g))
    if (detail::HasActiveHandler(g, [](Component* c) { return dynamic_cast<Handler*>(c) != nullptr; })) return g;
  return nullptr;
}

template <class Handler>
bool EventSystem::CanReach(GameObject* go, std::string* reason, Vector2* center) {
  return CheckTarget(go, reason, center, HandlerFor<Handler>(go), &HandlerFor<Handler>);
}

}  // namespace bw
