// The minimap's data: a road network of nodes, the route drawer that finds the way
// along it from the bus to a target, and the markers drawn on the map. The map view
// itself is an orthographic camera rendering to a texture that the HUD shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {

class RoadNode : public Component {
  BW_COMPONENT(RoadNode)
 public:
  std::vector<Ref<RoadNode>> links;  // roads are two-way unless only one end lists the other
  void Fields(FieldVisitor& v) override { v.Field("links", links); }
};

class RouteDrawer : public Component {
  BW_COMPONENT(RouteDrawer)
 public:
  Ref<Transform> from;  // usually the player's bus
  Ref<Transform> to;    // the lit stop
  Color color{0.15f, 0.55f, 1.0f, 1};
  float width = 6;
  float refreshSeconds = 0.5f;  // the route follows the bus this often (game time)

  // Recomputes now: from -> nearest node ... nearest node to `to` -> to.
  void Restart(Transform* fromT, Transform* toT);
  void Clear();
  const std::vector<Vector3>& route() const { return route_; }
  float Length() const;

  // Shortest way over the node graph between the nodes nearest to a and b.
  static std::vector<Vector3> FindRoute(Vector3 a, Vector3 b);

  void Fields(FieldVisitor& v) override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  ~RouteDrawer() override { OnDisable(); }

  // Enabled drawers on active objects, for the map renderer (any order).
  static const std::vector<RouteDrawer*>& Enabled();
  size_t listIndex_ = SIZE_MAX;

 private:
  std::vector<Vector3> route_;
  double next_ = 0;
};

class MinimapMarker : public Component {
  BW_COMPONENT(MinimapMarker)
 public:
  std::string sprite = "circle";
  Vector3 size{24, 0, 24};
  Color color{0, 0, 1, 1};
  int order = 0;               // drawing order: higher on top
  // The sprite's top follows its object's heading on the map (the bus arrow)...
  bool rotateWithTarget = true;
  // ...unless it stays upright in the map view whatever the heading (pins, icons).
  bool upright = false;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~MinimapMarker() override { OnDisable(); }

  // Enabled markers on active objects, for the map renderer (any order).
  static const std::vector<MinimapMarker*>& Enabled();
  size_t listIndex_ = SIZE_MAX;
};

}  // namespace bw
