// A real GL ES window for render tests: a private Xvfb display started on a free number
// (stopped by its PID at exit), else SDL's offscreen driver. Tests skip, with the reason,
// only when no GL ES 3 context can be had at all.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Transform.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/RenderSettings.h"

namespace rendertest {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class GlScreen {
 public:
  // Opens (once per test program) a kWidth x kHeight window; false with the reason.
  static bool Open(std::string* why);
  static void Close();
};

// Fresh engine and default render settings around each test, with the window open.
struct RenderTest : ::testing::Test {
  void SetUp() override;
  void TearDown() override;
  // Draws the frame and reads it back (rows from the top).
  bw::PixelBuffer Frame();
};

// The test screen is 640x360, a third of the 1920x1080 reference: 3 canvas units a pixel.
constexpr float kUnitsPerPixel = 3;

// A screen-space canvas stretched over the window, with the UI event state reset around
// each test.
struct CanvasRenderTest : RenderTest {
  bw::Transform* canvas = nullptr;
  void SetUp() override;
  void TearDown() override;
};

struct Rgb {
  float r, g, b;
  float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};
// Mean colour of a block of pixels (0..1), x/y from the top-left.
Rgb Mean(const bw::PixelBuffer& img, int x, int y, int w, int h);
Rgb At(const bw::PixelBuffer& img, int x, int y);

// The showcase street at the test size, as it must always look: blue sky above, grey
// asphalt in front, the coin bar's panel top left and the minimap showing the green
// from above (failures say which).
void ExpectShowcaseLayout(const bw::PixelBuffer& img);

}  // namespace rendertest
