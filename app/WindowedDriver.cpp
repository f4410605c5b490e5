// Windowed frame loop: SDL events, one engine frame per displayed frame at real time.
#include "app/WindowedDriver.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/platform/Platform.h"
#include "runtime/render/GL.h"
#include "runtime/render/Theme.h"
#include "runtime/render/Window.h"

using namespace bw;

namespace app {
namespace {

// A frame that took longer (a debugger stop, a dragged window) counts as this much real
// time, so the curtains and countdowns do not jump ahead (seconds).
constexpr double kMaxFrameSeconds = 0.25;

void NoDisplay(const std::string& why) {
  std::fprintf(stderr,
               "busway: cannot open the game window: %s\n"
               "\n"
               "This machine has no display the game can use. Run it headless instead:\n"
               "  busway --headless --control            JSON requests on stdin, one answer a line\n"
               "  busway --headless --script FILE        the same from a file\n"
               "  busway --offscreen                     real rendering without a display\n"
               "or give it a virtual display:  xvfb-run -a busway\n",
               why.c_str());
}

}  // namespace

int RunWindowed(const Options& o) {
  WindowOptions wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.fullscreen = o.fullscreen;
  wo.offscreen = o.offscreen;
  std::string error;
  std::unique_ptr<Window> window(Window::Open(wo, &error));
  if (!window) {
    NoDisplay(error);
    return 1;
  }
  if (!StartGame(o, &error)) {
    std::fprintf(stderr, "busway: %s\n", error.c_str());
    StopGame();
    return 1;
  }
  int w = 0, h = 0;
  window->DrawableSize(&w, &h);
  Platform::SetScreenSize(w, h);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) window->ToggleFullscreen();
      else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window->DrawableSize(&w, &h);
        Platform::SetScreenSize(w, h);
      } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        Platform::SetAppPaused(true);
      } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        Platform::SetAppPaused(false);
      }
    }
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (dt > kMaxFrameSeconds) dt = kMaxFrameSeconds;
    glViewport(0, 0, w, h);
    glClearColor(Theme::kBackground.r, Theme::kBackground.g, Theme::kBackground.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Engine::Get().Frame(dt);
    window->Swap();
    // Offscreen windows do not wait for a display refresh: pace them at ~60 fps.
    if (window->offscreen()) SDL_Delay(16);
  }
  StopGame();
  return 0;
}

}  // namespace app
