// Pure-pursuit steering along the minimap route, with a speed held by throttle and
// brake; inputs go through the driving override, as a player's would.
#include "app/TestDriver.h"

#include <algorithm>
#include <cmath>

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
    in.brake = 1;  // nowhere to go: stand still
    Input::SetDrivingOverride(in);
    return;
  }
  Transform* bus = car->transform();
  Vector3 pos = bus->position();
  Vector3 goal = drawer->to->position();
  float toGoal = Flat(goal - pos);
  s.arrived = toGoal <= kArrivedMetres;

  // The first route point beyond the look-ahead distance, else the goal itself.
  Vector3 aim = goal;
  for (const Vector3& p : drawer->route())
    if (Flat(p - pos) > kLookaheadMetres) {
      aim = p;
      break;
    }
  Vector3 fwd = bus->forward();
  Vector3 dir = aim - pos;
  float heading = std::atan2(fwd.x, fwd.z), wanted = std::atan2(dir.x, dir.z);
  float error = std::remainder(wanted - heading, 2.0f * 3.14159265f) * 57.29578f;  // degrees, + is to the right
  in.steer = std::clamp(error / kFullLockDegrees, -1.0f, 1.0f);

  float target = std::fabs(error) > 30 ? kTurnKmh : kCruiseKmh;
  if (toGoal < kApproachMetres) target = std::min(target, kApproachKmh);
  if (s.arrived) target = 0;
  float speed = car->direction() > 0 ? car->speed() : -car->speed();
  float diff = target - speed;
  if (diff > 0) {
    in.throttle = std::clamp(diff / 10.0f, 0.15f, 1.0f);
  } else {
    in.brake = std::clamp(-diff / 10.0f, 0.1f, 1.0f);
    if (target == 0) in.brake = 1;
  }
  Input::SetDrivingOverride(in);
}

}  // namespace app
