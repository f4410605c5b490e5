// The showcase scene drawn end to end: sky, ground, HUD and minimap where they belong.
// BUSWAY_SHOT=file.png keeps the picture (BUSWAY_SHOT_WIDE=1 at 1280x720, BUSWAY_NOUI=1
// without the canvas) to judge the looks by eye.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GlScreen.h"
#include "runtime/render/Showcase.h"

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

  ExpectShowcaseLayout(img);
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.cameras, 2);
  EXPECT_LT(s.drawCalls, 60) << "instanced batches and one UI batch";
}

}  // namespace rendertest
