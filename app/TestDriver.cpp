// Pure-pursuit steering along the minimap route, with a speed held by throttle and
// brake; inputs go through the driving override, as a player's would.
#include "app/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/components/Minimap.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Transform.h"
#include "runtime/input/Input.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

namespace app {
namespace {

struct State {
  bool enabled = false;
  bool arrived = false;
  int hook = 0, shutdownHook = 0;
  Ref<RouteDrawer> drawer;
};
State& S() {
  static State s;
  return s;
}

// The active route drawer with a target, preferring one whose route starts at the bus.
RouteDrawer* ActiveDrawer(CarController* car) {
  RouteDrawer* best = nullptr;
  for (RouteDrawer* d : FindObjectsOfType<RouteDrawer>()) {
    if (!d->isActiveAndEnabled() || !d->to) continue;
    if (!best || (d->from && d->from->gameObject() == car->gameObject())) best = d;
  }
  return best;
}

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The point `ahead` metres further along `path` than the point of the path nearest to
// `pos` (ground plane). Ties go to the later segment: the route starts at the bus and
// may double back to the nearest road node behind it.
Vector3 LookAhead(const std::vector<Vector3>& path, Vector3 pos, float ahead) {
  if (path.size() < 2) return path.empty() ? pos : path.back();
  size_t best = 0;
  float bestDist = 1e30f, bestT = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    Vector3 a = path[i], b = path[i + 1];
    Vector3 ab(b.x - a.x, 0, b.z - a.z), ap(pos.x - a.x, 0, pos.z - a.z);
    float len2 = ab.x * ab.x + ab.z * ab.z;
    float t = len2 > 1e-6f ? std::clamp((ap.x * ab.x + ap.z * ab.z) / len2, 0.0f, 1.0f) : 1.0f;
    float d = Flat(ap - ab * t);
    if (d <= bestDist + 0.5f) {
      best = i;
      bestDist = std::min(d, bestDist);
      bestT = t;
    }
  }
  Vector3 at = path[best] + (path[best + 1] - path[best]) * bestT;
  for (size_t i = best + 1; i < path.size(); ++i) {
    float seg = Flat(path[i] - at);
    if (seg >= ahead) return at + (path[i] - at) * (ahead / seg);
    ahead -= seg;
    at = path[i];
  }
  return path.back();
}

// Brakes down to walking pace, then holds on the handbrake: the brake pedal held at
// rest would engage reverse.
void Hold(CarController* car, DrivingInput* in) {
  if (car && car->speed() > TestDriver::kStandstillKmh) {
    in->brake = 1;
  } else {
    in->brake = 0;
    in->handbrake = true;
  }
}

}  // namespace

void TestDriver::SetEnabled(bool on) {
  State& s = S();
  if (on == s.enabled) return;
  s.enabled = on;
  s.arrived = false;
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

std::string TestDriver::targetPath() {
  RouteDrawer* d = S().drawer.get();
  return d && d->to ? d->to->gameObject()->path() : std::string();
}

void TestDriver::Drive() {
  State& s = S();
  CarController* car = CarController::activePlayerVehicle();
  DrivingInput in;
  in.source = DrivingInput::Source::Automation;
  RouteDrawer* drawer = car ? ActiveDrawer(car) : nullptr;
  s.drawer = drawer;
  if (!car || !drawer) {
    Hold(car, &in);  // nowhere to go: stand still
    Input::SetDrivingOverride(in);
    return;
  }
  Transform* bus = car->transform();
  Vector3 pos = bus->position();
  Vector3 goal = drawer->to->position();
  float toGoal = Flat(goal - pos);
  s.arrived = toGoal <= kArrivedMetres;

  std::vector<Vector3> path = drawer->route();
  path.push_back(goal);
  Vector3 aim = LookAhead(path, pos, kLookaheadMetres);
  Vector3 fwd = bus->forward();
  Vector3 dir = aim - pos;
  float heading = std::atan2(fwd.x, fwd.z), wanted = std::atan2(dir.x, dir.z);
  float error = std::remainder(wanted - heading, 2.0f * 3.14159265f) * 57.29578f;  // degrees, + is to the right
  in.steer = std::clamp(error / kFullLockDegrees, -1.0f, 1.0f);

  if (s.arrived) {
    Hold(car, &in);
    Input::SetDrivingOverride(in);
    return;
  }
  float target = std::fabs(error) > 30 ? kTurnKmh : kCruiseKmh;
  if (toGoal < kApproachMetres) target = std::min(target, kApproachKmh);
  // Rolling backwards counts as negative speed: throttle puts it back in drive.
  float speed = car->direction() > 0 ? car->speed() : -car->speed();
  float diff = target - speed;
  if (diff > 0) in.throttle = std::clamp(diff / 10.0f, 0.15f, 1.0f);
  else if (speed > kStandstillKmh) in.brake = std::clamp(-diff / 10.0f, 0.1f, 1.0f);
  Input::SetDrivingOverride(in);
}

}  // namespace app
