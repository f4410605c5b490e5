// Route geometry: waypoint polylines, and lane paths of streets as offset lines with
// corners as arcs tangent to both.
#include "runtime/vehicle/DriveRoute.h"

#include <algorithm>
#include <cmath>

#include "runtime/components/RoadTraffic.h"


namespace bw {
namespace {

// Turns street nodes or plain waypoints into one flat polyline and answers questions about it by
// distance in metres along it. Build merges nodes into legs, shifts each to its lane, joins them
// with arcs and finally projects the stop lines onto the result; SetPoints loads the points as
// given. Both go through Add, which keeps points, running distances and the two speed limit lists
// parallel, so an index means the same point in each. The queries find a segment from the running
// distances and read the other lists there.
constexpr float kNoLimit = 1e6f;  // m/s: a straight has no arc limit
constexpr float kDeg = 3.14159265f / 180;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
Vector3 RightOf(Vector3 d) { return {d.z, 0, -d.x}; }
// Zero for parallel directions and negative when b points to the right of a.
float Cross2(Vector3 a, Vector3 b) { return a.x * b.z - a.z * b.x; }

// One street of the route: the centre line from a to b, and how far right its lane is.
struct Leg {
  Vector3 a, b, d;
  float len = 0, off = 0;
  Vector3 lane(float along) const { return a + d * along + RightOf(d) * off; }
};

std::vector<Leg> Legs(const std::vector<Vector3>& pts) {
  std::vector<Leg> legs;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // Starting from the last leg's end, not from pts[i], leaves no gap after a node closer than
    // 0.5 m has been skipped.
    Vector3 a = legs.empty() ? pts[i] : legs.back().b, b = pts[i + 1];
    if ((b - a).magnitude() < 0.5f) continue;
    Vector3 d = (b - a).normalized();
    // Nodes every few metres along one street make one leg.
    if (!legs.empty() && Vector3::Dot(legs.back().d, d) > std::cos(5 * kDeg)) {
      Leg& l = legs.back();
      l.b = b;
      l.d = (b - l.a).normalized();
      l.len = (b - l.a).magnitude();
      continue;
    }
    legs.push_back({a, b, d, (b - a).magnitude(), 0});
  }
  return legs;
}

// The outermost traffic lane right of the leg's centre line, running its way.
float LaneOffset(const Leg& leg, const std::vector<LaneSegment>& lanes) {
  // Stays 0 when no lane qualifies, and the route then follows the centre line.
  float best = 0;
  Vector3 right = RightOf(leg.d);
  for (const LaneSegment& s : lanes) {
    Vector3 a = Flat(s.a), b = Flat(s.b);
    Vector3 ab = b - a;
    float len = ab.magnitude();
    // The dot product drops oncoming and crossing lanes: 0.95 allows about 18 degrees of
    // difference.
    if (len < 0.5f || Vector3::Dot(ab / len, leg.d) < 0.95f) continue;
    float sa = Vector3::Dot(a - leg.a, leg.d), sb = Vector3::Dot(b - leg.a, leg.d);
    if (std::min(sb, leg.len) - std::max(sa, 0.0f) < 1) continue;  // beside another street
    float lat = Vector3::Dot((a + b) * 0.5f - leg.a, right);
    if (lat > 0.5f && lat <= DriveRoute::kMaxLaneOffset) best = std::max(best, lat);
  }
  return best;
}

}  // namespace

void DriveRoute::Clear() {
  points_.clear();
  cumulative_.clear();
  limit_.clear();
  arcLimit_.clear();
  signals_.clear();
  loop_ = false;
}

void DriveRoute::SetPoints(const std::vector<Vector3>& points, bool loop) {
  Clear();
  for (const Vector3& p : points) Add(p, kNoLimit);
  // A loop of three points or more closes back to its first.
  if (loop && points_.size() > 2) {
    Vector3 first = points_.front();
    // If the input already repeats its first point at the end, Add merges this one into it.
    Add(first, kNoLimit);
    loop_ = true;
  }
}

float DriveRoute::Wrap(float s) const {
  float len = length();
  // fmod keeps the sign of s, hence the second pass: on a 100 m loop, -10 becomes 90 and 250
  // becomes 50.
  if (loop_ && len > 0) return std::fmod(std::fmod(s, len) + len, len);
  return std::clamp(s, 0.0f, len);
}

float DriveRoute::Ahead(float s, float from) const {
  float len = length();
  if (!loop_ || len <= 0) return s - from;
  // The shorter way round a loop, negative when s lies behind: at length 100, s = 5 seen from 95
  // gives 60 - 50 = 10.
  return std::fmod(std::fmod(s - from, len) + 1.5f * len, len) - 0.5f * len;
}

void DriveRoute::Add(Vector3 p, float limit, bool onArc) {
  p = Flat(p);
  if (!points_.empty() && (p - points_.back()).magnitude() < 0.05f) {
    // A point within 5 cm of the last is dropped, but its stricter limit survives on the point
    // that stays.
    limit_.back() = std::min(limit_.back(), limit);
    return;
  }
  cumulative_.push_back(points_.empty() ? 0 : cumulative_.back() + (p - points_.back()).magnitude());
  points_.push_back(p);
  limit_.push_back(limit);
  // limit_ belongs to the point itself, arcLimit_ to the segment that ends at it.
  arcLimit_.push_back(onArc ? limit : kNoLimit);
}

void DriveRoute::Build(const std::vector<Vector3>& centre, Vector3 target, const std::vector<LaneSegment>& lanes,
                      const std::vector<StopLine>& lines) {
  Clear();
  target = Flat(target);
  // The road nodes only: the bus may stand anywhere beside the first, and the target
  // (a kerb-side stop) beside the last.
  std::vector<Vector3> pts;
  // Four entries leave the two middle ones; two or three leave a single node, which the fallback
  // below joins to the target.
  for (size_t i = centre.size() > 2 ? 1 : 0; i + 1 < centre.size(); ++i) pts.push_back(Flat(centre[i]));
  if (pts.size() < 2) {
    // No street to follow: straight at the target from the one node, or from the bus.
    Vector3 from = !pts.empty() ? pts[0] : centre.empty() ? target : Flat(centre.front());
    pts = {from, target};
  }
  std::vector<Leg> legs = Legs(pts);
  // Happens when the target is within half a metre of the only start point; the route then stays
  // empty.
  if (legs.empty()) return;
  for (Leg& l : legs) l.off = LaneOffset(l, lanes);
  // The last street runs on to abeam the target.
  Leg& last = legs.back();
  // Only the distance along the street counts, not the target's sideways offset. The floor keeps
  // the end ahead of the leg's start when the target lies behind it.
  last.len = std::max(Vector3::Dot(target - last.a, last.d), 0.5f);
  last.b = last.a + last.d * last.len;

  float entry = 0;  // where the current leg's straight starts (metres along it)
  Add(legs[0].lane(0), kNoLimit);
  for (size_t i = 0; i < legs.size(); ++i) {
    const Leg& l = legs[i];
    if (i + 1 == legs.size()) {
      Add(l.lane(l.len), kNoLimit);
      break;
    }
    const Leg& n = legs[i + 1];
    float cosT = std::clamp(Vector3::Dot(l.d, n.d), -1.0f, 1.0f);
    float theta = std::acos(cosT);
    Vector3 p1 = l.lane(0), p2 = n.lane(0);
    float den = Cross2(l.d, n.d);
    // Nearly straight on or nearly back again, the lane lines cross too far off or not at all, so
    // a plain segment joins the two lanes.
    if (theta < 10 * kDeg || theta > 170 * kDeg || std::fabs(den) < 1e-4f) {
      Add(l.lane(l.len), kNoLimit);
      Add(n.lane(0), kNoLimit);
      entry = 0;
      continue;
    }
    // Where the two lane lines cross, and the arc tangent to both.
    float u = Cross2(p2 - p1, n.d) / den;
    Vector3 x = p1 + l.d * u;
    float w = Vector3::Dot(x - p2, n.d);
    bool right = Vector3::Dot(n.d, RightOf(l.d)) > 0;
    float half = std::tan(theta / 2);
    float t = (right ? kRightTurnRadius : kLeftTurnRadius) * half;
    // The tangent length is cut to 90% of what the previous corner left of this leg and half of
    // what remains of the next, so neighbouring arcs cannot overlap. The radius shrinks with it:
    // at 90 degrees, 20 m left on the next leg allows at most 10 m.
    t = std::min({t, std::max(u - entry, 0.5f) * 0.9f, std::max(n.len - w, 0.5f) * 0.5f});
    float radius = t / half;
    Vector3 t1 = x - l.d * t, t2 = x + n.d * t;
    Vector3 c = t1 + (right ? RightOf(l.d) : RightOf(l.d) * -1.0f) * radius;
    Vector3 v0 = t1 - c, v1 = t2 - c;
    float limit = std::sqrt(kLateralAccel * radius);
    int steps = std::max(2, static_cast<int>(std::ceil(theta / (10 * kDeg))));
    float st = std::sin(theta);
    for (int k = 0; k <= steps; ++k) {
      float f = static_cast<float>(k) / static_cast<float>(steps);
      // Interpolating between the two radius vectors by angle keeps each point on the circle; st
      // is not zero, since theta lies between 10 and 170 degrees here. The first point ends the
      // straight, so its segment carries no arc limit.
      Add(c + (v0 * std::sin((1 - f) * theta) + v1 * std::sin(f * theta)) / st, limit, k > 0);
    }
    entry = w + t;
  }

  for (const StopLine& line : lines) {
    if (!line.signal) continue;
    float dist = 0;
    // Needs the finished polyline; -1 searches all of it.
    float s = Nearest(line.at, -1, &dist);
    // The direction test drops lines meant for oncoming or crossing traffic, even when they lie
    // close to the route.
    if (dist > kStopLineReach || Vector3::Dot(DirectionAt(s), Flat(line.dir).normalized()) < 0.8f) continue;
    signals_.push_back({s, line.signal});
  }
  std::sort(signals_.begin(), signals_.end(), [](const SignalAhead& a, const SignalAhead& b) { return a.s < b.s; });
}

float DriveRoute::Nearest(Vector3 pos, float from, float* distance, float* side) const {
  pos = Flat(pos);
  float best = 1e30f, bestS = 0, bestSide = 0;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    if (from >= 0) {
      float a0 = Ahead(cumulative_[i], from), a1 = a0 + (cumulative_[i + 1] - cumulative_[i]);
      // With a known position, only segments from 10 m behind to 40 m ahead are considered, so the
      // result cannot jump to another stretch that passes nearby. If none qualifies, the distance
      // comes back as 1e30.
      if (a1 < -10 || a0 > 40) continue;
    }
    Vector3 a = points_[i], ab = points_[i + 1] - a;
    float len2 = ab.sqrMagnitude();
    float u = len2 > 1e-8f ? std::clamp(Vector3::Dot(pos - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vector3 off = pos - (a + ab * u);
    float d = off.magnitude();
    if (d < best) {
      best = d;
      bestS = cumulative_[i] + u * (cumulative_[i + 1] - cumulative_[i]);
      // Positive to the right of the direction of travel.
      bestSide = len2 > 1e-8f ? Vector3::Dot(off, RightOf(ab.normalized())) : 0.0f;
    }
  }
  if (distance) *distance = best;
  if (side) *side = bestSide;
  return loop_ ? Wrap(bestS) : bestS;
}

size_t DriveRoute::SegmentAt(float s) const {
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
  size_t i = it == cumulative_.begin() ? 0 : static_cast<size_t>(it - cumulative_.begin()) - 1;
  // The cap puts the route's very end in its last segment. At least two points are required, which
  // the callers check first.
  return std::min(i, points_.size() - 2);
}

Vector3 DriveRoute::PointAt(float s) const {
  if (points_.size() < 2) return end();
  s = Wrap(s);
  size_t i = SegmentAt(s);
  float seg = cumulative_[i + 1] - cumulative_[i];
  return Vector3::Lerp(points_[i], points_[i + 1], seg > 1e-4f ? (s - cumulative_[i]) / seg : 0);
}

Vector3 DriveRoute::DirectionAt(float s) const {
  if (points_.size() < 2) return {0, 0, 1};
  size_t i = SegmentAt(Wrap(s));
  return (points_[i + 1] - points_[i]).normalized();
}

Vector3 DriveRoute::AimAt(float s) const {
  if (loop_ || s <= length()) return PointAt(s);
  // Past the end of an open route the aim moves on along the last direction: at 106 on a 100 m
  // route it is 6 m beyond the end.
  return end() + DirectionAt(length()) * (s - length());
}

float DriveRoute::LimitAt(float s) const {
  if (points_.size() < 2) return kNoLimit;
  // The +1 picks the segment's end point, where Add stored its arc limit.
  return arcLimit_[SegmentAt(Wrap(s)) + 1];
}

float DriveRoute::BendSpeed(float s, float decel) const {
  float v = LimitAt(s);
  for (size_t i = 0; i < points_.size(); ++i) {
    float ahead = cumulative_[i] - s;
    if (ahead < 0 || limit_[i] >= kNoLimit) continue;
    if (ahead > 120) break;
    // The highest speed now that still allows slowing to the limit by that point: a limit of 5
    // m/s, 25 m ahead at 1.5 m/s² gives sqrt(25 + 75) = 10. Distances are not wrapped, but looped
    // routes hold no limits.
    v = std::min(v, std::sqrt(limit_[i] * limit_[i] + 2 * decel * ahead));
  }
  return v;
}

float DriveRoute::TurnAhead(float s, float span) const {
  // Chords 4 m long, compared one with the next.
  float turned = 0;
  Vector3 prev = PointAt(s + 4) - PointAt(s);
  for (float d = 4; d < span; d += 4) {
    Vector3 next = PointAt(s + d + 4) - PointAt(s + d);
    if (prev.sqrMagnitude() > 1e-6f && next.sqrMagnitude() > 1e-6f) {
      float c = std::clamp(Vector3::Dot(prev.normalized(), next.normalized()), -1.0f, 1.0f);
      // Angles add up without sign, so 30 degrees right and then 30 left count as 60. Beyond an
      // open route's end the chords have no length and add nothing.
      turned += std::acos(c) * kRad2Deg;
    }
    prev = next;
  }
  return turned;
}

}  // namespace bw
