// The minimap's data: a road network of nodes, the route drawer that finds the way
// along it from the bus to a target, and the markers drawn on the map. The map view
// itself is an orthographic camera rendering to a texture that the HUD shows.
#pragma once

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
  bool rotateWithTarget = true;
  void Fields(FieldVisitor& v) override;
};

}  // namespace bw
