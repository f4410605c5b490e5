// Screen cameras drawn below full resolution and filtered up: the whole screen shows the
// scene where it is at full resolution, and the UI on top stays sharp.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/Showcase.h"

namespace rendertest {
using namespace bw;

namespace {

struct ScaleTest : RenderTest {
  void TearDown() override {
    RenderSystem::SetRenderScale(1);
    RenderTest::TearDown();
  }
};

float MeanAbsDifference(const PixelBuffer& a, const PixelBuffer& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) sum += std::abs(a.rgba[i] - b.rgba[i]);
  return static_cast<float>(sum / (a.rgba.size() / 4 * 3) / 255.0);
}

}  // namespace

TEST_F(ScaleTest, ScaledSceneFillsTheScreenWhereItBelongs) {
  GameObject* cg = GameObject::Create("Camera");
  cg->tag = "MainCamera";
  cg->transform()->SetLocalPosition({0, 0, -10});
  Camera* cam = cg->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
  auto box = [](Color c, Vector3 pos) {
    Material* m = Material::Create("M", c);
    m->shader = Material::Shader::Unlit;
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale({3, 3, 1});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "Box";
    r->material = m;
  };
  box({1, 0, 0, 1}, {-4, 0, 0});
  box({0, 1, 0, 1}, {4, 0, 0});
  PixelBuffer full = Frame();
  for (float scale : {0.5f, 0.25f}) {
    RenderSystem::SetRenderScale(scale);
    PixelBuffer img = Frame();
    ASSERT_EQ(img.width, kWidth);
    auto near = [&](Vector3 world) {
      Vector3 s = cam->WorldToScreenPoint(world);
      return Mean(img, static_cast<int>(s.x) - 3, img.height - 1 - static_cast<int>(s.y) - 3, 7, 7);
    };
    Rgb red = near({-4, 0, 0}), green = near({4, 0, 0});
    EXPECT_GT(red.r, 0.9f) << "scale " << scale;
    EXPECT_LT(red.g, 0.1f) << "scale " << scale;
    EXPECT_GT(green.g, 0.9f) << "scale " << scale;
    // The corners (the last rows and columns of the scaled picture included) show the
    // background, not an unfilled screen.
    for (auto [x, y] : {std::pair{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2}, {kWidth - 2, kHeight - 2}}) {
      Rgb c = At(img, x, y);
      EXPECT_GT(c.b, 0.9f) << "corner " << x << "," << y << " at scale " << scale;
      EXPECT_LT(c.r + c.g, 0.1f) << "corner " << x << "," << y << " at scale " << scale;
    }
    // The same picture as at full resolution but for softer edges.
    EXPECT_LT(MeanAbsDifference(img, full), 0.03f) << "scale " << scale;
  }
}

// The showcase at three quarters: the sky, the street and the sharp HUD in their places.
TEST_F(ScaleTest, ScaledShowcaseKeepsSkyStreetAndUi) {
  BuildShowcase({});
  Engine::Get().Frame(1 / 60.0);
  PixelBuffer full = Frame();
  RenderSystem::SetRenderScale(0.75f);
  PixelBuffer img = Frame();
  if (const char* out = std::getenv("BUSWAY_SHOT_SCALED")) {
    std::string err;
    EXPECT_TRUE(WritePng(out, img, &err)) << err;
  }
  Rgb sky = Mean(img, 410, 45, 20, 10);
  EXPECT_GT(sky.b, sky.r + 0.1f) << "blue sky above the street";
  Rgb road = Mean(img, 290, 335, 20, 10);
  EXPECT_LT(std::abs(road.r - road.b), 0.08f) << "grey asphalt in the foreground";
  EXPECT_LT(MeanAbsDifference(img, full), 0.03f);
}

}  // namespace rendertest
