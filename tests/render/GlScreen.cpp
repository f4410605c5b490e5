// Xvfb or offscreen GL window for the render tests.
#include "GlScreen.h"

#include <cmath>
#include <cstdlib>
#include <thread>

#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/render/Theme.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/RectTransform.h"
#include "tests/support/PrivateXvfb.h"

namespace rendertest {

namespace {

// The outcome of the one attempt to open a window, shared by all tests in the program.
struct State {
  bool tried = false;
  bool ok = false;
  std::string why;
  // Zero means that no private display is running.
  pid_t xvfb = 0;
  // Runs at program exit. The members are still alive while the destructor's body runs, so Close
  // can read the process id.
  ~State() { GlScreen::Close(); }
};
State g;

}  // namespace

// The first call does the work and later calls repeat its result and reason, so a machine without
// a usable driver pays for the failed attempts once.
bool GlScreen::Open(std::string* why) {
  if (g.tried) {
    *why = g.why;
    return g.ok;
  }
  g.tried = true;
  // Has to be set before the context is created, which is when Mesa reads it.
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  bw::WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.resizable = false;
  o.vsync = false;
  std::string display, err;
  g.xvfb = bw::testsupport::StartPrivateXvfb("1280x1024x24", &display);
  if (g.xvfb) {
    // Points the window at the private display. The other two variables could steer SDL to the
    // user's own desktop or to another driver.
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    g.ok = bw::RenderSystem::Init(o, &err);
  }
  // Also reached when Xvfb started but no context could be made on it.
  if (!g.ok) {
    // No Xvfb: the offscreen driver gives the same pixels without a display server.
    o.offscreen = true;
    std::string err2;
    g.ok = bw::RenderSystem::Init(o, &err2);
    // An empty first error means the Xvfb route never got as far as a context, so only the
    // offscreen reason is given.
    if (!g.ok) g.why = "no GL ES 3 context: " + (err.empty() ? err2 : err + "; offscreen: " + err2);
  }
  *why = g.why;
  return g.ok;
}

void GlScreen::Close() {
  // The window goes before the display server it is connected to.
  bw::RenderSystem::Shutdown();
  bw::testsupport::StopPrivateXvfb(g.xvfb);
  g.xvfb = 0;
}

void RenderTest::SetUp() {
  std::string why;
  // The skip returns from here, but the test framework still calls TearDown, which therefore also
  // runs without a window.
  if (!GlScreen::Open(&why)) GTEST_SKIP() << why;
  bw::Engine::Get().Reset();
  bw::RenderSettings::Reset();
  // After the reset, which would put the default back.
  bw::RenderSettings::fog = false;
  bw::RenderSystem::SetShadows(2048, 80);
  bw::QualitySettings::SetQualityLevel(bw::QualitySettings::kHigh);
}

void RenderTest::TearDown() {
  bw::Engine::Get().Reset();
  bw::RenderSettings::Reset();
  bw::QualitySettings::SetQualityLevel(bw::QualitySettings::kHigh);
}

void CanvasRenderTest::SetUp() {
  RenderTest::SetUp();
  // The skip in the base class only returned from its own SetUp, so it has to be checked again
  // before building a canvas.
  if (IsSkipped()) return;
  bw::EventSystem::Reset();
  bw::GameObject* go = bw::GameObject::Create("Canvas");
  go->AddComponent<bw::Canvas>();
  go->AddComponent<bw::RectTransform>()->Stretch();
  canvas = go->transform();
}

void CanvasRenderTest::TearDown() {
  bw::EventSystem::Reset();
  RenderTest::TearDown();
}

bw::PixelBuffer RenderTest::Frame() {
  bw::Renderer* r = bw::RenderSystem::renderer();
  r->RenderFrame();
  bw::PixelBuffer img;
  std::string err;
  // A failed read marks the test as failed but does not stop it; the caller still gets an image.
  EXPECT_TRUE(r->ReadFrame(&img, &err)) << err;
  return img;
}

// The blocks are fixed pixel positions that hold only for a 640x360 frame.
void ExpectShowcaseLayout(const bw::PixelBuffer& img) {
  Rgb sky = Mean(img, 410, 45, 20, 10);
  EXPECT_GT(sky.b, sky.r + 0.1f) << "blue sky above the street";
  EXPECT_GT(sky.luma(), 0.5f);
  Rgb road = Mean(img, 290, 335, 20, 10);
  EXPECT_LT(std::abs(road.r - road.b), 0.08f) << "grey asphalt in the foreground";
  EXPECT_LT(road.luma(), 0.55f);
  Rgb coinBar = Mean(img, 112, 24, 6, 6);
  EXPECT_NEAR(coinBar.r, bw::Theme::kPanel.r, 0.03f) << "the coin bar panel, top left";
  EXPECT_NEAR(coinBar.b, bw::Theme::kPanel.b, 0.03f);
  Rgb map = Mean(img, 525, 62, 98, 96);
  EXPECT_GT(map.g, map.b + 0.1f) << "the minimap shows the green seen from above";
}

Rgb Mean(const bw::PixelBuffer& img, int x, int y, int w, int h) {
  double r = 0, gg = 0, b = 0;
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      // Pixels outside the image are left out of the count too, so a block half off the edge gives
      // the mean of the half inside.
      if (i < 0 || j < 0 || i >= img.width || j >= img.height) continue;
      const uint8_t* p = img.at(i, j);
      r += p[0];
      gg += p[1];
      b += p[2];
      ++n;
    }
  // A block wholly outside, or an empty image, gives black instead of dividing by zero.
  if (!n) return {0, 0, 0};
  return {static_cast<float>(r / n / 255), static_cast<float>(gg / n / 255), static_cast<float>(b / n / 255)};
}

Rgb At(const bw::PixelBuffer& img, int x, int y) { return Mean(img, x, y, 1, 1); }

}  // namespace rendertest
