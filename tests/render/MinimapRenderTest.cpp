// The minimap read back from a render texture: the route over the road nodes and the
// markers in their order and orientation, shown by map (orthographic) cameras only, and
// no fog over a map.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "runtime/components/Minimap.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/MinimapOverlay.h"
#include "runtime/render/RenderTexture.h"

namespace rendertest {
using namespace bw;

namespace {

constexpr int kMap = 128;  // texture side, pixels; the view is 20 m across: 6.4 px a metre

struct MapScene {
  RenderTexture* rt;
  Camera* map;
  Camera* street;
  RouteDrawer* route;
};

GameObject* At3(const char* name, Vector3 p) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(p);
  return go;
}

// A map camera 40 m above the origin looking down (+z is up in the map), a perspective
// street camera on the screen looking at the same place, and a road of three nodes
// along z = -5 from x = -8 to x = 8.
MapScene Build() {
  MapScene s;
  s.rt = GameObject::Create("Tex")->AddComponent<RenderTexture>();
  s.rt->width = s.rt->height = kMap;
  GameObject* mg = At3("MapCam", {0, 40, 0});
  mg->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  s.map = mg->AddComponent<Camera>();
  s.map->orthographic = true;
  s.map->orthographicSize = 10;
  s.map->clearFlags = Camera::ClearFlags::SolidColor;
  s.map->backgroundColor = Color::black();
  s.map->targetTexture = s.rt;
  GameObject* sg = At3("Street", {0, 40, -0.01f});
  sg->transform()->LookAt({0, 0, 0});
  s.street = sg->AddComponent<Camera>();
  s.street->clearFlags = Camera::ClearFlags::SolidColor;
  s.street->backgroundColor = Color::black();
  RoadNode* a = At3("N0", {-8, 0, -5})->AddComponent<RoadNode>();
  RoadNode* b = At3("N1", {0, 0, -5})->AddComponent<RoadNode>();
  RoadNode* c = At3("N2", {8, 0, -5})->AddComponent<RoadNode>();
  a->links = {b};
  b->links = {c};
  s.route = GameObject::Create("Route")->AddComponent<RouteDrawer>();
  s.route->color = {0, 1, 0, 1};
  s.route->width = 2;
  return s;
}

PixelBuffer ReadMap(RenderTest* t, RenderTexture* rt) {
  t->Frame();
  PixelBuffer map;
  std::string err;
  EXPECT_TRUE(RenderSystem::renderer()->ReadRenderTexture(rt, &map, &err)) << err;
  return map;
}

// The map pixel (from the top-left) over world (x, z).
Rgb MapAt(const PixelBuffer& img, float x, float z) {
  return At(img, static_cast<int>(kMap / 2 + x * 6.4f), static_cast<int>(kMap / 2 - z * 6.4f));
}

MinimapMarker* Marker(const char* name, Vector3 p, const char* sprite, Color c, int order) {
  MinimapMarker* m = At3(name, p)->AddComponent<MinimapMarker>();
  m->sprite = sprite;
  m->size = {4, 0, 4};
  m->color = c;
  m->order = order;
  return m;
}

}  // namespace

TEST_F(RenderTest, MapCameraShowsTheRouteAndMarkersInTheirOrder) {
  MapScene s = Build();
  Transform* from = At3("Bus", {-8, 0, -5})->transform();
  Transform* to = At3("Stop", {8, 0, -5})->transform();
  s.route->Restart(from, to);
  ASSERT_GE(s.route->route().size(), 4u);
  MinimapMarker* bus = Marker("BusMarker", {-8, 0, -5}, "circle", {0, 0, 1, 1}, 5);
  bus->transform()->SetParent(from, true);
  MinimapMarker* stop = Marker("StopMarker", {0, 0, 4}, "circle", {1, 0, 0, 1}, 4);

  PixelBuffer map = ReadMap(this, s.rt);
  EXPECT_GT(MapAt(map, 4, -5).g, 0.9f) << "the route along the road";
  EXPECT_GT(MapAt(map, -4, -5).g, 0.9f);
  EXPECT_LT(MapAt(map, 4, -2).luma(), 0.02f) << "2 m wide: 3 m off it is clear";
  Rgb b = MapAt(map, -8, -5);
  EXPECT_GT(b.b, 0.9f) << "the bus marker over the route's end";
  EXPECT_LT(b.g, 0.1f);
  EXPECT_GT(MapAt(map, 0, 4).r, 0.9f) << "the stop marker";
  EXPECT_EQ(RenderSystem::Stats().drawCalls, 1) << "route and markers together, nothing else in the scene";

  // The street (perspective) camera on the screen shows none of it.
  PixelBuffer screen = Frame();
  int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_LT(Mean(screen, 0, 0, kWidth, kHeight).luma(), 0.001f) << "at " << cx << "," << cy;

  // Lower order under higher: the stop marker moved over the bus marker.
  stop->transform()->SetPosition({-8, 0, -5});
  map = ReadMap(this, s.rt);
  EXPECT_GT(MapAt(map, -8, -5).b, 0.9f);
  stop->order = 6;
  map = ReadMap(this, s.rt);
  EXPECT_GT(MapAt(map, -8, -5).r, 0.9f) << "now the stop is on top";

  // A disabled marker and a cleared route are gone.
  stop->SetEnabled(false);
  bus->SetEnabled(false);
  s.route->Clear();
  map = ReadMap(this, s.rt);
  EXPECT_LT(Mean(map, 0, 0, kMap, kMap).luma(), 0.001f);
}

TEST_F(RenderTest, MapMarkersPointAlongTheirHeadingOrStayUpright) {
  MapScene s = Build();
  // A triangle's point is its top: wide at the bottom, narrow at the top.
  MinimapMarker* m = Marker("Arrow", {0, 0, 0}, "triangle", {1, 1, 1, 1}, 0);
  m->size = {8, 0, 8};
  struct Case {
    float yaw;
    bool upright;
    Vector3 tipward;  // world direction of the sprite's top on the map
  };
  const Case cases[] = {
      {0, false, {0, 0, 1}},  {90, false, {1, 0, 0}}, {180, false, {0, 0, -1}},
      {-90, false, {-1, 0, 0}}, {90, true, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    m->transform()->SetLocalRotation(Quaternion::Euler(0, c.yaw, 0));
    m->upright = c.upright;
    PixelBuffer map = ReadMap(this, s.rt);
    Vector3 side = Vector3::Cross(Vector3::up(), c.tipward);  // along the base
    auto lit = [&](Vector3 p) { return MapAt(map, p.x, p.z).luma() > 0.5f; };
    Vector3 base = c.tipward * -2.5f, top = c.tipward * 2.5f;
    EXPECT_TRUE(lit(base + side * 2.5f) && lit(base - side * 2.5f)) << "wide base, yaw " << c.yaw;
    EXPECT_FALSE(lit(top + side * 2.5f) || lit(top - side * 2.5f)) << "narrow top, yaw " << c.yaw;
    EXPECT_TRUE(lit(top * 0.8f)) << "the point, yaw " << c.yaw;
  }
}

TEST(MinimapOverlay, SpriteUpTurnsWithTheHeadingInTheViewPlane) {
  Vector3 right;
  // Camera looking down, +x right, +z up on screen.
  Vector3 up = MinimapOverlay::SpriteUp({1, 0, 0}, {0, 0, 1}, {1, 0, 0}, &right);
  EXPECT_NEAR(up.x, 1, 1e-5);
  EXPECT_NEAR(right.z, -1, 1e-5) << "turned a quarter clockwise, its right points down the map";
  // Heading straight at the camera has no direction on the map: upright.
  up = MinimapOverlay::SpriteUp({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, &right);
  EXPECT_NEAR(up.z, 1, 1e-5);
  EXPECT_NEAR(right.x, 1, 1e-5);
}

}  // namespace rendertest

namespace rendertest {

TEST_F(RenderTest, MapCamerasSeeTheWholeMapThroughTheFog) {
  MapScene s = Build();
  s.map->orthographicSize = 400;  // a zoomed-out full map: its corners lie ~570 m from the camera
  Material* white = Material::Create("White", {1, 1, 1, 1});
  white->shader = Material::Shader::Unlit;
  GameObject* block = At3("Block", {300, 0, 300});
  block->transform()->SetLocalScale({40, 40, 40});
  auto* mr = block->AddComponent<MeshRenderer>();
  mr->mesh = "Box";
  mr->material = white;
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 200;
  RenderSettings::fogEndDistance = 300;
  RenderSettings::fogColor = {1, 0, 1, 1};
  PixelBuffer map = ReadMap(this, s.rt);
  Rgb c = At(map, static_cast<int>(kMap / 2 + 300 * kMap / 800.0f), static_cast<int>(kMap / 2 - 300 * kMap / 800.0f));
  EXPECT_GT(c.g, 0.95f) << "no fog on a map view";
  // The street camera, as far from the block, does fog it.
  s.street->transform()->SetLocalPosition({300, 0, -150});
  s.street->transform()->LookAt({300, 0, 300});
  s.street->farClipPlane = 1000;
  PixelBuffer screen = Frame();
  EXPECT_LT(At(screen, kWidth / 2, kHeight / 2).g, 0.05f);
}

}  // namespace rendertest
