// The test driver's route, one type for both ways of giving it: a polyline of waypoints
// (open, or closed into a loop that is driven round and round), or the minimap's
// centre-line route moved over to the driving lane of each street (as the traffic lanes
// lie), with the corners rounded to arcs a bus can take, the speed each arc allows, and
// the stop lines of the signals met on the way. Distances along it (s) are metres on the
// ground plane; on a loop they wrap at length().
#pragma once

#include <vector>

#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {

class TrafficSignal;

// A piece of a traffic lane, driven from a to b.
struct LaneSegment {
  Vector3 a, b;
};

// Where a lane stops for its signal: the stop point, the lane's heading there.
struct StopLine {
  Vector3 at, dir;
  Ref<TrafficSignal> signal;
};

class DriveRoute {
 public:
  // Arc radii (metres of the bus's path) for right and left turns: a right turn starts
  // from the kerb lane and must stay off the corner, a left one sweeps over the junction.
  static constexpr float kRightTurnRadius = 9;
  static constexpr float kLeftTurnRadius = 13;
  // Sideways acceleration (m/s²) allowed through an arc; the farthest a lane may lie
  // right of the centre line (metres).
  static constexpr float kLateralAccel = 1.8f;
  static constexpr float kMaxLaneOffset = 7.5f;
  // How close (metres) a stop line must lie to the path to govern it.
  static constexpr float kStopLineReach = 2.0f;

  struct SignalAhead {
    float s;  // metres along the path to the stop point
    Ref<TrafficSignal> signal;
  };

  // From `centre` (the minimap route: the bus first, then the road nodes, then the
  // target) to the lane point abeam `target`.
  void Build(const std::vector<Vector3>& centre, Vector3 target, const std::vector<LaneSegment>& lanes,
             const std::vector<StopLine>& lines);
  // Through `points` as they are (no arcs, no limits); `loop` closes the last point back
  // to the first.
  void SetPoints(const std::vector<Vector3>& points, bool loop);
  void Clear();

  bool empty() const { return points_.size() < 2; }
  bool loop() const { return loop_; }
  const std::vector<Vector3>& points() const { return points_; }
  float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
  Vector3 end() const { return points_.empty() ? Vector3() : points_.back(); }
  const std::vector<SignalAhead>& signals() const { return signals_; }

  // Metres along the path of its point nearest to `pos` (ground plane), searched from
  // `from` - 10 to `from` + 40 metres, or everywhere when `from` is negative. `distance`
  // gets how far off the path `pos` lies (1e30 when nothing lies in the window) and
  // `side` the same signed, positive on the right of the path.
  float Nearest(Vector3 pos, float from, float* distance = nullptr, float* side = nullptr) const;
  // `s` brought onto the path: wrapped on a loop, clamped to [0, length] otherwise.
  float Wrap(float s) const;
  // Metres from `from` ahead to `s`: on a loop the shorter way (negative behind).
  float Ahead(float s, float from) const;
  Vector3 PointAt(float s) const;
  Vector3 DirectionAt(float s) const;
  // The point to aim at `s` metres along: past the end of an open path, straight on
  // along its last direction (so the aim never swings round onto the end point).
  Vector3 AimAt(float s) const;
  // The fastest speed (m/s) at `s` from which every arc ahead can still be met slowing
  // at `decel` m/s².
  float BendSpeed(float s, float decel) const;
  // The arc speed limit at `s` itself (m/s; large on straights and between arcs).
  float LimitAt(float s) const;
  // How far the heading turns over the `span` metres from `s`, degrees.
  float TurnAhead(float s, float span) const;

 private:
  void Add(Vector3 p, float limit, bool onArc = false);
  size_t SegmentAt(float s) const;

  std::vector<Vector3> points_;
  std::vector<float> cumulative_;  // metres from the start to each point
  std::vector<float> limit_;       // m/s the path allows at each point
  std::vector<float> arcLimit_;    // m/s on the segment ending at each point (arcs only)
  std::vector<SignalAhead> signals_;
  bool loop_ = false;
};

}  // namespace bw
