// Pure-pursuit steering along the lane path, with a speed held by throttle and brake
// below what the bends, the signals, the traffic ahead and the stop allow; inputs go
// through the driving override, as a player's would. The scene is scanned once and
// the lane path built once a route, so a frame costs a few microseconds.
#include "runtime/vehicle/TestDriver.h"

#include <algorithm>
#include <cmath>

#include "runtime/components/Minimap.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"
#include "runtime/input/Input.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/DriveCore.h"
#include "runtime/vehicle/DriveRoute.h"
#include "runtime/vehicle/DriverScene.h"


namespace bw {
namespace {

// Frames between attempts to build a path when the route gives none, and how far
// (metres) the bus may stray from its path before it is built again.
constexpr uint64_t kRetryFrames = 30;
constexpr float kStrayMetres = 12;

struct State {
  bool enabled = false;
  bool arrived = false;
  const char* reason = "none";
  int hook = 0, shutdownHook = 0;
  DriverScene scene;
  Ref<CarController> car;
  VehicleShape shape;
  Ref<RouteDrawer> drawer;
  Ref<Transform> target;       // the stop the path was built to
  DriveRoute route;
  float progress = -1;         // metres along the path of the rear axle
  int committed = -1;          // the signal it decided to drive through on amber
  uint64_t retryAt = 0;
  int builds = 0;
};
State& S() {
  static State s;
  return s;
}

// Stands still (see HoldPedals).
void Hold(CarController* car, DrivingInput* in) {
  Pedals p = HoldPedals(car ? car->speed() : 0.0f, TestDriver::kStandstillKmh);
  in->brake = p.brake;
  in->handbrake = p.handbrake;
}

// Speed (m/s) from which the bus stops within `room` metres at `decel`.
float StopSpeed(float room, float decel) { return std::sqrt(2 * decel * std::max(room, 0.0f)); }

void Build(State& s, RouteDrawer* drawer) {
  s.route.Build(drawer->route(), drawer->to->position(), s.scene.lanes(), s.scene.stopLines());
  s.target = drawer->to;
  s.progress = -1;
  s.committed = -1;
  s.retryAt = Time::frameCount() + kRetryFrames;
  ++s.builds;
}

// The speed (m/s) the first signal ahead allows: none while it shows green long
// enough for the bus to reach it, a stop before it otherwise (unless too late to stop).
float SignalSpeed(State& s, float front, float v, float cruise) {
  const auto& signals = s.route.signals();
  for (size_t i = 0; i < signals.size(); ++i) {
    const DriveRoute::SignalAhead& sig = signals[i];
    // Passed once the front is well beyond the stop point: a bus that overshot its stop
    // by a little still waits there rather than pulling into the junction on red.
    if (sig.s + TestDriver::kPassedMetres < front) continue;
    TrafficSignal* light = sig.signal.get();
    if (!light || static_cast<int>(i) == s.committed) return 1e6f;
    LightType type = light->CurrentLightType();
    if (type == LightType::NoLight) return 1e6f;
    float room = sig.s - TestDriver::kStopLineMargin - front;
    bool stop = type == LightType::Red;
    if (!stop) {
      // Red in this many seconds; the bus's front reaches the line in about reach.
      float toRed = light->TimeToChange() + (type == LightType::Green ? light->yellowSeconds : 0.0f);
      float pace = std::max(std::min({v, s.route.LimitAt(sig.s), cruise}), 2.5f);
      float reach = (sig.s + 0.5f - front) / pace;
      stop = reach > toRed - TestDriver::kAmberMargin;
      if (stop && v * v > 2 * TestDriver::kHardestDecel * std::max(room, 0.01f)) {
        s.committed = static_cast<int>(i);  // too late to stop: through before it turns
        return 1e6f;
      }
    }
    if (!stop) return 1e6f;
    return room < 0.3f ? 0.0f : StopSpeed(room, TestDriver::kStopDecel);
  }
  return 1e6f;
}

// Metres on the ground from the bus beyond which a car is no concern.
constexpr float kTrafficReach = 50;

// The speed (m/s) the nearest traffic car on the path ahead allows.
float TrafficSpeed(State& s, Vector3 pos, Vector3 fwd, float rear, float front) {
  float best = 1e6f;
  for (const Ref<TrafficCar>& r : s.scene.cars()) {
    TrafficCar* c = r.get();
    if (!c || !c->gameObject()->activeInHierarchy()) continue;
    Vector3 p = c->transform()->position();
    Vector3 rel(p.x - pos.x, 0, p.z - pos.z);
    if (rel.sqrMagnitude() > kTrafficReach * kTrafficReach || Vector3::Dot(rel, fwd) < 0) continue;
    float dist = 0;
    float at = s.route.Nearest(p, rear, &dist);
    if (dist > TestDriver::kCarReach || at < rear) continue;
    float room = at - c->length * 0.5f - front - TestDriver::kCarGap;
    best = std::min(best, room < 0.3f ? 0.0f : StopSpeed(room, TestDriver::kStopDecel));
  }
  return best;
}

}  // namespace

void TestDriver::SetEnabled(bool on) {
  State& s = S();
  if (on == s.enabled) return;
  s.enabled = on;
  s.arrived = false;
  s.reason = "none";
  s.scene.Clear();
  s.route.Clear();
  s.target = nullptr;
  s.car = nullptr;
  s.builds = 0;
  if (on) {
    s.hook = Engine::Get().AddHook(Engine::Hook::BeginFrame, [](double) { Drive(); });
    if (!s.shutdownHook) s.shutdownHook = Engine::Get().AddHook(Engine::Hook::Shutdown, [](double) { SetEnabled(false); });
  } else {
    Engine::Get().RemoveHook(s.hook);
    s.hook = 0;
    Input::ClearDrivingOverride();
  }
}

bool TestDriver::enabled() { return S().enabled; }
bool TestDriver::arrived() { return S().arrived; }
const char* TestDriver::reason() { return S().reason; }
int TestDriver::scans() { return S().scene.scans(); }
int TestDriver::builds() { return S().builds; }

std::string TestDriver::targetPath() {
  RouteDrawer* d = S().drawer.get();
  return d && d->to ? d->to->gameObject()->path() : std::string();
}

void TestDriver::Drive() {
  State& s = S();
  s.scene.Refresh();
  CarController* car = CarController::activePlayerVehicle();
  if (car != s.car.get()) {
    s.car = car;
    s.shape = VehicleShape::Of(car);
    s.route.Clear();
  }
  DrivingInput in;
  in.source = DrivingInput::Source::Automation;
  RouteDrawer* drawer = car ? s.scene.Drawer(car->transform()) : nullptr;
  s.drawer = drawer;
  s.arrived = false;
  if (!car || !drawer) {
    s.reason = "none";
    Hold(car, &in);  // nowhere to go: stand still
    Input::SetDrivingOverride(in);
    return;
  }
  Transform* bus = car->transform();
  Vector3 pos = bus->position(), fwd = bus->forward();
  Vector3 rearAxle = pos + fwd * s.shape.rearAxle;
  bool retry = Time::frameCount() >= s.retryAt;
  if (drawer->to.get() != s.target.get() || (s.route.empty() && retry)) Build(s, drawer);
  float off = 0;
  if (!s.route.empty()) s.progress = s.route.Nearest(rearAxle, s.progress, &off);
  if (!s.route.empty() && off > kStrayMetres && retry) {
    Build(s, drawer);
    s.progress = s.route.Nearest(rearAxle, -1, &off);
  }
  if (s.route.empty()) {
    s.reason = "none";
    Hold(car, &in);
    Input::SetDrivingOverride(in);
    return;
  }

  const float v = (car->direction() > 0 ? 1.0f : -1.0f) * car->speed() / 3.6f;  // m/s, backwards negative
  const float rear = s.progress, front = s.progress + (s.shape.front - s.shape.rearAxle);
  const float toEnd = s.route.length() - (s.progress - s.shape.rearAxle);
  s.arrived = toEnd <= kArrivedMetres;

  // Pure pursuit from the rear axle of a point further ahead the faster it goes.
  float lookahead = 6 + 0.6f * std::max(v, 0.0f);
  Vector3 aim = s.route.AimAt(rear + lookahead);
  in.steer = PursuitSteer(car, s.shape, aim);

  if (s.arrived) {
    s.reason = "arrived";
    Hold(car, &in);
    Input::SetDrivingOverride(in);
    return;
  }
  const float cruise = kCruiseKmh / 3.6f;
  float target = cruise;
  s.reason = "driving";
  auto limit = [&](float allowed, const char* why) {
    if (allowed < target) {
      target = allowed;
      s.reason = why;
    }
  };
  limit(s.route.BendSpeed(rear + s.shape.wheelbase * 0.5f, kComfortDecel), "bend");
  if (toEnd < kApproachMetres) limit(kApproachKmh / 3.6f, "approach");
  limit(SignalSpeed(s, front, v, cruise), "signal");
  limit(TrafficSpeed(s, pos, fwd, rear, front), "traffic");
  if (target < 0.3f) {
    Hold(car, &in);
    Input::SetDrivingOverride(in);
    return;
  }
  Pedals p = SpeedPedals(target, v, kStandstillKmh);
  in.throttle = p.throttle;
  in.brake = p.brake;
  Input::SetDrivingOverride(in);
}

}  // namespace bw
