// The test driver's scene scan.
#include "runtime/vehicle/DriverScene.h"

#include <algorithm>

#include "runtime/components/Minimap.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"


namespace bw {

// Leaves sceneHandle_ as it was: with scanned_ false, the next Refresh scans whatever the handle.
void DriverScene::Clear() {
  scanned_ = false;
  scans_ = 0;
  nextScan_ = 0;
  drawers_.clear();
  lanes_.clear();
  stopLines_.clear();
  cars_.clear();
}

void DriverScene::Refresh() {
  Scene* active = SceneManager::GetActiveScene();
  int handle = active ? active->handle : 0;
  // True for an empty list too, so a scan that found no drawer is repeated.
  bool none = std::none_of(drawers_.begin(), drawers_.end(), [](const Ref<RouteDrawer>& d) { return bool(d); });
  // With no drawer left, a scan at frame 100 is repeated from frame 160; a live drawer holds off
  // rescans until the scene handle changes.
  if (scanned_ && handle == sceneHandle_ && (!none || Time::frameCount() < nextScan_)) return;
  sceneHandle_ = handle;
  Scan();
}

// Empties the lists itself rather than through Clear, which would also reset the scan count.
void DriverScene::Scan() {
  scanned_ = true;
  ++scans_;
  nextScan_ = Time::frameCount() + kRescanFrames;
  drawers_.clear();
  lanes_.clear();
  stopLines_.clear();
  cars_.clear();
  for (RouteDrawer* d : FindObjectsOfType<RouteDrawer>(true)) drawers_.emplace_back(d);
  if (drawers_.empty()) return;  // nothing to drive to: the rest can wait
  for (TrafficLane* lane : FindObjectsOfType<TrafficLane>(true)) {
    std::vector<Vector3> pts = lane->Points();
    // Writing i + 1 < size keeps an empty lane from underflowing the unsigned size.
    for (size_t i = 0; i + 1 < pts.size(); ++i) lanes_.push_back({pts[i], pts[i + 1]});
    int k = lane->stopIndex;
    // Needs k >= 1 because the heading is taken from the point before the stop; it is not
    // normalised.
    if (lane->signal && k >= 1 && k < static_cast<int>(pts.size()))
      stopLines_.push_back({pts[static_cast<size_t>(k)], pts[static_cast<size_t>(k)] - pts[static_cast<size_t>(k - 1)], lane->signal});
  }
  for (TrafficCar* c : FindObjectsOfType<TrafficCar>(true)) cars_.emplace_back(c);
}

RouteDrawer* DriverScene::Drawer(const Transform* bus) const {
  RouteDrawer* best = nullptr;
  for (const Ref<RouteDrawer>& r : drawers_) {
    RouteDrawer* d = r.get();
    if (!d || !d->to || !d->isActiveAndEnabled()) continue;
    // The first usable drawer is the fallback; one routing from the bus replaces it, the last such
    // winning.
    if (!best || (d->from && d->from.get() == bus)) best = d;
  }
  return best;
}

}  // namespace bw
