// Windowed frame loop: SDL events to input, one engine frame per displayed frame at
// real time (the renderer draws and presents in the engine's Render hook).
#include "app/WindowedDriver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/platform/Platform.h"
#include "runtime/render/RenderSystem.h"

using namespace bw;

namespace app {
namespace {

// A longer frame (a debugger stop, a dragged window) counts as this much real time, so
// curtains and countdowns do not jump ahead (seconds).
constexpr double kMaxFrameSeconds = 0.25;
// Frames are never shorter than this (seconds): without a display refresh to wait for
// (offscreen, virtual displays, vsync refused) the loop would spin every core.
constexpr double kMinFrameSeconds = 1.0 / 120;

void NoDisplay(const std::string& why) {
  std::fprintf(stderr,
               "busway: cannot open the game window: %s\n"
               "\n"
               "The game needs a display for its window. Without one, run it headless:\n"
               "  busway --headless --control            JSON requests on stdin, one answer a line\n"
               "  busway --headless --script FILE        the same from a file\n"
               "  busway --offscreen                     real rendering, no window shown\n"
               "or give it a virtual display:  xvfb-run -a busway\n"
               "busway --help lists every flag.\n",
               why.c_str());
}

void UpdateScreenSize() {
  int w = 0, h = 0;
  if (Window* win = RenderSystem::window()) win->DrawableSize(&w, &h);
  if (w > 0 && h > 0) SetScreenSize(w, h);
}

}  // namespace

int RunWindowed(const Options& o) {
  WindowOptions wo;
  wo.width = o.windowWidth;
  wo.height = o.windowHeight;
  wo.fullscreen = o.fullscreen;
  wo.offscreen = o.offscreen;
  std::string error;
  if (!RenderSystem::Init(wo, &error)) {
    NoDisplay(error);
    return 1;
  }
  if (!StartGame(o, &error)) {
    std::fprintf(stderr, "busway: %s\n", error.c_str());
    StopGame();
    return 1;
  }
  UpdateScreenSize();

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool running = true;
  while (running && !Platform::quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
          break;
        // Mobile lifecycle (and desktop systems that report it).
        case SDL_APP_WILLENTERBACKGROUND: Platform::SetAppPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Platform::SetAppPaused(false); break;
        default: break;
      }
      Input::HandleSdlEvent(e);
    }
    auto now = Clock::now();
    double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameSeconds);
    last = now;
    Engine::Get().Frame(dt);
    if (Input::GetActionDown(InputAction::Fullscreen))
      if (Window* win = RenderSystem::window()) {
        win->ToggleFullscreen();
        UpdateScreenSize();
      }
    double spent = std::chrono::duration<double>(Clock::now() - now).count();
    if (spent < kMinFrameSeconds) SDL_Delay(static_cast<Uint32>((kMinFrameSeconds - spent) * 1000));
  }
  return StopGame() ? 0 : kExitUnsaved;
}

}  // namespace app
