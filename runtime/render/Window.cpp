// SDL2 window and GL ES 3.0 context creation, full-screen switching and presentation.
#include "runtime/render/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "runtime/core/Log.h"
#include "runtime/render/GL.h"

namespace bw {

namespace {

// SDL keeps these attributes as global state and reads them when the window and its context are
// created, so Open calls this after the video subsystem is up and before SDL_CreateWindow. The
// reset first drops values set earlier.
void RequestEs3Attributes() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // Exactly 8 bits a channel: Mesa lists 10-bit configs first, and screenshots and
  // pixel checks assume RGBA8888.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A null name counts as a real display driver, so Open must copy the name separately to cope with
// null.
bool IsDisplaylessDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace

// The caller owns the returned window. Each failure path fills the error and deletes the
// half-built object, whose destructor releases just what was set up by then.
Window* Window::Open(const WindowOptions& o, std::string* error) {
  error->clear();
  Window* w = new Window();
  // A driver named in the environment is a deliberate choice, so a displayless one is then
  // accepted below instead of being reported as a missing display.
  const char* wanted = o.offscreen ? "offscreen" : std::getenv("SDL_VIDEODRIVER");
  // The hint is read while the video subsystem starts, so it has to be set before that.
  if (o.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a display (") + SDL_GetError() +
             "); set DISPLAY, run under Xvfb, or render offscreen (--offscreen) or headless (--headless)";
    delete w;
    return nullptr;
  }
  // Set only once the start has succeeded, so that the destructor's quit pairs with it.
  w->videoInitialised_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  w->driver_ = driver ? driver : "";
  // SDL quietly falls back to its offscreen driver when no display answers; a player who
  // asked for a window must hear that there is none rather than get an invisible one.
  if (!o.offscreen && !wanted && IsDisplaylessDriver(driver)) {
    *error = "no display found (DISPLAY and WAYLAND_DISPLAY reach no server); run under Xvfb, "
             "or render offscreen (--offscreen) or headless (--headless)";
    delete w;
    return nullptr;
  }
  // Also true when the environment picked a displayless driver without the offscreen option; the
  // window is then hidden and vsync stays off.
  w->offscreen_ = IsDisplaylessDriver(driver);

  RequestEs3Attributes();
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (w->offscreen_) flags |= SDL_WINDOW_HIDDEN;
  else flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
  if (!w->window_) {
    *error = std::string("cannot create the window: ") + SDL_GetError();
    delete w;
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    *error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    delete w;
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // SDL treats the requested sizes as minimums, so the sizes actually granted are read back. A
  // mismatch only warns.
  int r = 0, g = 0, b = 0;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
  if (r != 8 || g != 8 || b != 8)
    Debug::LogWarning(fmt::format("render: colour buffer is {}/{}/{} bits, not 8/8/8", r, g, b));
  // Needs the context made current above. Comparing 11 characters covers the major version only:
  // "OpenGL ES 3.2" passes, "OpenGL ES 2.0" does not.
  const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* ren = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!ver || std::strncmp(ver, "OpenGL ES 3", 11) != 0) {
    *error = std::string("the GL context is not OpenGL ES 3 (") + (ver ? ver : "none") + ")";
    delete w;
    return nullptr;
  }
  w->glInfo_ = std::string(ren ? ren : "?") + " / " + ver;
  if (o.vsync && !w->offscreen_) {
    // Adaptive sync first (a late frame tears instead of waiting a whole refresh).
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  w->fullscreen_ = o.fullscreen;
  w->offW_ = o.width;
  w->offH_ = o.height;
  return w;
}

Window::~Window() {
  // Reverse order of creation: the context goes before its window, and both before the subsystem
  // they depend on.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("render: full screen switch failed: ") + SDL_GetError());
    return;
  }
  // Updated only after SDL agrees, so after a failed switch ToggleFullscreen tries the same change
  // again.
  fullscreen_ = on;
}

void Window::DrawableSize(int* w, int* h) const {
  SDL_GL_GetDrawableSize(window_, w, h);
  // If either side is not positive, both are replaced by the last requested size: 1280 by 0
  // becomes the stored width and height, never a mix.
  if (*w <= 0 || *h <= 0) {
    *w = offW_;
    *h = offH_;
  }
}

void Window::Resize(int w, int h) {
  if (!window_ || w <= 0 || h <= 0) return;
  SDL_SetWindowSize(window_, w, h);
  offW_ = w;
  offH_ = h;
}

void Window::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace bw
