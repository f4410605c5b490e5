// The graphics levels (LOW, MEDIUM, HIGH) on the showcase street: each draws a sane
// frame, the lower ones leave out what they claim to, and the level applies from the
// next frame on, both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlScreen.h"
#include "runtime/core/Log.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/render/Showcase.h"
#include "runtime/render/Theme.h"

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

      Rgb sky = Mean(img, 410, 45, 20, 10);
      EXPECT_GT(sky.b, sky.r + 0.1f) << "blue sky above the street";
      Rgb road = Mean(img, 290, 335, 20, 10);
      EXPECT_LT(std::abs(road.r - road.b), 0.08f) << "grey asphalt in the foreground";
      EXPECT_LT(road.luma(), 0.55f);
      Rgb coinBar = Mean(img, 112, 24, 6, 6);
      EXPECT_NEAR(coinBar.r, Theme::kPanel.r, 0.03f) << "the coin bar panel, top left";
      EXPECT_NEAR(coinBar.b, Theme::kPanel.b, 0.03f);
      Rgb map = Mean(img, 525, 62, 98, 96);
      EXPECT_GT(map.g, map.b + 0.1f) << "the minimap shows the green seen from above";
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

}  // namespace rendertest
