// AutopilotDriver: pure pursuit along the route, speed from bends and the distance left.
#include "runtime/vehicle/AutopilotDriver.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/vehicle/CarController.h"

namespace bw {

// Drives a car along a list of waypoints by setting its throttle, brake and steering each physics
// step. Distances along the route come from a cumulative table, and FixedUpdate projects the car
// onto the route to get its progress, from which the steering goal, the bend ahead and the
// distance left all follow. SetRoute resets that progress and forces the table to be rebuilt.
// Speeds are in km/h and distances in metres.
BW_REGISTER_COMPONENT(AutopilotDriver);

namespace {
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
// Speed error to pedal: throttle per km/h short, brake per km/h over.
constexpr float kThrottleGain = 0.12f, kBrakeGain = 0.1f;
}  // namespace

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
  }
}

void AutopilotDriver::SetRoute(std::vector<Vector3> points, bool loopRoute) {
  waypoints = std::move(points);
  loop = loopRoute;
  finished_ = false;
  progress_ = -1;  // search the whole route for the start
  travelled_ = 0;
  // Forces a rebuild even when the new route has as many points as the old one.
  builtFor_ = 0;
}

void AutopilotDriver::Rebuild() {
  // Points 30 m and then 40 m apart give {0, 30, 70}. A loop adds its closing segment to length_
  // but not to the table.
  cumulative_.assign(1, 0.0f);
  for (size_t i = 1; i < waypoints.size(); ++i)
    cumulative_.push_back(cumulative_.back() + Flat(waypoints[i] - waypoints[i - 1]).magnitude());
  length_ = cumulative_.back();
  if (loop && waypoints.size() > 2) length_ += Flat(waypoints.front() - waypoints.back()).magnitude();
  builtFor_ = waypoints.size();
}

Vector3 AutopilotDriver::PointAt(float s) const {
  if (waypoints.empty()) return {};
  // The second fmod handles negative input: -10 on a 100 m loop becomes 90.
  if (loop && length_ > 0) s = std::fmod(std::fmod(s, length_) + length_, length_);
  else s = std::clamp(s, 0.0f, cumulative_.back());
  size_t n = waypoints.size();
  for (size_t i = 0; i + 1 < n; ++i)
    if (s <= cumulative_[i + 1]) {
      float seg = cumulative_[i + 1] - cumulative_[i];
      float t = seg > 1e-4f ? (s - cumulative_[i]) / seg : 0;
      return Vector3::Lerp(waypoints[i], waypoints[i + 1], t);
    }
  if (loop) {  // the closing segment
    float seg = length_ - cumulative_.back();
    float t = seg > 1e-4f ? (s - cumulative_.back()) / seg : 0;
    return Vector3::Lerp(waypoints.back(), waypoints.front(), t);
  }
  return waypoints.back();
}

float AutopilotDriver::BendAhead(float s, float span) const {
  // How far the heading turns over the next `span` metres, degrees.
  float turned = 0;
  Vector3 prev = Flat(PointAt(s + 4) - PointAt(s));
  for (float d = 4; d < span; d += 4) {
    Vector3 next = Flat(PointAt(s + d + 4) - PointAt(s + d));
    // Past the end of an open route PointAt returns the same point, so those steps have no heading
    // and are skipped.
    if (prev.sqrMagnitude() > 1e-6f && next.sqrMagnitude() > 1e-6f) {
      float c = std::clamp(Vector3::Dot(prev.normalized(), next.normalized()), -1.0f, 1.0f);
      turned += std::acos(c) * kRad2Deg;
    }
    prev = next;
  }
  return turned;
}

float AutopilotDriver::remaining() const { return loop ? 0.0f : std::max(0.0f, length_ - progress_); }

void AutopilotDriver::FixedUpdate() {
  CarController* car = car_.get();
  if (!car || waypoints.size() < 2) return;
  if (builtFor_ != waypoints.size()) Rebuild();
  car->externalController = true;
  if (car->direction() == -1) car->ToggleGear();

  Transform* t = car->transform();
  Vector3 pos = Flat(t->position());
  // Nearest point of the route, searched near the last one (a loop passes close to
  // itself) or everywhere at the start.
  const size_t segments = waypoints.size() - (loop ? 0 : 1);
  float best = 1e30f, bestS = 0, bestCross = 0;
  for (size_t i = 0; i < segments; ++i) {
    Vector3 a = Flat(waypoints[i]), b = Flat(waypoints[(i + 1) % waypoints.size()]);
    float segStart = cumulative_.size() > i ? cumulative_[i] : length_;
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float u = len2 > 1e-8f ? std::clamp(Vector3::Dot(pos - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vector3 q = a + ab * u;
    float d = (pos - q).magnitude();
    float s = segStart + u * std::sqrt(len2);
    if (progress_ >= 0) {
      float ahead = s - progress_;
      // Wraps the difference into half a lap either way. On a 100 m loop, going from 95 to 3 gives
      // -92, then 58, then 8 m ahead.
      if (loop && length_ > 0) ahead = std::fmod(ahead + 1.5f * length_, length_) - 0.5f * length_;
      // If every segment falls outside this window, best keeps its start value and the previous
      // progress stands.
      if (ahead < -10 || ahead > 40) continue;
    }
    if (d < best) {
      best = d;
      bestS = s;
      // Points to the right of the travel direction, so crossTrack_ is positive when the car is
      // right of the route.
      Vector3 side = Vector3::Cross(Vector3::up(), ab.normalized());
      bestCross = Vector3::Dot(pos - q, side);
    }
  }
  if (best < 1e29f) {
    if (progress_ >= 0) {
      float moved = bestS - progress_;
      if (loop && length_ > 0) moved = std::fmod(moved + 1.5f * length_, length_) - 0.5f * length_;
      travelled_ += moved;
    }
    progress_ = bestS;
    crossTrack_ = bestCross;
  } else if (progress_ < 0) {
    progress_ = 0;
  }

  const float speed = car->speed();
  float left = remaining();
  // Inside the arrival radius the car brakes fully with straight wheels, and the route counts as
  // finished only once it has almost stopped.
  if (!loop && left < arriveRadius) {
    car->SetInputs(0, 1, 0);
    if (speed < 0.5f) finished_ = true;
    return;
  }
  finished_ = false;

  // Steering: pure pursuit of a point ahead on the route.
  float ld = lookAhead + lookAheadPerKmh * speed;
  Vector3 goal = PointAt(progress_ + ld);
  if (!loop) goal = PointAt(std::min(progress_ + ld, length_));
  Vector3 local = t->InverseTransformDirection(goal - t->position());
  // The floor on z keeps the angle within 90 degrees either side, even for a goal behind the car.
  float alpha = std::atan2(local.x, std::max(local.z, 0.1f));
  if (measured_.get() != car) {
    // The wheelbase, once per vehicle: the wheels do not move along the body.
    measured_ = car;
    // Stays in force when there are no wheels or all share one z, since front then never exceeds
    // rear.
    wheelbase_ = 6;
    float front = -1e9f, rear = 1e9f;
    for (WheelCollider* w : car->wheels()) {
      float z = t->InverseTransformPoint(w->transform()->position()).z;
      front = std::max(front, z);
      rear = std::min(rear, z);
    }
    if (front > rear) wheelbase_ = front - rear;
  }
  const float wheelbase = wheelbase_;
  float dist = std::max(Flat(local).magnitude(), 1.0f);
  // Steering angle of the arc through the goal. With wheelbase 3, alpha 30 degrees and distance
  // 10, this is atan(0.3), about 16.7 degrees; a lock of 35 makes it 0.48 of full steer.
  float delta = std::atan(2 * wheelbase * std::sin(alpha) / dist) * kRad2Deg;
  float frac = car->maxspeed > 1 ? std::clamp(speed / car->maxspeed, 0.0f, 1.0f) : 0.0f;
  float lock = car->steerAngle + (car->highspeedsteerAngle - car->steerAngle) * frac;
  float steer = lock > 1 ? std::clamp(delta / lock, -1.0f, 1.0f) : 0.0f;

  // Speed: cruise, slower into bends, and a planned stop at the end.
  float bend = BendAhead(progress_, 12 + speed * 0.6f);
  // A total turn of 45 degrees lands halfway: cruise 60 and corner 20 give 40. From 90 degrees on
  // it is cornerSpeed.
  float target = cruiseSpeed + (cornerSpeed - cruiseSpeed) * std::clamp(bend / 90.0f, 0.0f, 1.0f);
  // The speed from which comfortBrake can still stop in the distance left, times 3.6 for km/h: 2
  // m/s² over 25 m gives 10 m/s, or 36. Aiming half a radius short of the end leaves some margin.
  if (!loop) target = std::min(target, std::sqrt(2 * comfortBrake * std::max(left - arriveRadius * 0.5f, 0.0f)) * 3.6f);
  float err = target - speed;
  float throttle = std::clamp(err * kThrottleGain, 0.0f, 1.0f);
  // The 1.5 km/h gap lets the car coast slightly above target instead of flicking between pedals.
  // Full brake comes at 10 over.
  float brake = err < -1.5f ? std::clamp(-err * kBrakeGain, 0.0f, 1.0f) : 0.0f;
  car->SetInputs(throttle, brake, steer);
}

}  // namespace bw
