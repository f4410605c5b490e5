// The test driver behind the control protocol's autopilot: it drives the player's
// vehicle along the route the minimap's route drawer shows (to the lit stop), through
// the same driving input the player's controls use, as a careful player would: in the
// driving lane, slowing for turns, stopping for red lights (and for yellow ones it
// cannot clear) and behind traffic, then standing at the stop. It steers and holds its
// speed with the same core as the scene's AutopilotDriver (DriveCore.h) on a lane-path
// DriveRoute; docs/architecture.md, "The test driver".
#pragma once

#include <string>

namespace bw {

class TestDriver {
 public:
  // Cruise and approach speeds (km/h) and how close counts as arrived (metres).
  static constexpr float kCruiseKmh = 30;
  static constexpr float kApproachKmh = 10;
  static constexpr float kApproachMetres = 25;
  static constexpr float kArrivedMetres = 3;
  static constexpr float kStandstillKmh = 1;
  // Planned decelerations (m/s²): for bends and stops, and the most it will brake to
  // stop for a light that changed late (beyond that it drives on through).
  static constexpr float kComfortDecel = 1.5f;
  static constexpr float kStopDecel = 2.5f;
  static constexpr float kHardestDecel = 4.0f;
  // Metres the bus's front keeps before a signal's stop point and behind a car ahead.
  static constexpr float kStopLineMargin = 2.0f;
  static constexpr float kCarGap = 4.0f;
  // A car counts as in the lane within this many metres of the path.
  static constexpr float kCarReach = 2.6f;
  // Metres past a signal's stop point beyond which the bus's front has passed it.
  static constexpr float kPassedMetres = 3.0f;
  // Seconds to spare before a light turns red when deciding to drive through.
  static constexpr float kAmberMargin = 0.8f;

  static void SetEnabled(bool on);
  static bool enabled();
  // Where it is heading now: the route drawer's target (empty when none) and whether
  // it has arrived there.
  static std::string targetPath();
  static bool arrived();
  // What it is doing now, for tests and the protocol: "none", "driving", "bend",
  // "signal", "traffic", "approach", "arrived".
  static const char* reason();
  // Scene scans (one a scene) and lane paths built (one a route) since switched on.
  static int scans();
  static int builds();

  // One frame of driving (a BeginFrame hook while enabled).
  static void Drive();
};

}  // namespace bw
