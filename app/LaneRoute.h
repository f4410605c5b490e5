// The test driver's path: the minimap's centre-line route moved over to the driving
// lane of each street (as the traffic lanes lie), with the corners rounded to arcs a bus
// can take, the speed each arc allows, and the stop lines of the signals met on the way.
#pragma once

#include <vector>

#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {
class TrafficSignal;
}

namespace app {

// A piece of a traffic lane, driven from a to b.
struct LaneSegment {
  bw::Vector3 a, b;
};

// Where a lane stops for its signal: the stop point, the lane's heading there.
struct StopLine {
  bw::Vector3 at, dir;
  bw::Ref<bw::TrafficSignal> signal;
};

class LaneRoute {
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
    bw::Ref<bw::TrafficSignal> signal;
  };

  // From `centre` (the minimap route: the bus first, then the road nodes, then the
  // target) to the lane point abeam `target`.
  void Build(const std::vector<bw::Vector3>& centre, bw::Vector3 target, const std::vector<LaneSegment>& lanes,
             const std::vector<StopLine>& lines);
  void Clear();

  bool empty() const { return points_.size() < 2; }
  const std::vector<bw::Vector3>& points() const { return points_; }
  float length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
  bw::Vector3 end() const { return points_.empty() ? bw::Vector3() : points_.back(); }
  const std::vector<SignalAhead>& signals() const { return signals_; }

  // Metres along the path of its point nearest to `pos` (ground plane), searched from
  // `from` - 10 to `from` + 40 metres, or everywhere when `from` is negative.
  float Nearest(bw::Vector3 pos, float from, float* sideways = nullptr) const;
  bw::Vector3 PointAt(float s) const;
  bw::Vector3 DirectionAt(float s) const;
  // The fastest speed (m/s) at `s` from which every arc ahead can still be met slowing
  // at `decel` m/s².
  float BendSpeed(float s, float decel) const;
  // The arc speed limit at `s` itself (m/s; large on straights and between arcs).
  float LimitAt(float s) const;

 private:
  void Add(bw::Vector3 p, float limit, bool onArc = false);
  size_t SegmentAt(float s) const;

  std::vector<bw::Vector3> points_;
  std::vector<float> cumulative_;  // metres from the start to each point
  std::vector<float> limit_;       // m/s the path allows at each point
  std::vector<float> arcLimit_;    // m/s on the segment ending at each point (arcs only)
  std::vector<SignalAhead> signals_;
};

}  // namespace app
