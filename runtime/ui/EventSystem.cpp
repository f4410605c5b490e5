// Pointer routing, hit-testing, keyboard focus and the automation helpers.
#include "runtime/ui/EventSystem.h"

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/UILayout.h"

namespace bw {

namespace detail {
// Turns pointer and key input into handler calls on UI objects. A press is hit-tested against the
// draw list, and the objects that will get the up and the drag are stored in a PointerState, which
// moves and the release find again by id; a click also depends on what lies under the release.
// UpdatePinch runs after these steps and builds a pinch from the first two pointers that are not
// the automation one. The automation helpers first check that a target can be reached, then, apart
// from SlideTo, send their own pointer through the same path.
bool HasActiveHandler(GameObject* go, bool (*is)(Component*)) {
  for (auto& c : go->components())
    if (!c->destroyPending() && c->isActiveAndEnabled() && is(c.get())) return true;
  return false;
}
GameObject* ParentObject(GameObject* go) {
  Transform* p = go->transform()->parent();
  return p ? p->gameObject() : nullptr;
}
}  // namespace detail

namespace {
// Lives from PointerDown until PointerUp, CancelAllPointers or Reset. The targets are chosen at
// the press, so a drag keeps its receiver even when the pointer leaves it.
struct PointerState {
  int id = 0;
  Vector2 position, pressPosition;
  Ref<GameObject> hit;    // raycast target at the press
  Ref<GameObject> press;  // receives up (and click)
  Ref<GameObject> drag;   // receives the drag
  bool dragging = false;
  bool eligibleForClick = true;
  // Tells whether the press hit something; later moves do not change it.
  bool overUI = false;
};

struct State {
  std::vector<PointerState> pointers;
  Ref<InputField> focus;
  bool pinching = false;
  PinchEventData pinch;
  Ref<GameObject> pinchTarget;
};
State& S() {
  static State s;
  return s;
}

// Registered during static initialization. Reset drops the object references at shutdown without
// calling handlers.
const int g_shutdownHook = Engine::Get().AddHook(Engine::Hook::Shutdown, [](double) { EventSystem::Reset(); });

PointerState* Find(int id) {
  for (auto& p : S().pointers)
    if (p.id == id) return &p;
  return nullptr;
}

// Calls `f` on every active, enabled component of `go` that implements H.
template <class H, class F>
void Execute(GameObject* go, F&& f) {
  if (!go) return;
  // Targets are collected before the first call, so a handler that adds or removes components does
  // not disturb the loop over them.
  std::vector<Ref<Component>> targets;
  for (auto& c : go->components())
    if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets) {
    Component* c = r.get();
    // Checked right before the call, because an earlier handler may have disabled or destroyed
    // this component.
    if (c && !c->destroyPending() && c->isActiveAndEnabled()) f(dynamic_cast<H*>(c));
  }
}

// One active drag handler that wants the threshold is enough to make the whole object wait for it.
// `go` must not be null.
bool UsesThreshold(GameObject* go) {
  bool uses = false;
  for (auto& c : go->components())
    if (auto* d = dynamic_cast<IDragHandler*>(c.get()); d && c->isActiveAndEnabled()) uses = uses || d->UsesDragThreshold();
  return uses;
}

// Builds a snapshot, so handlers hold no pointer into the live list, which may change while they
// run.
PointerEventData DataOf(const PointerState& s, Vector2 delta, GameObject* hit) {
  PointerEventData e;
  e.pointerId = s.id;
  e.position = s.position;
  e.delta = delta;
  e.pressPosition = s.pressPosition;
  e.pointerPress = s.press.get();
  e.pointerDrag = s.drag.get();
  e.hit = hit;
  e.dragging = s.dragging;
  e.eligibleForClick = s.eligibleForClick;
  return e;
}

// The result is in press order and points into the shared list, so it must not be used after a
// pointer is added or removed.
std::vector<PointerState*> HumanPointers() {
  std::vector<PointerState*> out;
  for (auto& p : S().pointers)
    if (p.id != EventSystem::kAutomationPointer) out.push_back(&p);
  return out;
}

void UpdatePinch() {
  State& st = S();
  auto ps = HumanPointers();
  if (ps.size() < 2) {
    st.pinching = false;
    st.pinch = {};
    st.pinchTarget = nullptr;
    return;
  }
  PinchEventData& p = st.pinch;
  // A new pair starts with delta 0. If the first of three fingers lifts, the second and third form
  // a new pair, and the jump in distance between the pairs is not taken for a zoom.
  bool fresh = !st.pinching || p.firstId != ps[0]->id || p.secondId != ps[1]->id;
  float d = (ps[1]->position - ps[0]->position).magnitude();
  // Fingers 100 apart that move to 130 apart give a delta of 30.
  p.delta = fresh ? 0 : d - p.distance;
  p.firstId = ps[0]->id;
  p.secondId = ps[1]->id;
  p.first = ps[0]->position;
  p.second = ps[1]->position;
  p.center = (p.first + p.second) * 0.5f;
  p.distance = d;
  // The target comes from what the first finger pressed and stays the same while the pair lasts.
  if (fresh) st.pinchTarget = EventSystem::HandlerFor<IPinchHandler>(ps[0]->hit.get());
  st.pinching = true;
  // Handlers get a copy, since a call back into this class can rewrite the shared pinch data.
  PinchEventData copy = p;
  Execute<IPinchHandler>(st.pinchTarget.get(), [&](IPinchHandler* h) { h->OnPinch(copy); });
}

std::string PathOf(GameObject* go) {
  std::string s = "'";  // built up: GCC 12 warns falsely about "'" + text + "'" at -O2
  s += go->path();
  s += '\'';
  return s;
}
}  // namespace

// ---------------------------------------------------------------- hit-testing

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 p) {
  std::vector<UIDrawItem> items = UILayout::DrawList();
  std::vector<GameObject*> out;
  // The draw list runs bottom to top, so walking it backwards gives the topmost object first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->node.blocksRaycasts || !it->node.Contains(p)) continue;
    // Neighbouring items of one object, such as two graphics on it, are listed once.
    if (out.empty() || out.back() != it->node.go) out.push_back(it->node.go);
  }
  return out;
}

// Applies the same tests as RaycastAll but stops at the first match.
GameObject* EventSystem::TopmostAt(Vector2 p) {
  std::vector<UIDrawItem> items = UILayout::DrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && it->node.blocksRaycasts && it->node.Contains(p)) return it->node.go;
  return nullptr;
}

// ---------------------------------------------------------------- pointers

bool EventSystem::PointerDown(int id, Vector2 pos) {
  if (Find(id)) PointerUp(id, pos);  // a press we never saw released
  GameObject* hit = TopmostAt(pos);
  State& st = S();
  // A press anywhere but on the focused field ends its editing, before the press reaches its own
  // handlers.
  if (InputField* f = st.focus.get(); f && HandlerFor<IPointerClickHandler>(hit) != f->gameObject()) SetFocus(nullptr);

  PointerState s;
  s.id = id;
  s.position = s.pressPosition = pos;
  s.hit = hit;
  s.overUI = hit != nullptr;
  GameObject* down = HandlerFor<IPointerDownHandler>(hit);
  // An object that handles clicks but not presses is still remembered, so the release can click
  // it.
  s.press = down ? down : HandlerFor<IPointerClickHandler>(hit);
  s.drag = HandlerFor<IDragHandler>(hit);
  // Stored before the handlers run, so they already see this pointer as down.
  st.pointers.push_back(s);
  if (down) {
    PointerEventData e = DataOf(s, {}, hit);
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
  }
  UpdatePinch();
  // Read from the local copy, as handlers may have changed the list.
  return s.overUI;
}

bool EventSystem::PointerMove(int id, Vector2 pos) {
  PointerState* s = Find(id);
  if (!s) return false;
  Vector2 delta = pos - s->position;
  s->position = pos;
  GameObject* drag = s->drag.get();
  if (drag && !s->dragging) {
    // Measured from the press, not from the last move, so many small moves add up to a drag.
    bool begin = !UsesThreshold(drag) || (pos - s->pressPosition).magnitude() >= kDragThreshold;
    if (begin) {
      s->dragging = true;
      // With a press at x 100, a move to 104 below the threshold and one to 120 beyond it, the
      // first drag delta is 20, not 16.
      delta = pos - s->pressPosition;  // the drag's deltas add up to the whole move
      if (GameObject* press = s->press.get(); press && press != drag) {
        // Another object takes the drag: the press ends without a click.
        PointerEventData up = DataOf(*s, delta, nullptr);
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(up); });
        // With the press cleared, PointerUp later sends this object neither a second up nor a
        // click. A button inside a scrolling area thus does not fire when the area is dragged.
        s->press = nullptr;
        s->eligibleForClick = false;
      }
      PointerEventData e = DataOf(*s, delta, nullptr);
      Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(e); });
    }
  }
  s = Find(id);  // handlers may have lifted pointers
  if (s && s->dragging) {
    if (GameObject* d = s->drag.get()) {
      PointerEventData e = DataOf(*s, delta, nullptr);
      Execute<IDragHandler>(d, [&](IDragHandler* h) { h->OnDrag(e); });
    }
  }
  // The automation pointer takes no part in a pinch. The `pinching` test also covers a pinch that
  // has lost a finger, which UpdatePinch then ends.
  if (id != kAutomationPointer && (S().pinching || HumanPointers().size() >= 2)) UpdatePinch();
  s = Find(id);
  return s && s->overUI;
}

bool EventSystem::PointerUp(int id, Vector2 pos) {
  PointerState* found = Find(id);
  if (!found) return false;
  found->position = pos;
  PointerState s = *found;
  // Removed before the handlers run, so they see the pointer as up; the copy `s` serves the rest
  // of the method.
  std::erase_if(S().pointers, [id](const PointerState& p) { return p.id == id; });
  GameObject* hit = TopmostAt(pos);
  // Found before the up handlers run, so what they move or hide does not change the click target.
  GameObject* clickTarget = HandlerFor<IPointerClickHandler>(hit);
  PointerEventData e = DataOf(s, {}, hit);
  if (GameObject* press = s.press.get()) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    // A click needs the release over the object that took the press: pressing one button and
    // releasing over another sends an up to the first and a click to neither.
    if (press == clickTarget && s.eligibleForClick)
      Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
  }
  // The end of the drag comes after the up and the click.
  if (s.dragging)
    if (GameObject* d = s.drag.get()) Execute<IEndDragHandler>(d, [&](IEndDragHandler* h) { h->OnEndDrag(e); });
  UpdatePinch();
  return s.overUI;
}

void EventSystem::CancelAllPointers() {
  std::vector<PointerState> all;
  // The list is emptied first, so handlers find no pointer down. Pressed objects get their up and
  // dragged ones their end of drag, but no click follows.
  all.swap(S().pointers);
  for (PointerState& s : all) {
    s.eligibleForClick = false;
    PointerEventData e = DataOf(s, {}, nullptr);
    if (GameObject* press = s.press.get())
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    if (s.dragging)
      if (GameObject* d = s.drag.get()) Execute<IEndDragHandler>(d, [&](IEndDragHandler* h) { h->OnEndDrag(e); });
  }
  UpdatePinch();
}

bool EventSystem::IsPointerDown(int id) { return Find(id) != nullptr; }

bool EventSystem::IsPointerOverUI(int id) {
  PointerState* s = Find(id);
  return s && s->overUI;
}

int EventSystem::pointerCount() { return static_cast<int>(HumanPointers().size()); }

// Points at shared data that later pointer events overwrite; null while fewer than two pointers
// take part.
const PinchEventData* EventSystem::pinch() { return S().pinching ? &S().pinch : nullptr; }

// ---------------------------------------------------------------- focus

InputField* EventSystem::focused() { return S().focus.get(); }

void EventSystem::SetFocus(InputField* field) {
  State& st = S();
  InputField* old = st.focus.get();
  if (old == field) return;
  // Set before EndEdit, so code run by the old field already sees the new focus, and a repeated
  // call for it returns at once.
  st.focus = field;
  if (old) old->EndEdit();
}

void EventSystem::TextInput(const std::string& utf8) {
  // Without a focused field the text is dropped.
  if (InputField* f = focused()) f->InsertText(utf8);
}

void EventSystem::KeyPress(UIKey key) {
  if (InputField* f = focused()) f->Key(key);
}

// ---------------------------------------------------------------- automation

bool EventSystem::CheckTarget(GameObject* go, std::string* reason, Vector2* center, GameObject* expected,
                              GameObject* (*handlerOf)(GameObject*)) {
  auto fail = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  // The checks run from the object itself outwards to its surroundings, so the reason names the
  // most basic obstacle.
  if (!go || go->destroyPending()) return fail("no such object");
  if (!go->activeInHierarchy()) return fail(PathOf(go) + " is inactive");
  for (auto* s : go->GetComponents<Selectable>()) {
    if (!s->enabled()) return fail(PathOf(go) + " is disabled");
    if (!s->IsInteractable()) return fail(PathOf(go) + " is not interactable");
  }
  if (!expected) return fail(PathOf(go) + " takes no such touch");
  UINode n;
  if (!UILayout::Resolve(go, &n)) return fail(PathOf(go) + " is not on an enabled canvas");
  Vector2 c = n.screenCenter();
  // Filled before the remaining checks, so it can be set even when the result is false.
  if (center) *center = c;
  Vector2 screen = Canvas::screenSize();
  // The right and bottom edges are outside: on a 1920-wide screen x 1919.5 passes and 1920 fails.
  if (c.x < 0 || c.y < 0 || c.x >= screen.x || c.y >= screen.y) return fail(PathOf(go) + " is off screen");
  GameObject* top = TopmostAt(c);
  if (!top) return fail(PathOf(go) + " has no touch target at its centre");
  // Compares handlers, not objects, so a label on top of its button does not count as a cover when
  // its handler is the button.
  if (handlerOf(top) != expected) return fail(PathOf(go) + " is covered by " + PathOf(top));
  return true;
}

bool EventSystem::Click(GameObject* go, std::string* reason) {
  Vector2 c;
  if (!CanReach<IPointerClickHandler>(go, reason, &c)) return false;
  PointerDown(kAutomationPointer, c);
  PointerUp(kAutomationPointer, c);
  // True means that the press and release were sent, not that a handler reacted.
  return true;
}

bool EventSystem::ClickButton(Button* button, std::string* reason) {
  if (!button || button->destroyPending()) {
    if (reason) *reason = "no button";
    return false;
  }
  return Click(button->gameObject(), reason);
}

bool EventSystem::PressBound(const std::string& target, const std::string& method, const nlohmann::json* arg,
                             std::string* reason, Button** pressed) {
  std::string first;
  bool any = false;
  for (Button* b : FindObjectsOfType<Button>(true)) {
    bool bound = std::any_of(b->onClick.bindings.begin(), b->onClick.bindings.end(), [&](const EventBinding& eb) {
      // A null `arg` accepts a binding with or without an argument; a given one needs a binding
      // with an equal argument.
      return eb.target == target && eb.method == method && (!arg || (eb.hasArg && eb.arg == *arg));
    });
    if (!bound) continue;
    any = true;
    std::string why;
    Vector2 c;
    if (CanReach<IPointerClickHandler>(b->gameObject(), &why, &c)) {
      PointerDown(kAutomationPointer, c);
      PointerUp(kAutomationPointer, c);
      if (pressed) *pressed = b;
      return true;
    }
    // Keeps looking after an unreachable match: if two menus share a binding and the first is
    // hidden, the second one's button is pressed. If none can be reached, the first reason is
    // reported.
    if (first.empty()) first = why;
  }
  if (reason)
    *reason = any ? first
                  : "no button is bound to " + target + "." + method + (arg ? " with argument " + arg->dump() : "");
  return false;
}

bool EventSystem::SlideTo(Slider* slider, float value, std::string* reason) {
  if (!slider || slider->destroyPending()) {
    if (reason) *reason = "no slider";
    return false;
  }
  // Reachability is checked as for a touch, but the value is then set directly, with no pointer
  // events.
  if (!CanReach<IPointerDownHandler>(slider->gameObject(), reason, nullptr)) return false;
  slider->SetValue(value);
  return true;
}

bool EventSystem::TypeInto(InputField* field, const std::string& text, std::string* reason) {
  if (!field || field->destroyPending()) {
    if (reason) *reason = "no input field";
    return false;
  }
  // Clicks like a user would, so the field must take the focus itself; the next check catches one
  // that did not.
  if (!Click(field->gameObject(), reason)) return false;
  if (focused() != field) {
    if (reason) *reason = PathOf(field->gameObject()) + " did not take the keyboard focus";
    return false;
  }
  // The new text replaces the old content instead of being added to it.
  field->SetText("");
  for (size_t i = 0; i < text.size();) {  // one UTF-8 character at a time, as keys arrive
    // Bytes of the form 10xxxxxx continue a character: "é" is C3 A9, and A9 masked with C0 gives
    // 80, so both bytes go in one call. Starting at i + 1 keeps the loop moving even on malformed
    // text.
    size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    TextInput(text.substr(i, j - i));
    i = j;
  }
  KeyPress(UIKey::Submit);
  return true;
}

bool EventSystem::Drag(GameObject* go, Vector2 delta, std::string* reason, int steps) {
  Vector2 c;
  if (!CanReach<IDragHandler>(go, reason, &c)) return false;
  // Zero or fewer steps would release without a move, and no drag would begin.
  steps = std::max(steps, 1);
  PointerDown(kAutomationPointer, c);
  // Positions are computed from the start, so rounding errors do not add up: a delta of 100 in 4
  // steps visits 25, 50, 75 and 100, and the last is the release point.
  for (int i = 1; i <= steps; ++i) PointerMove(kAutomationPointer, c + delta * (static_cast<float>(i) / steps));
  PointerUp(kAutomationPointer, c + delta);
  return true;
}

// Unlike CancelAllPointers and SetFocus, this calls no handler and does not end an edit; the state
// is simply forgotten.
void EventSystem::Reset() {
  State& st = S();
  st.pointers.clear();
  st.focus = nullptr;
  st.pinching = false;
  st.pinch = {};
  st.pinchTarget = nullptr;
}

}  // namespace bw
