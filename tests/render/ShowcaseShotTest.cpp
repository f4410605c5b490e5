// The showcase scene drawn end to end: sky, ground, HUD and minimap where they belong.
// BUSWAY_SHOT=file.png keeps the picture (BUSWAY_SHOT_WIDE=1 at 1280x720, BUSWAY_NOUI=1
// without the canvas) to judge the looks by eye.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlScreen.h"
#include "runtime/render/Showcase.h"
#include "runtime/render/Theme.h"

namespace rendertest {
using namespace bw;

TEST_F(RenderTest, ShowcaseDrawsSkyGroundAndUi) {
  ShowcaseOptions o;
  o.ui = std::getenv("BUSWAY_NOUI") == nullptr;
  BuildShowcase(o);
  const char* out = std::getenv("BUSWAY_SHOT");
  bool wide = out && std::getenv("BUSWAY_SHOT_WIDE");
  if (wide) RenderSystem::window()->Resize(1280, 720);
  Engine::Get().Frame(1 / 60.0);
  PixelBuffer img = Frame();
  if (wide) RenderSystem::window()->Resize(kWidth, kHeight);
  std::string err;
  if (out) {
    EXPECT_TRUE(WritePng(out, img, &err)) << err;
  }
  if (wide || !o.ui) return;

  Rgb sky = Mean(img, 410, 45, 20, 10);
  EXPECT_GT(sky.b, sky.r + 0.1f) << "blue sky above the street";
  EXPECT_GT(sky.luma(), 0.5f);
  Rgb road = Mean(img, 290, 335, 20, 10);
  EXPECT_LT(std::abs(road.r - road.b), 0.08f) << "grey asphalt in the foreground";
  EXPECT_LT(road.luma(), 0.55f);
  Rgb coinBar = Mean(img, 112, 24, 6, 6);
  EXPECT_NEAR(coinBar.r, Theme::kPanel.r, 0.03f) << "the coin bar panel, top left";
  EXPECT_NEAR(coinBar.b, Theme::kPanel.b, 0.03f);
  Rgb map = Mean(img, 525, 62, 98, 96);
  EXPECT_GT(map.g, map.b + 0.1f) << "the minimap shows the green seen from above";
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.cameras, 2);
  EXPECT_LT(s.drawCalls, 60) << "instanced batches and one UI batch";
}

}  // namespace rendertest
