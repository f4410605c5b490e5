// The test driver behind the control protocol's autopilot: it drives the player's
// vehicle along the route the minimap's route drawer shows (to the lit stop), through
// the same driving input the player's controls use.
#pragma once

#include <string>

namespace bw {
class CarController;
class RouteDrawer;
}  // namespace bw

namespace app {

class TestDriver {
 public:
  // Cruise and approach speeds (km/h) and how close counts as arrived (metres).
  static constexpr float kCruiseKmh = 30;
  static constexpr float kTurnKmh = 14;
  static constexpr float kApproachKmh = 10;
  static constexpr float kApproachMetres = 25;
  static constexpr float kArrivedMetres = 3;
  static constexpr float kStandstillKmh = 1;
  static constexpr float kLookaheadMetres = 8;
  // Degrees of heading error that give full lock.
  static constexpr float kFullLockDegrees = 35;

  static void SetEnabled(bool on);
  static bool enabled();
  // Where it is heading now: the route drawer's target (empty when none) and whether
  // it has arrived there.
  static std::string targetPath();
  static bool arrived();

  // One frame of driving (a BeginFrame hook while enabled).
  static void Drive();
};

}  // namespace app
