// What the map cameras show over the city: the route of every enabled RouteDrawer and
// every enabled MinimapMarker, as shapes for the map overlay pass (OverlayPass.cpp, one
// draw call a camera together with SpriteRenderer and LineRenderer overlays).
//
// A map camera is an orthographic one (the small minimap riding on the bus, the
// full-screen map): perspective cameras never show these. Markers lie in the camera's
// view plane, `size` x by z metres; their sprite's top points to the top of the view
// (`upright`, or without `rotateWithTarget`) or along their object's heading. Routes are
// `width` metres across, under the markers; markers draw by `order`, higher on top.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Math.h"

namespace bw {

class Camera;

struct MapShape {
  int order = 0;
  Color color;
  // A sprite: centre and half extents along the view (right and up, world vectors).
  std::string sprite;
  Vector3 centre, right, up;
  // A line: points (not owned), width in metres, and the view direction it is widened
  // across.
  const std::vector<Vector3>* points = nullptr;
  float width = 0;
  Vector3 view;
};

class MinimapOverlay {
 public:
  static bool IsMapCamera(const Camera* cam);
  // The shapes `cam` shows, routes first (in no particular order among themselves).
  static void Collect(Camera* cam, std::vector<MapShape>* out);
  // Where a marker's sprite top points in the view plane of a camera with these right
  // and up vectors: `heading` projected on the plane, or `up` when it has no length
  // there. Returns the unit up of the sprite; `right` receives its unit right.
  static Vector3 SpriteUp(Vector3 camRight, Vector3 camUp, Vector3 heading, Vector3* right);
};

}  // namespace bw
