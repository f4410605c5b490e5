// The game window: SDL2 with an OpenGL ES 3.0 context, on a display, or offscreen
// through SDL's offscreen video driver (no display server needed).
#pragma once

#include <string>

struct SDL_Window;

namespace bw {

struct WindowOptions {
  std::string title = "Busway";
  int width = 1280;   // window pixels
  int height = 720;
  bool fullscreen = false;  // desktop-sized borderless full screen
  bool resizable = true;
  bool vsync = true;
  // Render through SDL's offscreen driver: real GL ES, no display.
  bool offscreen = false;
  // No window and no GL at all: the null renderer (headless runs).
  bool headless = false;
};

class Window {
 public:
  // Opens the window and its GL ES 3.0 context. Returns null with `error` telling why
  // (no display, no GL ES 3.0 context) instead of failing later.
  static Window* Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // Pixels to draw into (differs from the window size on high-density screens).
  void DrawableSize(int* w, int* h) const;
  void Resize(int w, int h);
  void Swap();
  bool offscreen() const { return offscreen_; }
  SDL_Window* sdlWindow() const { return window_; }
  // The SDL video driver in use ("x11", "wayland", "offscreen" ...).
  const std::string& driver() const { return driver_; }
  // GL_RENDERER / GL_VERSION strings, for logs and bug reports.
  const std::string& glDescription() const { return glInfo_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool offscreen_ = false;
  bool videoInitialised_ = false;
  int offW_ = 0, offH_ = 0;
  std::string driver_;
  std::string glInfo_;
};

}  // namespace bw
