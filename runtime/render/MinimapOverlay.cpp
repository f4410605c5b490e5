// Routes and markers as map overlay shapes.
#include "runtime/render/MinimapOverlay.h"

#include <cmath>

#include "runtime/components/Minimap.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"

namespace bw {

// Turns enabled routes and markers into shapes for one orthographic camera; other cameras get
// none. Collect passes over inactive objects and layers outside the culling mask, and asks
// SpriteUp for the axes of markers that turn.
bool MinimapOverlay::IsMapCamera(const Camera* cam) { return cam && cam->orthographic; }

Vector3 MinimapOverlay::SpriteUp(Vector3 camRight, Vector3 camUp, Vector3 heading, Vector3* right) {
  float a = Vector3::Dot(heading, camUp), b = Vector3::Dot(heading, camRight);
  float len = std::sqrt(a * a + b * b);
  // A heading along the view direction has no angle on the map, so the sprite stays upright.
  if (len < 1e-4f) {
    *right = camRight;
    return camUp;
  }
  a /= len;
  b /= len;
  // Turning the sprite's top from camUp to the heading turns its right the same way.
  *right = camRight * a - camUp * b;
  return camUp * a + camRight * b;
}

void MinimapOverlay::Collect(Camera* cam, std::vector<MapShape>* out) {
  if (!IsMapCamera(cam)) return;
  auto sees = [cam](Component* c) {
    return c->gameObject()->activeInHierarchy() && (cam->cullingMask & (1 << (c->gameObject()->layer & 31)));
  };
  Transform* ct = cam->transform();
  Vector3 camRight = ct->right(), camUp = ct->up(), camFwd = ct->forward();
  for (RouteDrawer* r : RouteDrawer::Enabled()) {
    if (!sees(r) || r->route().size() < 2) continue;
    MapShape s;
    s.color = r->color;
    // Borrowed from the drawer, so the shapes must be used before its route changes or goes away.
    s.points = &r->route();
    s.width = r->width;
    s.view = camFwd;
    s.order = 0;
    out->push_back(s);
  }
  for (MinimapMarker* m : MinimapMarker::Enabled()) {
    if (!sees(m)) continue;
    MapShape s;
    s.order = m->order;
    s.color = m->color;
    s.sprite = m->sprite;
    s.centre = m->transform()->position();
    Vector3 right = camRight, up = camUp;
    if (m->rotateWithTarget && !m->upright) up = SpriteUp(camRight, camUp, m->transform()->forward(), &right);
    s.right = right * (m->size.x * 0.5f);
    s.up = up * (m->size.z * 0.5f);
    out->push_back(s);
  }
}

}  // namespace bw
