// What the test driver needs of the scene, found once per scene (a scan of every
// component costs milliseconds): the minimap route drawers, the traffic lanes with their
// stop lines and the traffic cars.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/vehicle/DriveRoute.h"

namespace bw {

class RouteDrawer;
class TrafficCar;
class Transform;

class DriverScene {
 public:
  // While nothing is found, frames between looks (the driver may be switched on
  // before the scene it drives is loaded).
  static constexpr uint64_t kRescanFrames = 60;

  // Scans again after a scene change, or now and then while no route drawer is known.
  void Refresh();
  void Clear();

  // The active drawer with a target, preferring the one routing from `bus`.
  RouteDrawer* Drawer(const Transform* bus) const;
  const std::vector<LaneSegment>& lanes() const { return lanes_; }
  const std::vector<StopLine>& stopLines() const { return stopLines_; }
  const std::vector<Ref<TrafficCar>>& cars() const { return cars_; }
  int scans() const { return scans_; }

 private:
  void Scan();

  int sceneHandle_ = 0;
  bool scanned_ = false;
  uint64_t nextScan_ = 0;
  int scans_ = 0;
  std::vector<Ref<RouteDrawer>> drawers_;
  std::vector<LaneSegment> lanes_;
  std::vector<StopLine> stopLines_;
  std::vector<Ref<TrafficCar>> cars_;
};

}  // namespace bw
