// Ground and surface effects read back from a real GL ES window: terrain coloured by its
// layers, a material's texture offset, see-through materials and the blob shadow.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "tests/support/TestLayers.h"
#include "runtime/core/Content.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/ground/BlobShadow.h"
#include "runtime/ground/Terrain.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderSettings.h"

namespace rendertest {
using namespace bw;

namespace {

Camera* LookFrom(Vector3 pos, Vector3 at) {
  GameObject* go = GameObject::Create("Camera");
  go->tag = "MainCamera";
  go->transform()->SetPosition(pos);
  go->transform()->LookAt(at);
  Camera* c = go->AddComponent<Camera>();
  c->clearFlags = Camera::ClearFlags::SolidColor;
  c->backgroundColor = Color::black();
  c->farClipPlane = 400;
  return c;
}

Material* Unlit(const char* name, Color c) {
  Material* m = Material::Create(name, c);
  m->shader = Material::Shader::Unlit;
  return m;
}

MeshRenderer* Draw(const char* mesh, Material* m, Vector3 pos, Vector3 scale = Vector3::one()) {
  GameObject* go = GameObject::Create(mesh);
  go->transform()->SetPosition(pos);
  go->transform()->SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material = m;
  return r;
}

Rgb Around(const PixelBuffer& img, Camera* cam, Vector3 world) {
  Vector3 s = cam->WorldToScreenPoint(world);
  int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
  return Mean(img, x - 2, y - 2, 5, 5);
}

}  // namespace

TEST_F(RenderTest, TerrainIsDrawnInItsLayersByHeightAndSlope) {
  // 120 m square: a flat meadow at 0, a 45° bank from x 40 to x 60, a plateau at 20 m.
  GameObject* go = GameObject::Create("Hills");
  go->SetActive(false);
  auto* t = go->AddComponent<Terrain>();
  t->resolutionX = t->resolutionZ = 61;
  t->size = {120, 30, 120};
  t->layers.resize(3);
  t->layers[0] = {Unlit("Grass", {0.1f, 0.8f, 0.1f, 1}), 5, 25};
  t->layers[1] = {Unlit("Rock", {0.5f, 0.5f, 0.5f, 1}), 15, 90};
  t->layers[2] = {Unlit("Snow", {1, 1, 1, 1}), 1e9f, 90};
  go->SetActive(true);
  std::vector<float> h(61 * 61);
  for (int k = 0; k < 61; ++k)
    for (int i = 0; i < 61; ++i) {
      float x = float(i) * 2;
      h[size_t(k) * 61 + size_t(i)] = std::clamp(x - 40, 0.0f, 20.0f);
    }
  ASSERT_TRUE(t->SetHeights(h));
  Engine::Get().Frame(1.0 / 60);  // the first build's layers go at the end of the frame
  Camera* cam = LookFrom({60, 90, -40}, {60, 0, 60});
  PixelBuffer img = Frame();
  Rgb meadow = Around(img, cam, {20, 0, 60}), bank = Around(img, cam, {50, 10, 60}),
      plateau = Around(img, cam, {90, 20, 60});
  EXPECT_GT(meadow.g, 0.7f);
  EXPECT_LT(meadow.r, 0.2f);
  EXPECT_NEAR(bank.r, 0.5f, 0.05f);
  EXPECT_NEAR(bank.g, 0.5f, 0.05f);
  EXPECT_GT(plateau.luma(), 0.95f);
}

TEST_F(RenderTest, TextureOffsetSlidesThePatternAcrossTheSurface) {
  // Stripes run across u: 8 to a repeat, dark and light in turn. Seen from straight above.
  Material* m = Unlit("Stripes", {1, 1, 1, 1});
  m->texture = "Stripes";
  Draw("Plane", m, {0, 0, 0});
  Camera* cam = LookFrom({0, 12, 0.01f}, {0, 0, 0});
  PixelBuffer before = Frame();
  // Points a stripe apart across x (10 m plane: 1.25 m a stripe).
  Vector3 a{-0.625f * 3, 0, 0}, b{-0.625f, 0, 0};
  float la = Around(before, cam, a).luma(), lb = Around(before, cam, b).luma();
  ASSERT_GT(std::fabs(la - lb), 0.5f) << "neighbouring stripes differ";
  m->offset = {0.125f, 0};  // one stripe along
  PixelBuffer after = Frame();
  EXPECT_NEAR(Around(after, cam, a).luma(), lb, 0.08f);
  EXPECT_NEAR(Around(after, cam, b).luma(), la, 0.08f);
  m->offset = {1.0f, 0.37f};  // a whole repeat along u (and any v): back as it was
  PixelBuffer again = Frame();
  EXPECT_NEAR(Around(again, cam, a).luma(), la, 0.08f);
}

TEST_F(RenderTest, ASeeThroughCopyShowsWhatIsBehindWhileTheOriginalStaysSolid) {
  Material* wall = Unlit("Wall", {1, 1, 1, 1});
  MeshRenderer* front = Draw("Box", wall, {-1.5f, 0, 0}, {2.5f, 3, 0.2f});
  Draw("Box", wall, {1.5f, 0, 0}, {2.5f, 3, 0.2f});
  Material* red = Unlit("Red", {1, 0, 0, 1});
  Draw("Box", red, {0, 0, 3}, {8, 4, 1});
  Camera* cam = LookFrom({0, 0, -10}, {0, 0, 0});
  PixelBuffer img = Frame();
  EXPECT_GT(Around(img, cam, {-1.5f, 0, -0.1f}).luma(), 0.95f) << "solid white wall";
  Material* ghost = wall->CreateCopy("Ghost", front->transform());
  ghost->SetSeeThrough(0.1f);
  front->material = ghost;
  img = Frame();
  Rgb through = Around(img, cam, {-1.5f, 0, -0.1f}), solid = Around(img, cam, {1.5f, 0, -0.1f});
  // 10 % white over 90 % red.
  EXPECT_NEAR(through.r, 1.0f, 0.03f);
  EXPECT_NEAR(through.g, 0.1f, 0.04f);
  EXPECT_GT(solid.luma(), 0.95f) << "the other wall keeps the original";
  EXPECT_FALSE(wall->transparent);
}

TEST_F(RenderTest, ABlobShadowDarkensTheGroundUnderItsObjectSoftly) {
  Material* ground = Unlit("Ground", {1, 1, 1, 1});
  MeshRenderer* floor = Draw("Box", ground, {0, -0.5f, 0}, {40, 1, 40});
  floor->gameObject()->layer = NameToLayer("Ground");
  floor->gameObject()->AddComponent<BoxCollider>();
  GameObject* car = GameObject::Create("Car");
  car->SetActive(false);
  car->transform()->SetPosition({0, 1.2f, 0});
  auto* blob = car->AddComponent<BlobShadow>();
  blob->size = {4, 4};
  blob->opacity = 0.6f;
  blob->projectToGround = true;
  car->SetActive(true);
  Engine::Get().Frame(1.0 / 60);
  Camera* cam = LookFrom({0, 14, -6}, {0, 0, 0});
  PixelBuffer img = Frame();
  float middle = Around(img, cam, {0, 0, 0}).luma(), halfway = Around(img, cam, {1, 0, 0}).luma(),
        outside = Around(img, cam, {3, 0, 0}).luma();
  EXPECT_GT(outside, 0.97f) << "the ground is untouched past the disc";
  // Dark in the middle (fading a little with the 1.2 m drop), softer towards the rim.
  EXPECT_LT(middle, 0.6f);
  EXPECT_GT(halfway, middle + 0.1f);
  EXPECT_LT(halfway, outside - 0.1f);
  // Lifted off the ground, it fades; with nothing below, it goes.
  car->transform()->SetPosition({0, 3.5f, 0});
  Engine::Get().Frame(1.0 / 60);
  float higher = Around(Frame(), cam, {0, 0, 0}).luma();
  EXPECT_GT(higher, middle + 0.15f);
  car->transform()->SetPosition({0, 6, 0});
  Engine::Get().Frame(1.0 / 60);
  EXPECT_GT(Around(Frame(), cam, {0, 0, 0}).luma(), 0.97f);
}

}  // namespace rendertest
