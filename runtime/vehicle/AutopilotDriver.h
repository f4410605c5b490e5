// AutopilotDriver: the test driver as a scene component. It takes a vehicle along a
// polyline of waypoints (a DriveRoute, open or looped), steering and holding its speed
// with the driver's core (DriveCore.h) in the physics step, below a cruise speed and
// slowed for bends, and brakes it to a stop at the last point of an open route. The
// protocol's autopilot (TestDriver.h) is the same driver on the player's route.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"
#include "runtime/vehicle/DriveCore.h"
#include "runtime/vehicle/DriveRoute.h"

namespace bw {

class CarController;

class AutopilotDriver : public Component {
  BW_COMPONENT(AutopilotDriver)
 public:
  Ref<CarController> vehicle;      // the driven vehicle; null: the one this sits on
  Ref<Transform> route;            // when set, its children's positions are the waypoints
  std::vector<Vector3> waypoints;  // world positions; only x and z steer
  bool loop = false;               // drive round and round instead of stopping
  float cruiseSpeed = 35;          // km/h on straights
  float cornerSpeed = 15;          // km/h through a right-angle bend
  float lookAhead = 6;             // metres to the pursuit point at a standstill
  float lookAheadPerKmh = 0.15f;   // metres more per km/h
  float arriveRadius = 2.5f;       // metres from the last point that count as arrived
  float comfortBrake = 2.5f;       // m/s² planned for the final stop

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  // Starts (or restarts) the drive along `points`.
  void SetRoute(std::vector<Vector3> points, bool loopRoute = false);
  // Stopped at the end of the route.
  bool finished() const { return finished_; }
  // Metres along the route from its start to the point nearest the rear axle.
  float progress() const { return progress_; }
  // Metres left to the end (0 when looping).
  float remaining() const;
  // Metres driven along the route since it was set, and the length of one lap.
  float travelled() const { return travelled_; }
  float routeLength() const { return path_.length(); }
  int lapsCompleted() const {
    return path_.loop() && path_.length() > 0 ? int(travelled_ / path_.length()) : 0;
  }
  // Sideways distance of the vehicle from the route at the last step, metres.
  float crossTrackError() const { return crossTrack_; }
  CarController* car() const { return car_.get(); }

 private:
  void Rebuild();

  Ref<CarController> car_;
  Ref<CarController> measured_;  // the vehicle shape_ was measured on
  VehicleShape shape_;
  DriveRoute path_;              // built from waypoints (and loop) when they change
  float progress_ = 0;
  float travelled_ = 0;
  float crossTrack_ = 0;
  bool finished_ = false;
  size_t builtFor_ = 0;
  bool builtLoop_ = false;
};

}  // namespace bw
