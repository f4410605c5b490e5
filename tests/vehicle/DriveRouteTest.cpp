// The test driver's route: waypoints that may loop, and the lane path (the minimap's
// centre line moved onto the driving lane, corners rounded to arcs, and the stop lines
// that govern the path).
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/vehicle/DriveRoute.h"

using namespace bw;

namespace {

// Two streets meeting at (0, 60): one north from the origin, one east (right turn) or
// west (left turn); a lane 4 m right of the centre each way on both.
struct Corner {
  float east;  // +1 the second street runs east, -1 west
  std::vector<Vector3> centre() const {
    return {{0.5f, 0, -6}, {0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {east * 30, 0, 60}, {east * 60, 0, 60},
            // a kerb-side stop 8 m right of the second street
            {east * 50, 0, 60 - east * 8}};
  }
  std::vector<LaneSegment> lanes() const {
    return {{{4, 0.3f, 0}, {4, 0.3f, 48}},                          // north, on the right
            {{-4, 0.3f, 48}, {-4, 0.3f, 0}},                        // south
            {{east * 12, 0.3f, 60 - east * 4}, {east * 60, 0.3f, 60 - east * 4}},   // away from the corner
            {{east * 60, 0.3f, 60 + east * 4}, {east * 12, 0.3f, 60 + east * 4}}};  // towards it
  }
};

float DistanceToPath(const DriveRoute& r, Vector3 p) {
  float d = 0;
  r.Nearest(p, -1, &d);
  return d;
}

}  // namespace

TEST(DriveRoute, RunsInTheRightHandLaneAndRoundsTheCornerByTheTurnsRadius) {
  struct Case {
    const char* name;
    float east;
    float radius;
  };
  for (Case c : {Case{"right turn", 1, DriveRoute::kRightTurnRadius}, Case{"left turn", -1, DriveRoute::kLeftTurnRadius}}) {
    SCOPED_TRACE(c.name);
    Corner corner{c.east};
    DriveRoute r;
    std::vector<Vector3> centre = corner.centre();
    r.Build(centre, centre.back(), corner.lanes(), {});
    ASSERT_FALSE(r.empty());
    // On the straights it keeps 4 m right of the centre line.
    EXPECT_NEAR(r.PointAt(10).x, 4, 0.01f);
    EXPECT_NEAR(r.PointAt(10).z, 10, 0.01f);
    Vector3 end = r.end();
    EXPECT_NEAR(end.x, c.east * 50, 0.01f) << "abeam the stop";
    EXPECT_NEAR(end.z, 60 - c.east * 4, 0.01f) << "in the lane, not at the kerb";
    // The lane lines cross at x; a 90-degree arc of radius R passes R (sqrt 2 - 1) from it.
    Vector3 x{4, 0, 60 - c.east * 4};
    EXPECT_NEAR(DistanceToPath(r, x), c.radius * (std::sqrt(2.0f) - 1), 0.25f);
    float mid = r.Nearest(x, -1);
    EXPECT_NEAR(r.LimitAt(mid), std::sqrt(DriveRoute::kLateralAccel * c.radius), 0.01f);
    EXPECT_GT(r.LimitAt(10), 100) << "no limit on a straight";
    // Slowing at 1.5 m/s², 30 m before the arc it may still go faster than the arc allows.
    float before = r.BendSpeed(mid - 30, 1.5f);
    EXPECT_GT(before, r.LimitAt(mid) + 1);
    EXPECT_LE(before, std::sqrt(r.LimitAt(mid) * r.LimitAt(mid) + 2 * 1.5f * 30) + 0.01f);
  }
}

TEST(DriveRoute, WithoutLanesFollowsTheCentreLine) {
  Corner corner{1};
  DriveRoute r;
  std::vector<Vector3> centre = corner.centre();
  r.Build(centre, centre.back(), {}, {});
  EXPECT_NEAR(r.PointAt(10).x, 0, 0.01f);
  EXPECT_NEAR(r.end().z, 60, 0.01f);
}

TEST(DriveRoute, OnlyStopLinesOfItsOwnLaneAndDirectionGovernIt) {
  Engine::Get().Reset();
  Corner corner{1};
  std::vector<Vector3> centre = corner.centre();
  struct Line {
    const char* name;
    Vector3 at, dir;
    float s;  // metres along the path, or -1 when it does not govern it
  };
  const Line lines[] = {
      {"its lane before the corner", {4, 0.3f, 44}, {0, 0, 1}, 44},
      {"the oncoming lane", {-4, 0.3f, 4}, {0, 0, -1}, -1},
      {"its lane after the corner", {40, 0.3f, 56}, {1, 0, 0}, -2},
      {"the other side of the second street", {40, 0.3f, 64}, {-1, 0, 0}, -1},
      {"a cross street's lane over its path", {4, 0.3f, 20}, {1, 0, 0}, -1},
  };
  std::vector<StopLine> stopLines;
  std::vector<TrafficSignal*> signals;
  for (const Line& l : lines) {
    signals.push_back(GameObject::Create(l.name)->AddComponent<TrafficSignal>());
    stopLines.push_back({l.at, l.dir, signals.back()});
  }
  stopLines.push_back({{4, 0.3f, 30}, {0, 0, 1}, {}});  // no signal: stops nobody
  DriveRoute r;
  r.Build(centre, centre.back(), corner.lanes(), stopLines);
  ASSERT_EQ(r.signals().size(), 2u);
  EXPECT_EQ(r.signals()[0].signal.get(), signals[0]);
  EXPECT_NEAR(r.signals()[0].s, 44, 0.01f);
  EXPECT_EQ(r.signals()[1].signal.get(), signals[2]) << "in driving order";
  EXPECT_NEAR(r.PointAt(r.signals()[1].s).x, 40, 0.01f);
  Engine::Get().Reset();
}

TEST(DriveRoute, ALoopWrapsItsDistancesAndIsSearchedAcrossItsSeam) {
  // A 40 m square of right-hand bends: +z, +x, -z, -x; 160 m a lap.
  const std::vector<Vector3> square = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}};
  DriveRoute loop;
  loop.SetPoints(square, true);
  ASSERT_TRUE(loop.loop());
  EXPECT_NEAR(loop.length(), 160, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(loop.PointAt(165), loop.PointAt(5)), 0, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(loop.PointAt(-5), Vector3(5, 0, 0)), 0, 1e-3f) << "behind the start: the closing side";
  EXPECT_NEAR(loop.Ahead(3, 155), 8, 1e-3f) << "past the seam is ahead";
  EXPECT_NEAR(loop.Ahead(155, 3), -8, 1e-3f);
  // Near the end of the lap, a point just past the start is found there, not on the
  // closing side it also lies near; left of the +z side is negative.
  float dist = 0, side = 0;
  EXPECT_NEAR(loop.Nearest({-1, 0, 3}, 155, &dist, &side), 3, 1e-3f);
  EXPECT_NEAR(dist, 1, 1e-3f);
  EXPECT_NEAR(side, -1, 1e-3f);
  EXPECT_NEAR(loop.TurnAhead(30, 20), 90, 1e-2f);

  // Open, the same points stop at the last, and the aim runs on straight past it.
  DriveRoute open;
  open.SetPoints(square, false);
  EXPECT_FALSE(open.loop());
  EXPECT_NEAR(open.length(), 120, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(open.PointAt(130), Vector3(40, 0, 0)), 0, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(open.AimAt(130), Vector3(40, 0, -10)), 0, 1e-3f);
  EXPECT_NEAR(open.Ahead(3, 155), -152, 1e-3f);
}
