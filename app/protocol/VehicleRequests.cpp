// Vehicle requests: the player's driving input, held until changed, and the state of
// the scene's player vehicle.
#include <cmath>

#include "app/protocol/Protocol.h"
#include "runtime/core/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/TestDriver.h"

using namespace bw;

namespace app {
namespace {

// "overridden" comes from Input at the time of the call, not from d, so a caller that changes the
// override must do so before building this answer.
json DrivingJson(const DrivingInput& d) {
  return json{{"throttle", d.throttle}, {"brake", d.brake}, {"steer", d.steer}, {"handbrake", d.handbrake},
              {"overridden", Input::drivingOverridden()}};
}

// An absent key yields def, which goes through the same range check. The bounds are cut to int for
// the message, so they must be whole numbers: -1 and 1 print as given, 0.5 would print as 0.
float InRange(const Request& r, const char* key, float lo, float hi, float def) {
  double v = r.Number(key, def);
  if (v < lo || v > hi) r.Bad(key, "must be between " + std::to_string(static_cast<int>(lo)) + " and " + std::to_string(static_cast<int>(hi)));
  return static_cast<float>(v);
}

// car must not be null: it is dereferenced at once.
json VehicleJson(CarController* car) {
  Transform* t = car->transform();
  Vector3 p = t->position();
  Vector3 f = t->forward();
  // Heading in degrees clockwise from +z (north), 0..360.
  float yaw = std::atan2(f.x, f.z) * 57.29578f;
  // atan2 gives -180..180, so only the western half needs shifting: forward (-1, 0, 0) gives -90
  // and becomes 270, while +x stays at 90.
  if (yaw < 0) yaw += 360;
  return json{{"path", car->gameObject()->path()},
              {"position", {p.x, p.y, p.z}},
              {"yaw", yaw},
              {"speed", car->speed()},
              {"direction", car->direction()},
              {"gear", car->currentGear()},
              {"engine", car->engineRunning},
              {"fuel", car->fuelTank},
              {"capacity", car->fuelTankCapacity},
              {"rate", car->fuelConsumptionRate},
              {"throttle", car->throttleInput()},
              {"brake", car->brakeInput()},
              {"steer", car->steerInput()},
              {"handbrake", car->handbrakeInput()},
              {"external", car->externalController},
              {"canControl", car->canControl}};
}

}  // namespace

// "autopilot" and "vehicle" look up the active player vehicle on each request. "drive" goes
// through Input alone, so it does not need a vehicle to exist.
BW_REQUEST_GROUP(vehicle) {
  group.Add({"autopilot", {"enabled"},
             "a test driver takes the player's vehicle along the minimap route to the lit stop",
             [](const Request& r, Session&) {
               // Without "enabled" the request is a plain query. The switch comes first so that
               // the answer below shows the state after it.
               if (r.Has("enabled")) TestDriver::SetEnabled(r.Bool("enabled"));
               // No vehicle is a normal answer here, given as null, where the "vehicle" request
               // refuses.
               CarController* car = CarController::activePlayerVehicle();
               std::string target = TestDriver::targetPath();
               return json{{"enabled", TestDriver::enabled()},
                           {"vehicle", car ? json(car->gameObject()->path()) : json(nullptr)},
                           {"target", target.empty() ? json(nullptr) : json(target)},
                           {"arrived", TestDriver::arrived()},
                           {"reason", TestDriver::reason()}};
             }});
  group.Add({"vehicle", {}, "the scene's active player vehicle", [](const Request&, Session&) {
               CarController* car = CarController::activePlayerVehicle();
               // VehicleJson has no null check of its own, so this one must stay ahead of it.
               if (!car) Refuse("vehicle: the scene has no active player vehicle");
               return VehicleJson(car);
             }});
  group.Add({"drive", {"throttle", "brake", "steer", "handbrake", "release"},
             "the player's driving input (throttle 0..1, brake 0..1, steer -1..1), held until changed; "
             "release: give control back to the devices",
             [](const Request& r, Session&) {
               // Release wins over the rest of the request: a throttle or steer sent along with it
               // is ignored.
               if (r.Bool("release", false)) {
                 Input::ClearDrivingOverride();
                 return DrivingJson(Input::Driving());
               }
               // Keys not given keep their held value.
               DrivingInput d = Input::drivingOverridden() ? Input::Driving() : DrivingInput{};
               // With an override held at throttle 0.5, a request of only steer -1 keeps the 0.5.
               // With none held, the missing keys take DrivingInput's defaults, not what the
               // devices report.
               d.throttle = InRange(r, "throttle", 0, 1, d.throttle);
               d.brake = InRange(r, "brake", 0, 1, d.brake);
               d.steer = InRange(r, "steer", -1, 1, d.steer);
               d.handbrake = r.Bool("handbrake", d.handbrake);
               // Set on every request, since d may have started from defaults or from the held
               // input.
               d.source = DrivingInput::Source::Automation;
               // d is a local copy up to here, so Input receives all the values in one call, after
               // each has been read.
               Input::SetDrivingOverride(d);
               return DrivingJson(Input::Driving());
             }});
}

}  // namespace app
