// The graphics levels (LOW, MEDIUM, HIGH) on the showcase street: each draws a sane
// frame, the lower ones leave out what they claim to, and the level applies from the
// next frame on, both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/render/Showcase.h"

namespace rendertest {
using namespace bw;

namespace {

// Spread of the brightness over a block: the grain of a surface pattern.
float LumaSpread(const PixelBuffer& img, int x0, int y0, int w, int h) {
  double sum = 0, sum2 = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      float l = At(img, x, y).luma();
      sum += l;
      sum2 += l * l;
    }
  double n = static_cast<double>(w) * h, mean = sum / n;
  return static_cast<float>(std::sqrt(std::max(0.0, sum2 / n - mean * mean)));
}

// Sunlit blocks of surfaces whose patterns are only grain: the brick wall on the left
// ("Bricks") and the sidewalk in the left foreground ("Noise").
struct Block {
  const char* what;
  int x, y, w, h;
};
constexpr Block kGrainy[] = {{"brick wall", 1, 70, 10, 40}, {"sidewalk", 0, 290, 12, 10}};

}  // namespace

TEST(QualitySettingsTest, LevelsOutOfRangeAreClampedWithAnErrorLine) {
  struct Case {
    int asked, used;
    bool error;
  };
  for (Case c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, false}, Case{-1, 0, true}, Case{3, 2, true},
                 Case{99, 2, true}}) {
    Debug::TakeCaptured();
    QualitySettings::SetQualityLevel(c.asked);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.used) << c.asked;
    bool said = false;
    for (const std::string& line : Debug::TakeCaptured())
      said = said || line.find("graphics quality " + std::to_string(c.asked)) != std::string::npos;
    EXPECT_EQ(said, c.error) << c.asked;
  }
  QualitySettings::SetQualityLevel(QualitySettings::kHigh);
}

TEST_F(RenderTest, EachGraphicsLevelDrawsTheStreetAndLeavesOutItsShare) {
  BuildShowcase({});
  struct Case {
    int level;
    int shadowMap;  // texels a side; the test screen asks for 2048
    bool grain;     // detail patterns drawn
  };
  const Case cases[] = {{QualitySettings::kLow, 0, false},
                        {QualitySettings::kMedium, 1024, false},
                        {QualitySettings::kHigh, 2048, true}};
  RenderStats high{};
  Rgb highMean[2]{};
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      // HIGH first (pass 0 measures it alone), then every level against it.
      if (pass == 0 && c.level != QualitySettings::kHigh) continue;
      SCOPED_TRACE("level " + std::to_string(c.level));
      QualitySettings::SetQualityLevel(c.level);
      Engine::Get().Frame(1 / 60.0);
      PixelBuffer img = Frame();
      RenderStats s = RenderSystem::Stats();

      ExpectShowcaseLayout(img);
      EXPECT_EQ(s.cameras, 2);

      EXPECT_EQ(s.shadowMap, c.shadowMap);
      if (c.shadowMap == 0) {
        EXPECT_EQ(s.shadowCasters, 0);
        EXPECT_LT(s.drawCalls, high.drawCalls) << "no shadow pass batches";
      }
      for (int b = 0; b < 2; ++b) {
        const Block& k = kGrainy[b];
        float grain = LumaSpread(img, k.x, k.y, k.w, k.h);
        Rgb mean = Mean(img, k.x, k.y, k.w, k.h);
        if (c.grain) {
          EXPECT_GT(grain, 0.01f) << k.what << " with its grain";
        } else {
          EXPECT_LT(grain, 0.004f) << k.what << " flat";
        }
        // Flat in the pattern's mean colour: the same surface, not a lighter one.
        if (pass == 0) highMean[b] = mean;
        else EXPECT_NEAR(mean.luma(), highMean[b].luma(), 0.03f) << k.what << " keeps its brightness";
      }
      if (pass == 0) high = s;
    }
}

TEST_F(RenderTest, BackToHighAfterLowDrawsTheSamePixels) {
  BuildShowcase({});
  Engine::Get().Frame(1 / 60.0);
  PixelBuffer before = Frame();
  QualitySettings::SetQualityLevel(QualitySettings::kLow);
  Engine::Get().Frame(1 / 60.0);
  PixelBuffer low = Frame();
  QualitySettings::SetQualityLevel(QualitySettings::kMedium);
  Engine::Get().Frame(1 / 60.0);
  QualitySettings::SetQualityLevel(QualitySettings::kHigh);
  Engine::Get().Frame(1 / 60.0);
  PixelBuffer after = Frame();
  EXPECT_NE(low.rgba, before.rgba) << "LOW looks different from HIGH";
  EXPECT_EQ(after.rgba, before.rgba) << "HIGH again is HIGH as it was";
}

TEST_F(RenderTest, LowLeavesOutFogOnlyWhereItChangesNoPixel) {
  GameObject* eye = GameObject::Create("Camera");
  eye->transform()->SetLocalPosition({0, 1, 0});
  eye->transform()->LookAt({0, 1, 1});
  Camera* cam = eye->AddComponent<Camera>();
  cam->farClipPlane = 500;
  cam->backgroundColor = Color::black();
  Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
  sun->transform()->SetLocalRotation(Quaternion::Euler(50, 30, 0));
  sun->shadows = false;  // the levels then differ in the fog alone
  Material* grey = Material::Create("Grey", {0.6f, 0.65f, 0.7f, 1});
  auto box = [&](Vector3 pos, Vector3 scale) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = "Box";
    r->material = grey;
  };
  box({-1.5f, 1, 6}, {1, 1, 1});        // near: no fog to see
  box({1.5f, 1, 45}, {1.5f, 1.5f, 40});  // from 25 to 65 m: into the fog
  box({12, 1, 120}, {8, 8, 8});          // far
  RenderSettings::fog = true;
  RenderSettings::fogColor = {1, 0, 1, 1};
  struct Case {
    FogMode mode;
    float density, start, end;
    int fogFree;  // instances LOW draws without fog
  };
  // Exp2 at 0.03 is clear within 1.5 m, exp at 0.0003 within 6.5 m, linear before 40.
  for (Case c : {Case{FogMode::Linear, 0, 40, 150, 1}, Case{FogMode::Exponential, 0.0003f, 0, 0, 0},
                 Case{FogMode::Exponential, 0.0002f, 0, 0, 1}, Case{FogMode::ExponentialSquared, 0.03f, 0, 0, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode) * 1000 + c.fogFree);
    RenderSettings::fogMode = c.mode;
    RenderSettings::fogDensity = c.density;
    RenderSettings::fogStartDistance = c.start;
    RenderSettings::fogEndDistance = c.end;
    QualitySettings::SetQualityLevel(QualitySettings::kHigh);
    PixelBuffer high = Frame();
    EXPECT_EQ(RenderSystem::Stats().fogFree, 0) << "HIGH fogs every pixel";
    QualitySettings::SetQualityLevel(QualitySettings::kLow);
    PixelBuffer low = Frame();
    EXPECT_EQ(RenderSystem::Stats().fogFree, c.fogFree);
    int worst = 0;
    for (size_t i = 0; i < high.rgba.size(); ++i) worst = std::max(worst, std::abs(high.rgba[i] - low.rgba[i]));
    EXPECT_LE(worst, 1) << "the same picture, to an 8-bit step";
  }
}

}  // namespace rendertest
