// What the test driver needs of the scene, found once per scene (a scan of every
// component costs milliseconds): the minimap route drawers, the traffic lanes with their
// stop lines, the traffic cars, and the measurements of the bus it drives.
#pragma once

#include <cstdint>
#include <vector>

#include "app/LaneRoute.h"
#include "runtime/core/Object.h"

namespace bw {
class CarController;
class RouteDrawer;
class TrafficCar;
class Transform;
}  // namespace bw

namespace app {

// The driven bus's shape, measured once: metres along its forward axis from its
// origin to the rear axle and to the front of the body, and its steering.
struct BusShape {
  float rearAxle = -2.5f, front = 5, wheelbase = 5;
  static BusShape Of(bw::CarController* car);
};

class DriverScene {
 public:
  // While nothing is found, frames between looks (the driver may be switched on
  // before the scene it drives is loaded).
  static constexpr uint64_t kRescanFrames = 60;

  // Scans again after a scene change, or now and then while no route drawer is known.
  void Refresh();
  void Clear();

  // The active drawer with a target, preferring the one routing from `bus`.
  bw::RouteDrawer* Drawer(const bw::Transform* bus) const;
  const std::vector<LaneSegment>& lanes() const { return lanes_; }
  const std::vector<StopLine>& stopLines() const { return stopLines_; }
  const std::vector<bw::Ref<bw::TrafficCar>>& cars() const { return cars_; }
  int scans() const { return scans_; }

 private:
  void Scan();

  int sceneHandle_ = 0;
  bool scanned_ = false;
  uint64_t nextScan_ = 0;
  int scans_ = 0;
  std::vector<bw::Ref<bw::RouteDrawer>> drawers_;
  std::vector<LaneSegment> lanes_;
  std::vector<StopLine> stopLines_;
  std::vector<bw::Ref<bw::TrafficCar>> cars_;
};

}  // namespace app
