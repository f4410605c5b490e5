// AutopilotDriver: pure pursuit along the route, speed from bends and the distance left.
#include "runtime/vehicle/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/vehicle/CarController.h"

namespace bw {

// Drives a car along a list of waypoints by setting its throttle, brake and steering each physics
// step. Distances along the route come from a cumulative table, and FixedUpdate projects the car
// onto the route to get its progress, from which the steering goal, the bend ahead and the
// distance left all follow. SetRoute resets that progress and forces the table to be rebuilt.
// Speeds are in km/h and distances in metres.
BW_REGISTER_COMPONENT(AutopilotDriver);

void AutopilotDriver::Fields(FieldVisitor& v) {
  v.Field("vehicle", vehicle);
  v.Field("route", route);
  v.Field("waypoints", waypoints);
  v.Field("loop", loop);
  v.Field("cruiseSpeed", cruiseSpeed);
  v.Field("cornerSpeed", cornerSpeed);
  v.Field("lookAhead", lookAhead);
  v.Field("lookAheadPerKmh", lookAheadPerKmh);
  v.Field("arriveRadius", arriveRadius);
  v.Field("comfortBrake", comfortBrake);
}

void AutopilotDriver::Awake() {
  car_ = vehicle ? vehicle.get() : gameObject()->GetComponentInParent<CarController>();
}

void AutopilotDriver::OnEnable() {
  if (vehicle) car_ = vehicle.get();
  // Route children are used only when no waypoints are set, so an explicit list wins and enabling
  // again does not restart the route.
  if (Transform* r = route.get(); r && waypoints.empty()) {
    std::vector<Vector3> pts;
    for (Transform* p : r->children()) pts.push_back(p->position());
    SetRoute(std::move(pts), loop);
  }
  if (CarController* c = car_.get()) c->externalController = true;
}

void AutopilotDriver::OnDisable() {
  if (CarController* c = car_.get()) {
    c->externalController = false;
    c->SetInputs(0, 0, 0);
    c->SetHandbrakeInput(false);
  }
}

void AutopilotDriver::SetRoute(std::vector<Vector3> points, bool loopRoute) {
  waypoints = std::move(points);
  loop = loopRoute;
  finished_ = false;
  progress_ = -1;  // search the whole route for the start
  travelled_ = 0;
  Rebuild();
}

void AutopilotDriver::Rebuild() {
  path_.SetPoints(waypoints, loop);
  builtFor_ = waypoints.size();
  builtLoop_ = loop;
}

float AutopilotDriver::remaining() const {
  return path_.loop() ? 0.0f : std::max(0.0f, path_.length() - (progress_ - shape_.rearAxle));
}

void AutopilotDriver::FixedUpdate() {
  CarController* car = car_.get();
  if (!car || waypoints.size() < 2) return;
  if (builtFor_ != waypoints.size() || builtLoop_ != loop) Rebuild();
  car->externalController = true;
  if (car->direction() == -1) car->ToggleGear();
  if (measured_.get() != car) {
    // Once per vehicle: the wheels do not move along the body.
    measured_ = car;
    shape_ = VehicleShape::Of(car);
  }

  // Nearest point of the route to the rear axle, searched near the last one (a loop
  // passes close to itself) or everywhere at the start.
  Transform* t = car->transform();
  Vector3 rearAxle = t->position() + t->forward() * shape_.rearAxle;
  float off = 0, side = 0;
  float s = path_.Nearest(rearAxle, progress_, &off, &side);
  if (off < 1e29f) {
    if (progress_ >= 0) travelled_ += path_.Ahead(s, progress_);
    progress_ = s;
    crossTrack_ = side;
  } else if (progress_ < 0) {
    progress_ = 0;
  }

  const float speed = car->speed();
  float left = remaining();
  if (!path_.loop() && left < arriveRadius) {
    Pedals hold = HoldPedals(speed);
    car->SetInputs(0, hold.brake, 0);
    car->SetHandbrakeInput(hold.handbrake);
    if (speed < 0.5f) finished_ = true;
    return;
  }
  finished_ = false;

  float steer = PursuitSteer(car, shape_, path_.AimAt(progress_ + lookAhead + lookAheadPerKmh * speed));

  // Speed (km/h): cruise, slower into bends, and a planned stop at the end.
  float bend = path_.TurnAhead(progress_, 12 + speed * 0.6f);
  float target = cruiseSpeed + (cornerSpeed - cruiseSpeed) * std::clamp(bend / 90.0f, 0.0f, 1.0f);
  if (!path_.loop()) target = std::min(target, std::sqrt(2 * comfortBrake * std::max(left - arriveRadius * 0.5f, 0.0f)) * 3.6f);
  const float v = (car->direction() > 0 ? 1.0f : -1.0f) * speed / 3.6f;
  Pedals p = SpeedPedals(target / 3.6f, v);
  car->SetInputs(p.throttle, p.brake, steer);
  car->SetHandbrakeInput(false);
}

}  // namespace bw
