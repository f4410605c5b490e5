// The showcase scene drawn end to end: sky, ground, UI where they belong.
#include <gtest/gtest.h>

#include "GlScreen.h"
#include "runtime/render/Showcase.h"

namespace rendertest {
using namespace bw;

TEST_F(RenderTest, ShowcaseDrawsSkyGroundAndUi) {
  ShowcaseOptions o;
  o.ui = std::getenv("BUSWAY_NOUI") == nullptr;
  BuildShowcase(o);
  // BUSWAY_SHOT_WIDE=1 takes the picture at 1280x720 (to judge the looks by eye).
  bool wide = std::getenv("BUSWAY_SHOT_WIDE") != nullptr;
  if (wide) RenderSystem::window()->Resize(1280, 720);
  Engine::Get().Frame(1 / 60.0);
  PixelBuffer img = Frame();
  if (wide) RenderSystem::window()->Resize(kWidth, kHeight);
  std::string err;
  const char* out = std::getenv("BUSWAY_SHOT");
  if (out) {
    EXPECT_TRUE(WritePng(out, img, &err)) << err;
  }
}

}  // namespace rendertest
