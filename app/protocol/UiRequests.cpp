// UI requests: press a bound button, click, type, slide and drag, each as a pointer
// would, refused with the event system's reason (inactive, not interactable, covered).
#include <cmath>
#include <string>

#include "app/protocol/Describe.h"
#include "app/protocol/Protocol.h"
#include "runtime/core/GameObject.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Slider.h"

using namespace bw;

namespace app {
namespace {

// Drags longer than this many pixels per step are split into more steps, so drag
// handlers see a pointer moving as a finger would.
constexpr float kPixelsPerDragStep = 20;
constexpr int kMaxDragSteps = 200;
// A drag longer than this (pixels, either axis) is no finger's: refused, so no pointer
// position ever leaves the range where slider and camera arithmetic stays finite.
constexpr double kMaxDragPixels = 100000;

// The text in what carries its own article because it ends the refusal, as in "slide: 'HUD/x' is
// not a slider". Callers use the result without a null check, which holds because a missing
// component ends in Refuse.
template <class T>
T* ComponentAt(const Request& r, const char* what) {
  GameObject* go = ObjectAt(r);
  T* c = go->GetComponent<T>();
  if (!c) Refuse(r.cmd() + ": '" + r.Text("path") + "' is not " + what);
  return c;
}

// The reason has to stay a reference. Callers fill it inside the call that produces ok, in the
// same argument list, and the order of evaluating arguments is unspecified; a copy could be taken
// while it is still empty. An empty reason is reported as "refused".
void Check(bool ok, const Request& r, const std::string& reason) {
  if (!ok) Refuse(r.cmd() + ": " + (reason.empty() ? std::string("refused") : reason));
}

}  // namespace

BW_REQUEST_GROUP(ui) {
  group.Add({"press", {"target", "arg"}, "click the first clickable button bound to Class.Operation",
             [](const Request& r, Session&) {
               std::string cls, op, reason;
               SplitTarget(r, &cls, &op);
               Button* pressed = nullptr;
               const json* arg = r.Has("arg") ? &r.body()["arg"] : nullptr;
               Check(EventSystem::PressBound(cls, op, arg, &reason, &pressed), r, reason);
               return json{{"pressed", pressed ? json(pressed->gameObject()->path()) : json(nullptr)}};
             }});
  group.Add({"click", {"path"}, "click the object at a path as a pointer at its centre",
             [](const Request& r, Session&) {
               GameObject* go = ObjectAt(r);
               std::string reason;
               Check(EventSystem::Click(go, &reason), r, reason);
               return json{{"clicked", go->path()}};
             }});
  group.Add({"type", {"path", "text"}, "type a text into an input field", [](const Request& r, Session&) {
               InputField* field = ComponentAt<InputField>(r, "an input field");
               std::string reason;
               Check(EventSystem::TypeInto(field, r.Text("text"), &reason), r, reason);
               return json{{"text", field->text()}};
             }});
  group.Add({"slide", {"path", "value"}, "drag a slider to a value", [](const Request& r, Session&) {
               Slider* slider = ComponentAt<Slider>(r, "a slider");
               std::string reason;
               Check(EventSystem::SlideTo(slider, r.Float("value"), &reason), r, reason);
               return json{{"value", slider->value()}};
             }});
  group.Add({"drag", {"path", "dx", "dy"}, "press at an object's centre, move by dx, dy pixels, lift",
             [](const Request& r, Session&) {
               GameObject* go = ObjectAt(r);
               auto pixels = [&](const char* key) {
                 double d = r.Number(key, 0);
                 if (std::fabs(d) > kMaxDragPixels)
                   r.Bad(key, "must be between -" + std::to_string(static_cast<int>(kMaxDragPixels)) + " and " +
                                  std::to_string(static_cast<int>(kMaxDragPixels)) + " pixels");
                 return static_cast<float>(d);
               };
               Vector2 delta(pixels("dx"), pixels("dy"));
               int steps = static_cast<int>(delta.magnitude() / kPixelsPerDragStep) + 1;
               if (steps > kMaxDragSteps) steps = kMaxDragSteps;
               std::string reason;
               Check(EventSystem::Drag(go, delta, &reason, steps), r, reason);
               return json{{"dragged", go->path()}};
             }});

  AddObjectDescriber([](GameObject* go, json& j) {
    if (auto* sel = go->GetComponent<Selectable>()) j["interactable"] = sel->IsInteractable();
    if (auto* field = go->GetComponent<InputField>()) j["text"] = field->text();
    if (auto* slider = go->GetComponent<Slider>()) j["value"] = slider->value();
  });
}

}  // namespace app
