// Character requests: the player's walking input, held until changed, and the state of
// the walking character (where it is, whether it stands, which control the player has,
// the bus enter volume it stands in).
#include <cmath>

#include "app/protocol/Protocol.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/character/WalkingInput.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

namespace app {
namespace {

json WalkJson() {
  // Read back from WalkingControls after the handler's change, so the answer shows the input now
  // in effect and whether an override holds it, not an echo of the request.
  WalkingInput w = WalkingControls::Get();
  return json{{"x", w.move.x}, {"y", w.move.y}, {"run", w.run}, {"overridden", WalkingControls::overridden()}};
}

// The range check covers the default as well as a given value: -1 and 1 pass, 1.5 is refused by
// argument name. Written as a negation, it would also refuse a NaN, which fails both comparisons.
float Axis(const Request& r, const char* key, float def) {
  double v = r.Number(key, def);
  if (!(v >= -1 && v <= 1)) r.Bad(key, "must be between -1 and 1");
  return static_cast<float>(v);
}

// The player character, also while it rides hidden in a bus.
ThirdPersonController* PlayerCharacter() {
  if (ThirdPersonController* c = ThirdPersonController::activePlayer()) return c;
  // The fallback examines one search result; if that controller is not player controlled, the
  // answer is null, as when there is none.
  ThirdPersonController* c = FindObjectOfType<ThirdPersonController>(true);
  return c && c->playerControlled ? c : nullptr;
}

}  // namespace

BW_REQUEST_GROUP(character) {
  group.Add({"walk", {"x", "y", "run", "release"},
             "the player's walking input in camera space (x right, y forward, each -1..1; run), held until "
             "changed; release: give control back to the devices",
             [](const Request& r, Session&) {
               // Release wins over the other keys: x, y and run in the same request are not even
               // read.
               if (r.Bool("release", false)) {
                 WalkingControls::ClearOverride();
                 return WalkJson();
               }
               // Keys not given keep their held value.
               WalkingInput w = WalkingControls::overridden() ? WalkingControls::Get() : WalkingInput{};
               // Each held value is its own default: after {"y": 1}, a request {"x": 0.5} walks
               // with (0.5, 1). Without an override the start is a default WalkingInput, so device
               // input is not frozen into it.
               w.move.x = Axis(r, "x", w.move.x);
               w.move.y = Axis(r, "y", w.move.y);
               w.run = r.Bool("run", w.run);
               // Set only after the checks above have passed; a refused y or run leaves the
               // earlier override whole.
               WalkingControls::SetOverride(w);
               return WalkJson();
             }});
  group.Add({"character", {},
             "the player character: position, heading, grounded, speed, the control in use (foot, driving or "
             "none) and the \"BusEnterTrigger\" volume it stands in",
             [](const Request&, Session&) {
               ThirdPersonController* c = PlayerCharacter();
               CarController* car = CarController::activePlayerVehicle();
               if (!c && !car) Refuse("character: the scene has no player character");
               // A character that exists but is disabled or inactive does not count as on foot;
               // "control" is then "driving" with a vehicle, else "none".
               bool onFoot = c && c->isActiveAndEnabled();
               json out{{"control", onFoot ? "foot" : car ? "driving" : "none"},
                        {"vehicle", car ? json(car->gameObject()->path()) : json(nullptr)},
                        {"walk", WalkJson()}};
               // A vehicle alone is a valid state: the answer then ends with a null path and has
               // no position, heading or speed keys.
               if (!c) {
                 out["path"] = nullptr;
                 return out;
               }
               Vector3 p = c->transform()->position();
               Collider* bus = onFoot ? c->TriggerTagged("BusEnterTrigger") : nullptr;
               out["path"] = c->gameObject()->path();
               out["position"] = {p.x, p.y, p.z};
               out["heading"] = c->heading();
               out["grounded"] = c->isGrounded();
               out["speed"] = c->speed();
               out["busTrigger"] = bus ? json(bus->gameObject()->path()) : json(nullptr);
               return out;
             }});
}

}  // namespace app
