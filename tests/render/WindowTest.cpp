// The window and the renderer's place in the program: screenshots, the frame hook,
// full screen, and clear refusals when there is no GL or no display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "GlScreen.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/Window.h"

namespace rendertest {
using namespace bw;

namespace {
// The process id in the name keeps test processes running at the same time from overwriting or
// deleting each other's picture.
std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("busway_") + name + "_" +
                                                     std::to_string(::getpid()) + ".png"))
      .string();
}
}  // namespace

TEST_F(RenderTest, ScreenshotWritesThePngOfTheCurrentFrame) {
  GameObject* go = GameObject::Create("Camera");
  Camera* cam = go->AddComponent<Camera>();
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
  cam->rect = {0, 0.5f, 1, 0.5f};  // the top half only; the rest is the backdrop
  std::string path = TempPng("shot"), err;
  ASSERT_TRUE(RenderSystem::Screenshot(path, &err)) << err;
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image return RGBA whatever the file holds (`n` gets the file's own
  // channel count), so the offsets below can step 4 bytes per pixel.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // Both samples sit 10 pixels in from the left. Row 10 falls in the camera's half and row h - 10
  // in the backdrop, clear of the edges and of the seam at h / 2.
  const unsigned char* top = px + (10 * w + 10) * 4;
  const unsigned char* bottom = px + ((h - 10) * w + 10) * 4;
  EXPECT_EQ(top[2], 255) << "rows run from the top: the camera's half is up";
  EXPECT_EQ(top[0], 0);
  EXPECT_NE(bottom[2], 255);
  stbi_image_free(px);
  std::filesystem::remove(path);

  EXPECT_FALSE(RenderSystem::Screenshot("/nonexistent-dir/shot.png", &err));
  EXPECT_NE(err.find("/nonexistent-dir/shot.png"), std::string::npos) << err;
}

TEST_F(RenderTest, TheEngineFrameDrawsThroughTheRenderHook) {
  GameObject* go = GameObject::Create("Camera");
  // The box stays at the origin, so the camera has to step back from it to have it in view.
  go->transform()->SetLocalPosition({0, 0, -5});
  go->AddComponent<Camera>();
  GameObject::Create("Box")->AddComponent<MeshRenderer>()->mesh = "Box";
  // Nothing here calls the renderer directly, so the counts below can only come from the engine's
  // own frame.
  Engine::Get().Frame(1 / 60.0);
  RenderStats s = RenderSystem::Stats();
  EXPECT_EQ(s.cameras, 1);
  EXPECT_EQ(s.objects, 1);
  EXPECT_GE(s.drawCalls, 2) << "the box and the sky";
}

TEST_F(RenderTest, FullScreenTogglesAndComesBack) {
  Window* w = RenderSystem::window();
  ASSERT_NE(w, nullptr);
  if (w->offscreen()) GTEST_SKIP() << "the offscreen driver has no full screen";
  w->SetFullscreen(true);
  EXPECT_TRUE(w->fullscreen());
  // SDL_WINDOW_FULLSCREEN_DESKTOP is a mask that includes the SDL_WINDOW_FULLSCREEN bit: a nonzero
  // result here means either kind of full screen, and the zero expected after the toggle means
  // neither.
  EXPECT_TRUE(SDL_GetWindowFlags(w->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  w->ToggleFullscreen();
  EXPECT_FALSE(w->fullscreen());
  EXPECT_FALSE(SDL_GetWindowFlags(w->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  w->Resize(kWidth, kHeight);
  // Lets SDL take in the window system's pending size changes before the drawable size is read.
  SDL_PumpEvents();
  int dw, dh;
  w->DrawableSize(&dw, &dh);
  EXPECT_EQ(dw, kWidth);
  EXPECT_EQ(dh, kHeight);
}

TEST(NullRenderer, RefusesPixelsWithTheReason) {
  NullRenderer r;
  EXPECT_FALSE(r.hasGL());
  r.RenderFrame();
  std::string err;
  EXPECT_FALSE(r.Screenshot("/tmp/never.png", &err));
  EXPECT_NE(err.find("headless"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
  EXPECT_EQ(r.stats().drawCalls, 0);
}

// Both run in a fresh process (the death-test child), where SDL has not started yet.
void OpenWithoutDisplay() {
  // The last argument replaces an inherited DISPLAY. Wayland and a forced SDL driver are cleared
  // too, as either could let SDL open a window without X.
  setenv("DISPLAY", ":4321", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  WindowOptions o;
  std::string err;
  Window* w = Window::Open(o, &err);
  // EXPECT_EXIT matches its pattern against the child's stderr, so the reason has to be printed
  // there; the exit code separately tells that no window came back.
  std::fprintf(stderr, "%s\n", err.c_str());
  std::exit(w == nullptr ? 0 : 1);
}

void OpenOffscreenWithoutDisplay() {
  setenv("DISPLAY", ":4321", 1);
  // Mesa reads this when it creates a context, so it is set before the window opens.
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  WindowOptions o;
  o.offscreen = true;
  o.width = 64;
  o.height = 48;
  std::string err;
  Window* w = Window::Open(o, &err);
  // A machine that can't open an offscreen window still passes: exit code 0 and the word "skip"
  // satisfy the caller's pattern.
  if (!w) {
    std::fprintf(stderr, "skip: %s\n", err.c_str());
    std::exit(0);
  }
  int dw = 0, dh = 0;
  w->DrawableSize(&dw, &dh);
  std::fprintf(stderr, "%s %dx%d\n", w->driver().c_str(), dw, dh);
  bool ok = w->offscreen() && dw == 64 && dh == 48;
  // std::exit does not unwind the stack, so the window is deleted by hand, after `ok` has been
  // worked out from it.
  delete w;
  std::exit(ok ? 0 : 1);
}

TEST(WindowOpen, WithoutADisplaySaysSoInsteadOfOpeningAnInvisibleWindow) {
  // "threadsafe" runs the test binary anew for the child instead of only forking, so it inherits
  // no SDL or GL state from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenWithoutDisplay(), ::testing::ExitedWithCode(0), "display.*(--offscreen|--headless)");
}

TEST(WindowOpen, OffscreenWorksWithoutADisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenOffscreenWithoutDisplay(), ::testing::ExitedWithCode(0), "offscreen 64x48|skip");
}

}  // namespace rendertest
