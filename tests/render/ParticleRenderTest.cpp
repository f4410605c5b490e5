// Particles read back from a real GL ES window: where they land, their colour over life,
// thin streaks, depth against the scene, and one draw call for all of a camera's systems.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/ParticlePass.h"
#include "runtime/render/RenderTexture.h"

namespace rendertest {
using namespace bw;

namespace {

Camera* FrontCamera(Vector3 pos, Vector3 lookAt) {
  GameObject* go = GameObject::Create("Camera");
  go->tag = "MainCamera";
  go->transform()->SetLocalPosition(pos);
  go->transform()->LookAt(lookAt);
  Camera* c = go->AddComponent<Camera>();
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = Color::black();
  return c;
}

// A system that emits in place, still, and lives long: what Emit makes stays put.
ParticleSystem* Still(const char* name, Vector3 pos, Color c, float size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(pos);
  ParticleSystem* ps = go->AddComponent<ParticleSystem>();
  ps->rate = 0;
  ps->boxSize = {0, 0, 0};
  ps->startSpeed = 0;
  ps->spread = 0;
  ps->lifetime = 100;
  ps->size = size;
  ps->color = c;
  ps->endColor = c;
  return ps;
}

// Pixel (from the top-left) where `world` lands.
void Pixel(Camera* cam, Vector3 world, int* x, int* y) {
  Vector3 s = cam->WorldToScreenPoint(world);
  *x = static_cast<int>(s.x);
  *y = kHeight - 1 - static_cast<int>(s.y);
}

Rgb AtWorld(const PixelBuffer& img, Camera* cam, Vector3 world, int dx = 0, int dy = 0) {
  int x, y;
  Pixel(cam, world, &x, &y);
  return At(img, x + dx, y + dy);
}

}  // namespace

TEST_F(RenderTest, ParticlesShowWhereTheyAreInOneDrawCall) {
  Camera* cam = FrontCamera({0, 0, -10}, {0, 0, 0});
  ParticleSystem* red = Still("Red", {-2, 0, 0}, {1, 0, 0, 1}, 0.6f);
  ParticleSystem* green = Still("Green", {2, 0, 0}, {0, 1, 0, 1}, 0.6f);
  red->Emit(1);
  green->Emit(3);
  PixelBuffer img = Frame();
  Rgb r = AtWorld(img, cam, {-2, 0, 0}), g = AtWorld(img, cam, {2, 0, 0});
  EXPECT_GT(r.r, 0.9f);
  EXPECT_LT(r.g, 0.1f);
  EXPECT_GT(g.g, 0.9f);
  EXPECT_LT(g.r, 0.1f);
  EXPECT_LT(AtWorld(img, cam, {0, 0, 0}).luma(), 0.02f) << "nothing between them";
  EXPECT_LT(AtWorld(img, cam, {-2, 1, 0}).luma(), 0.02f) << "a 0.6 m dot does not reach 1 m up";
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.drawCalls, 1) << "both systems in one call";
  EXPECT_EQ(s.triangles, 2 * 4);

  // A system that has nothing alive, or is switched off, costs nothing.
  red->Stop(true);
  green->gameObject()->SetActive(false);
  img = Frame();
  EXPECT_EQ(RenderSystem::Stats().drawCalls, 0);
  EXPECT_LT(AtWorld(img, cam, {2, 0, 0}).luma(), 0.02f);
}

TEST_F(RenderTest, ParticleColourFollowsItsLifeAndBlendsOverTheScene) {
  Camera* cam = FrontCamera({0, 0, -10}, {0, 0, 0});
  Material* white = Material::Create("White", {1, 1, 1, 1});
  white->shader = Material::Shader::Unlit;
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetLocalPosition({0, 0, 3});
  wall->transform()->SetLocalScale({20, 20, 0.1f});
  auto* mr = wall->AddComponent<MeshRenderer>();
  mr->mesh = "Box";
  mr->material = white;
  ParticleSystem* ps = Still("Fade", {0, 0, 0}, {1, 0, 0, 1}, 1.0f);
  ps->endColor = {0, 0, 1, 0};
  ps->lifetime = 2;
  ps->Emit(1);
  PixelBuffer img = Frame();
  Rgb young = AtWorld(img, cam, {0, 0, 0});
  EXPECT_GT(young.r, 0.9f);
  EXPECT_LT(young.g, 0.1f) << "opaque red at birth covers the white wall";
  // Halfway (0.8..1.2 of 2 s lifetimes: a share of 0.42..0.63): half red, half blue,
  // half see-through over white.
  for (int i = 0; i < 10; ++i) Engine::Get().Frame(0.1);
  ASSERT_EQ(ps->particles().size(), 1u);
  float t = ps->particles()[0].age / ps->particles()[0].lifetime;
  img = Frame();
  Rgb mid = AtWorld(img, cam, {0, 0, 0});
  float a = 1 - t;
  EXPECT_NEAR(mid.r, (1 - t) * a + (1 - a), 0.04f);
  EXPECT_NEAR(mid.g, 1 - a, 0.04f);
  EXPECT_NEAR(mid.b, t * a + (1 - a), 0.04f);
}

TEST_F(RenderTest, ParticlesBehindSceneGeometryAreHidden) {
  Camera* cam = FrontCamera({0, 0, -10}, {0, 0, 0});
  Material* blue = Material::Create("Blue", {0, 0, 1, 1});
  blue->shader = Material::Shader::Unlit;
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetLocalPosition({-2, 0, -3});
  auto* mr = box->AddComponent<MeshRenderer>();
  mr->mesh = "Box";
  mr->material = blue;
  Still("Hidden", {-2, 0, 0}, {1, 0, 0, 1}, 0.5f)->Emit(1);
  Still("Shown", {2, 0, 0}, {1, 0, 0, 1}, 0.5f)->Emit(1);
  PixelBuffer img = Frame();
  Rgb hidden = AtWorld(img, cam, {-2, 0, 0}), shown = AtWorld(img, cam, {2, 0, 0});
  EXPECT_GT(hidden.b, 0.9f) << "the box in front wins";
  EXPECT_LT(hidden.r, 0.1f);
  EXPECT_GT(shown.r, 0.9f);
}

TEST_F(RenderTest, ParticlesDoNotHideTheOnesBehindThem) {
  Camera* cam = FrontCamera({0, 0, -10}, {0, 0, 0});
  ParticleSystem* ps = Still("Layers", {0, 0, -2}, {1, 0, 0, 0.5f}, 1.0f);
  ps->Emit(1);  // the near one first: with depth writes it would hide the far one
  ps->transform()->SetLocalPosition({0, 0, 2});
  ps->Emit(1);
  PixelBuffer img = Frame();
  // Half red over half red over black: 0.75.
  EXPECT_NEAR(AtWorld(img, cam, {0, 0, 0}).r, 0.75f, 0.03f);
}

TEST_F(RenderTest, RainDrawsAsThinStreaksAlongItsFall) {
  Camera* cam = FrontCamera({0, 0, -10}, {0, 0, 0});
  ParticleSystem* rain = Still("Rain", {0, 0, 0}, {1, 1, 1, 1}, 0.05f);
  rain->stretch = 10;  // 0.5 m streaks, 5 cm thick
  rain->startSpeed = -10;
  rain->Emit(1);
  PixelBuffer img = Frame();
  // At 10 m a metre is about 31 pixels: the streak is ~16 px tall and 1-2 px wide.
  int lit = 0, wide = 0;
  int x, y;
  Pixel(cam, {0, 0, 0}, &x, &y);
  for (int dy = -12; dy <= 12; ++dy) {
    if (At(img, x, y + dy).luma() > 0.15f || At(img, x - 1, y + dy).luma() > 0.15f) ++lit;
    if (At(img, x + 3, y + dy).luma() > 0.02f || At(img, x - 4, y + dy).luma() > 0.02f) ++wide;
  }
  EXPECT_GE(lit, 12) << "a vertical streak along the velocity";
  EXPECT_LE(lit, 20);
  EXPECT_EQ(wide, 0) << "and thin";

  // Close up a 5 cm streak would be 30 px wide: it stays a couple of pixels.
  cam->transform()->SetLocalPosition({0, 0, -1});
  img = Frame();
  Pixel(cam, {0, 0, 0}, &x, &y);
  int across = 0;
  for (int dx = -20; dx <= 20; ++dx) across += At(img, x + dx, y).luma() > 0.1f ? 1 : 0;
  EXPECT_GE(across, 1);
  EXPECT_LE(across, static_cast<int>(ParticlePass::kMaxStreakPixels) + 1);
}

TEST_F(RenderTest, ManyRainDropsStayOneDrawCall) {
  FrontCamera({0, 2, -10}, {0, 0, 0});
  ParticleSystem* rain = Still("Rain", {0, 5, 0}, {0.75f, 0.82f, 0.95f, 0.6f}, 0.035f);
  rain->boxSize = {40, 10, 40};
  rain->stretch = 9;
  rain->startSpeed = -16;
  rain->maxParticles = 1400;
  rain->Emit(1400);
  ParticleSystem* leaves = Still("Leaves", {0, 0, 0}, {0.5f, 0.4f, 0.2f, 1}, 0.16f);
  leaves->boxSize = {30, 3, 30};
  leaves->Emit(120);
  // A minimap camera high above: there the drops and leaves are specks far under a
  // pixel wide, left out.
  RenderTexture* rt = GameObject::Create("Minimap")->AddComponent<RenderTexture>();
  rt->width = rt->height = 256;
  GameObject* mg = GameObject::Create("MapCam");
  mg->transform()->SetLocalPosition({0, 150, 0});
  mg->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Camera* map = mg->AddComponent<Camera>();
  map->orthographic = true;
  map->orthographicSize = 125;
  map->farClipPlane = 400;
  map->clearFlags = Camera::ClearFlags::SolidColor;
  map->targetTexture = rt;
  Frame();
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.cameras, 2);
  EXPECT_EQ(s.drawCalls, 1) << "rain and leaves together, on the screen camera only";
  EXPECT_EQ(s.triangles, 2 * 1520) << "a quad a particle";
}

}  // namespace rendertest
