// Signal phases and lane driving.
#include "runtime/components/RoadTraffic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "runtime/components/TrafficCarTable.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"

namespace bw {
BW_REGISTER_COMPONENT(TrafficSignal);
BW_REGISTER_COMPONENT(TrafficLane);
BW_REGISTER_COMPONENT(TrafficCar);

void TrafficSignal::Fields(FieldVisitor& v) {
  v.Field("greenSeconds", greenSeconds);
  v.Field("yellowSeconds", yellowSeconds);
  v.Field("redSeconds", redSeconds);
  v.Field("offset", offset);
  v.Field("working", working);
  v.Field("greenLamp", greenLamp);
  v.Field("yellowLamp", yellowLamp);
  v.Field("redLamp", redLamp);
}

namespace {
// Game seconds before a predicted light change from which the lamps are looked at again.
constexpr double kChangeGuardSeconds = 1e-3;

double CyclePos(const TrafficSignal& s, double* cycle) {
  *cycle = s.greenSeconds + s.yellowSeconds + s.redSeconds;
  if (*cycle <= 0) return 0;
  return std::fmod(Time::time() + s.offset, *cycle);
}
}  // namespace

LightType TrafficSignal::WorkOutLightType(double t) const {
  // Valid from now until just before the light changes (a few times a cycle), while the
  // settings stay; a millisecond early, so the change itself is always worked out in full.
  light_ = ComputeLightType();
  lightSettings_ = Settings();
  lightFrom_ = t;
  lightUntil_ = light_ == LightType::NoLight ? std::numeric_limits<double>::infinity()
                                             : t + static_cast<double>(TimeToChange()) - kChangeGuardSeconds;
  return light_;
}

LightType TrafficSignal::ComputeLightType() const {
  if (!working) return LightType::NoLight;
  double cycle;
  double p = CyclePos(*this, &cycle);
  if (cycle <= 0) return LightType::NoLight;
  if (p < greenSeconds) return LightType::Green;
  if (p < greenSeconds + yellowSeconds) return LightType::Yellow;
  return LightType::Red;
}

float TrafficSignal::TimeToChange() const {
  double cycle;
  double p = CyclePos(*this, &cycle);
  if (p < greenSeconds) return static_cast<float>(greenSeconds - p);
  if (p < greenSeconds + yellowSeconds) return static_cast<float>(greenSeconds + yellowSeconds - p);
  return static_cast<float>(cycle - p);
}

std::vector<TrafficSignal*>& TrafficSignal::Shown() {
  static std::vector<TrafficSignal*> signals;
  return signals;
}

void TrafficSignal::ShowAll() {
  // A frame's game time is set before its first hook, so the lamps change on the frame
  // their phase does, as a per-signal Update would have them; they are lit before the
  // frame's fixed steps and drawing. By index: a lamp switched on or off may enable
  // another signal (looked at in this same pass).
  const double t = Time::time();
  std::vector<TrafficSignal*>& list = Shown();
  for (size_t i = 0; i < list.size(); ++i) {
    TrafficSignal* s = list[i];
    if (s->LightAt(t) != s->shown_ && !s->destroyPending()) s->ShowLight();
  }
}

void TrafficSignal::Start() {
  started_ = true;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Engine::Get().AddHook(Engine::Hook::BeginFrame, [](double) { ShowAll(); });
  }
  Shown().push_back(this);
  ShowLight();
}

void TrafficSignal::OnEnable() {
  if (started_) Shown().push_back(this);
}

void TrafficSignal::OnDisable() { std::erase(Shown(), this); }

void TrafficSignal::ShowLight() {
  const LightType now = CurrentLightType();
  if (now == shown_) return;
  shown_ = now;
  if (greenLamp) greenLamp->SetActive(now == LightType::Green);
  if (yellowLamp) yellowLamp->SetActive(now == LightType::Yellow);
  if (redLamp) redLamp->SetActive(now == LightType::Red);
}

void TrafficLane::Fields(FieldVisitor& v) {
  v.Field("signal", signal);
  v.Field("stopIndex", stopIndex);
  v.Field("speedLimit", speedLimit);
  v.Field("next", next);
}

void TrafficLane::ReadPoints() const {
  points_.clear();
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) points_.push_back(t->GetChild(i)->position());
  pointsRead_ = true;
}

void TrafficCar::Fields(FieldVisitor& v) {
  v.Field("lane", lane);
  v.Field("target", target);
  v.Field("acceleration", acceleration);
  v.Field("braking", braking);
  v.Field("gap", gap);
  v.Field("length", length);
  v.Field("giveUpSeconds", giveUpSeconds);
  v.Field("yieldTo", yieldTo);
  v.Field("yieldToHalfLength", yieldToHalfLength);
  v.Field("yieldToHalfWidth", yieldToHalfWidth);
}

void TrafficCar::OnEnable() {
  heldByBus_ = 0;
  active_.push_back(this);
}
void TrafficCar::OnDisable() { std::erase(active_, this); }

void TrafficCar::Start() {
  if (!lane) return;
  auto pts = lane->Points();
  if (pts.size() < 2) return;
  target = std::clamp(target, 1, static_cast<int>(pts.size()) - 1);
  transform()->SetPosition(pts[static_cast<size_t>(target - 1)]);
  Vector3 d = pts[static_cast<size_t>(target)] - pts[static_cast<size_t>(target - 1)];
  if (d.sqrMagnitude() > 1e-6f) transform()->SetRotation(Quaternion::LookRotation({d.x, 0, d.z}));
}

namespace {
// Where every active car is, and what the cars yield to, found once per fixed step
// rather than once per car (a reset, new cars or a new object to yield to: again).
struct StepCars {
  double at = -1;
  uint64_t generation = ~uint64_t{0};
  std::vector<const TrafficCar*> cars;
  TrafficCarTable table;
  // The object of each tag the cars yield to (all cars of a scene share one, as a rule).
  std::vector<std::pair<std::string, Ref<GameObject>>> yieldTo;
  // The object tagged `tag`, looked for once a step and again should it lose its tag.
  GameObject* YieldTo(const std::string& tag) {
    if (tag.empty()) return nullptr;
    for (auto& [t, ref] : yieldTo) {
      if (t != tag) continue;
      GameObject* g = ref.get();
      if (g && !g->CompareTag(tag)) {
        ref = GameObject::FindWithTag(tag);
        g = ref.get();
      }
      return g;
    }
    yieldTo.emplace_back(tag, GameObject::FindWithTag(tag));
    return yieldTo.back().second.get();
  }
};
StepCars& CarPoses(const std::vector<TrafficCar*>& cars) {
  static StepCars step;
  uint64_t gen = Engine::Get().componentGeneration();
  if (step.at == Time::fixedTime() && step.generation == gen && step.cars.size() == cars.size()) return step;
  step.at = Time::fixedTime();
  step.generation = gen;
  step.cars.assign(cars.begin(), cars.end());
  step.table.Resize(cars.size());
  for (size_t i = 0; i < cars.size(); ++i) step.table.Set(i, cars[i]->transform()->position(), cars[i]->length);
  step.table.Sort();
  step.yieldTo.clear();
  return step;
}
}  // namespace

[[gnu::always_inline]] inline float TrafficCar::SpeedHorizon(float limit) const {
  // The same limit, gap and braking step after step: worked out again only when one
  // of them changes.
  if (limit == horizonFor_[0] && gap == horizonFor_[1] && braking == horizonFor_[2]) return horizon_;
  horizonFor_[0] = limit;
  horizonFor_[1] = gap;
  horizonFor_[2] = braking;
  // From `h` metres on, the room the car has (h - gap) lets it stop from `limit` with
  // its braking: it drives at its limit. Checked with the very sums FixedUpdate makes,
  // which only grow with the distance.
  horizon_ = std::numeric_limits<float>::infinity();
  if (!(braking > 0)) return horizon_;
  const float h = gap + limit * limit / (2 * braking) + 1;
  const float room = h - gap;
  if (room > 0 && std::sqrt(2 * braking * room) >= limit && std::isfinite(h)) horizon_ = h;
  return horizon_;
}

// Distance along the car's heading to the nearest thing it must not drive into: a car
// ahead in its lane, the player's bus in its path, or a red stop line.
// Inlined into FixedUpdate, its only caller (every car, every step).
[[gnu::always_inline]] inline float TrafficCar::DistanceToObstacle(const TrafficLane& ln, const std::vector<Vector3>& pts, Vector3 pos,
                                      Vector3 fwd, float horizon, bool* busNearest) const {
  *busNearest = false;
  StepCars& step = CarPoses(active_);
  const size_t n = step.cars.size();
  if (poseSlot_ >= n || step.cars[poseSlot_] != this)
    poseSlot_ = static_cast<size_t>(std::find(step.cars.begin(), step.cars.end(), this) - step.cars.begin());
  const int self = static_cast<int>(poseSlot_);
  // The red stop line, when it counts: metres along the heading (NaN: it does not).
  const TrafficSignal* signal = ln.signal.get();
  const int stopIndex = ln.stopIndex;
  const LightType light =
      signal && stopIndex >= 0 && target <= stopIndex ? signal->CurrentLightType() : LightType::Green;
  float lineAlong = std::numeric_limits<float>::quiet_NaN();
  if (light != LightType::Green && light != LightType::NoLight) {
    Vector3 line = pts[static_cast<size_t>(std::min<int>(stopIndex, static_cast<int>(pts.size()) - 1))];
    float along = Vector3::Dot(line - pos, fwd);
    if (along > -0.5f) lineAlong = along;
  }
  // The object it yields to, in its path: metres along the heading less its half
  // length (NaN: not in it).
  float busAlong = std::numeric_limits<float>::quiet_NaN();
  if (GameObject* bus = step.YieldTo(yieldTo)) {
    Vector3 d = bus->transform()->position() - pos;
    float along = Vector3::Dot(d, fwd);
    float side = (d - fwd * along).magnitude();
    if (along > 0 && side < yieldToHalfWidth) busAlong = along - yieldToHalfLength;
  }
  // A car standing at its red line within its gap has no room whatever else is ahead
  // (anything nearer only leaves less), and the bus is not its nearest obstacle unless
  // nearer than the line: the cars ahead need not be measured.
  if (lineAlong - gap <= 0 && !(busAlong <= lineAlong)) return lineAlong;
  float best = step.table.NearestAhead(self, pos, fwd, horizon);
  if (!std::isnan(busAlong)) {
    // Whether the bus is nearer than every car needs the nearest car exactly.
    if (!(best < horizon) && !(busAlong < horizon)) best = step.table.NearestAhead(self, pos, fwd);
    if (busAlong < best) {
      best = busAlong;
      *busNearest = true;
    }
  }
  if (lineAlong < best) {
    best = lineAlong;
    *busNearest = false;
  }
  return best;
}

void TrafficCar::FixedUpdate() {
  TrafficLane* ln = lane.get();
  if (!ln) return;
  const std::vector<Vector3>* ptsp = &ln->Points();
  if (ptsp->size() < 2 || target >= static_cast<int>(ptsp->size())) return;
  float dt = Time::fixedDeltaTime();
  float limit = ln->speedLimit;
  bool busNearest = false;
  // The car's world pose, read once: only this step's own moves below change it.
  Transform* t = transform();
  Vector3 pos = t->position();
  const Quaternion rot = t->rotation();
  float room = DistanceToObstacle(*ln, *ptsp, pos, rot * Vector3::forward(), SpeedHorizon(limit), &busNearest) - gap;
  // Speed from which the car can still stop within the room it has.
  float safe = room > 0 ? std::sqrt(2 * braking * room) : 0;
  float want = std::min(limit, safe);
  heldBySignal_ = want < 0.1f;
  speed = want > speed ? std::min(want, speed + acceleration * dt) : std::max(want, speed - braking * dt * 1.5f);
  heldByBus_ = busNearest && speed < 0.1f ? heldByBus_ + dt : 0;
  if (giveUpSeconds > 0 && heldByBus_ >= giveUpSeconds) {
    gameObject()->SetActive(false);
    return;
  }
  float step = speed * dt;
  while (step > 0) {
    const std::vector<Vector3>& pts = *ptsp;
    Vector3 goal = pts[static_cast<size_t>(target)];
    Vector3 d = goal - pos;
    d.y = 0;
    float dist = d.magnitude();
    if (dist > step) {
      t->SetPosition(pos + d / dist * step);
      t->SetRotation(Quaternion::Slerp(rot, Quaternion::LookRotation(d), 0.25f));
      break;
    }
    t->SetPosition({goal.x, pos.y, goal.z});
    pos = t->position();
    step -= dist;
    if (++target >= static_cast<int>(pts.size())) {
      std::vector<TrafficLane*> options;
      for (auto& n : ln->next)
        if (n) options.push_back(n.get());
      if (options.empty()) {
        target = 1;  // a closed loop: start the same lane again
        t->SetPosition(pts[0]);
        pos = t->position();
      } else {
        ln = options[static_cast<size_t>(Random::Range(0, static_cast<int>(options.size())))];
        lane = ln;
        ptsp = &ln->Points();
        target = 1;
        if (ptsp->size() < 2) return;
      }
    }
  }
}

}  // namespace bw
