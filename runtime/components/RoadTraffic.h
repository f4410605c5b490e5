// Road traffic: signals cycling through their phases, lanes made of waypoints, and
// traffic cars that drive their lanes, keep their distance and stop at red.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Time.h"

namespace bw {

// What a signal shows; the order is the one game code relies on (red is 1).
enum class LightType { Green = 0, Red = 1, Yellow = 2, NoLight = 3 };

class TrafficSignal : public Component {
  BW_COMPONENT(TrafficSignal)
 public:
  float greenSeconds = 12, yellowSeconds = 3, redSeconds = 15;  // game time
  float offset = 0;      // seconds into the cycle at time 0 (opposed directions differ)
  bool working = true;   // false: no light at all
  Ref<GameObject> greenLamp, yellowLamp, redLamp;

  // Asked by every car on the signal's lanes every step and for every signal every
  // frame: the light as last worked out is handed out inline while the game time is
  // within the span it holds for and the settings are the ones it was worked out from.
  LightType CurrentLightType() const { return LightAt(Time::time()); }
  // Seconds until the light next changes.
  float TimeToChange() const;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The lamps follow the light at the start of each frame, in one pass over the started,
  // enabled signals: most frames nothing changes.
  static std::vector<TrafficSignal*>& Shown();
  static void ShowAll();
  void ShowLight();
  bool started_ = false;
  // The phase settings, compared as bits (asked of every signal every frame).
  struct PhaseSettings {
    uint64_t greenYellow = 0, redOffset = 0;
    bool working = false;
    bool operator==(const PhaseSettings&) const = default;
  };
  PhaseSettings Settings() const {
    PhaseSettings b;
    const float gy[2] = {greenSeconds, yellowSeconds}, ro[2] = {redSeconds, offset};
    __builtin_memcpy(&b.greenYellow, gy, sizeof gy);
    __builtin_memcpy(&b.redOffset, ro, sizeof ro);
    b.working = working;
    return b;
  }
  LightType LightAt(double t) const {
    if (t >= lightFrom_ && t < lightUntil_ && Settings() == lightSettings_) return light_;
    return WorkOutLightType(t);
  }
  LightType ComputeLightType() const;
  LightType WorkOutLightType(double t) const;  // LightAt out of its span
  LightType shown_ = LightType::NoLight;
  // The light as last worked out, the settings it was worked out from and the game
  // times between which it holds with them.
  mutable LightType light_ = LightType::NoLight;
  mutable PhaseSettings lightSettings_;
  mutable double lightFrom_ = 0, lightUntil_ = -1;
};

// A lane: its children, in order, are the waypoints. Cars stop before waypoint
// `stopIndex` while `signal` is not green. At the end a car takes one of `next`.
class TrafficLane : public Component {
  BW_COMPONENT(TrafficLane)
 public:
  Ref<TrafficSignal> signal;
  int stopIndex = -1;
  float speedLimit = 9;  // metres per second
  std::vector<Ref<TrafficLane>> next;

  // World positions of the waypoints (the children, in order). Lanes are scenery: read
  // once, on first use; call InvalidatePoints() after moving a lane or its waypoints.
  const std::vector<Vector3>& Points() const {
    if (!pointsRead_) ReadPoints();  // every car asks every step
    return points_;
  }
  void InvalidatePoints() { pointsRead_ = false; }
  void Fields(FieldVisitor& v) override;

 private:
  void ReadPoints() const;
  mutable std::vector<Vector3> points_;
  mutable bool pointsRead_ = false;
};

class TrafficCar : public Component {
  BW_COMPONENT(TrafficCar)
 public:
  Ref<TrafficLane> lane;
  int target = 1;          // waypoint being approached
  float speed = 0;         // metres per second, current
  float acceleration = 3;  // m/s²
  float braking = 7;       // m/s²
  float gap = 7;           // metres kept to whatever is ahead
  float length = 4.5f;
  // A car stood still by the player's bus in its way for this long (game seconds)
  // leaves the road (its object is switched off), so a bus stuck nose to nose with it
  // is free again; 0 never gives up.
  float giveUpSeconds = 0;
  // The one object besides cars and red lines the car yields to (the player's vehicle):
  // the active object tagged `yieldTo` (empty: none), as long as 2 × yieldToHalfLength
  // metres, in the car's path while its centre is within yieldToHalfWidth metres of the
  // car's line ahead. Scene data sets all three.
  std::string yieldTo;
  float yieldToHalfLength = 0;  // metres
  float yieldToHalfWidth = 0;   // metres

  bool stoppedAtSignal() const { return heldBySignal_; }
  // Game seconds it has been standing because of the player's bus.
  float heldByBusSeconds() const { return heldByBus_; }
  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // The enabled cars (constant-initialised: asked by every car every step).
  static inline constinit std::vector<TrafficCar*> active_;
  // pos and fwd: the car's world position and heading. Exact below `horizon` metres;
  // an answer of `horizon` or more only says nothing is nearer (the caller drives at its
  // limit from there on), and one of `gap` or less that there is no room (the red line
  // is that near: the cars ahead are not measured), while *busNearest is always exact.
  float DistanceToObstacle(const TrafficLane& ln, const std::vector<Vector3>& pts, Vector3 pos, Vector3 fwd,
                           float horizon, bool* busNearest) const;
  // Metres of room beyond which the car drives at `limit` whatever is ahead (infinite
  // when no such distance can be vouched for).
  float SpeedHorizon(float limit) const;
  mutable float horizonFor_[3] = {std::numeric_limits<float>::quiet_NaN()};  // limit, gap, braking
  mutable float horizon_ = 0;
  bool heldBySignal_ = false;
  float heldByBus_ = 0;
  mutable size_t poseSlot_ = 0;  // where this car was last found in the step's pose table
};

}  // namespace bw
