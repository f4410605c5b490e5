// Vehicle requests: the player's driving input, held until changed.
#include "app/protocol/Protocol.h"
#include "runtime/input/Input.h"

using namespace bw;

namespace app {
namespace {

json DrivingJson(const DrivingInput& d) {
  return json{{"throttle", d.throttle}, {"brake", d.brake}, {"steer", d.steer}, {"handbrake", d.handbrake},
              {"overridden", Input::drivingOverridden()}};
}

float InRange(const Request& r, const char* key, float lo, float hi, float def) {
  double v = r.Number(key, def);
  if (v < lo || v > hi) r.Bad(key, "must be between " + std::to_string(static_cast<int>(lo)) + " and " + std::to_string(static_cast<int>(hi)));
  return static_cast<float>(v);
}

}  // namespace

BW_REQUEST_GROUP(vehicle) {
  group.Add({"drive", {"throttle", "brake", "steer", "handbrake", "release"},
             "the player's driving input (throttle 0..1, brake 0..1, steer -1..1), held until changed; "
             "release: give control back to the devices",
             [](const Request& r, Session&) {
               if (r.Bool("release", false)) {
                 Input::ClearDrivingOverride();
                 return DrivingJson(Input::Driving());
               }
               // Keys not given keep their held value.
               DrivingInput d = Input::drivingOverridden() ? Input::Driving() : DrivingInput{};
               d.throttle = InRange(r, "throttle", 0, 1, d.throttle);
               d.brake = InRange(r, "brake", 0, 1, d.brake);
               d.steer = InRange(r, "steer", -1, 1, d.steer);
               d.handbrake = r.Bool("handbrake", d.handbrake);
               d.source = DrivingInput::Source::Automation;
               Input::SetDrivingOverride(d);
               return DrivingJson(Input::Driving());
             }});
}

}  // namespace app
