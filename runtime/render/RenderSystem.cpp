// Start-up, shutdown and frame hook of the renderer.
#include "runtime/render/RenderSystem.h"

#include <future>
#include <memory>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/render/GlRenderer.h"
#include "runtime/render/UiArt.h"
#include "runtime/ui/Canvas.h"

namespace bw {

namespace {
// Holds the one window and renderer behind the static calls and ties them to the engine's frame.
// Init opens the window, builds the GL renderer on it and then hooks drawing into the frame;
// Shutdown takes these down in reverse. Calls go through renderer(), which falls back to the null
// renderer held here, so they work without GL.
struct State {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  NullRenderer null;
  int hook = 0;
  int screenW = 1280, screenH = 720;
};
// Never destroyed: Shutdown() does the cleanup, and callers that run during exit (a
// static's destructor) must still find the state alive.
State& S() {
  static State* s = new State;
  return *s;
}
}  // namespace

bool RenderSystem::Init(const WindowOptions& o, std::string* error) {
  error->clear();
  // Makes a repeated Init start clean, with no second Render hook left drawing.
  Shutdown();
  State& s = S();
  s.screenW = o.width;
  s.screenH = o.height;
  if (o.headless) return true;
  // The UI's atlas is made meanwhile (see UiArt).
  std::future<std::unique_ptr<UiArt>> uiArt = std::async(std::launch::async, UiArt::Build);
  Window* w = Window::Open(o, error);
  // Returning here destroys the std::async future, which waits for UiArt::Build to finish first.
  if (!w) return false;
  s.window.reset(w);
  auto gl = GlRenderer::Create(w, std::move(uiArt), error);
  if (!gl) {
    *error = "the renderer cannot start on this GL: " + *error;
    s.window.reset();
    return false;
  }
  s.renderer = std::move(gl);
  int dw, dh;
  w->DrawableSize(&dw, &dh);
  // Replaces the requested size with the real drawable one, for the canvases as well.
  SetScreenSize(dw, dh);
  Debug::Log("render: " + w->glDescription() + " via " + w->driver());
  s.hook = Engine::Get().AddHook(Engine::Hook::Render, [](double) {
    Renderer* r = RenderSystem::renderer();
    r->RenderFrame();
    r->Present();
  });
  return true;
}

void RenderSystem::Shutdown() {
  State& s = S();
  // The hook goes first, so no frame is drawn during teardown; zeroing it lets Shutdown run twice.
  if (s.hook) Engine::Get().RemoveHook(s.hook);
  s.hook = 0;
  s.renderer.reset();  // GL objects go while the context still exists
  s.window.reset();
}

Renderer* RenderSystem::renderer() {
  State& s = S();
  return s.renderer ? s.renderer.get() : &s.null;
}

Window* RenderSystem::window() { return S().window.get(); }
bool RenderSystem::hasGL() { return renderer()->hasGL(); }
RenderStats RenderSystem::Stats() { return renderer()->stats(); }

bool RenderSystem::Screenshot(const std::string& path, std::string* error) {
  return renderer()->Screenshot(path, error);
}

void RenderSystem::ScreenSize(int* w, int* h) {
  *w = S().screenW;
  *h = S().screenH;
}

void RenderSystem::SetScreenSize(int w, int h) {
  // A zero or negative side leaves the last good size in place.
  if (w > 0 && h > 0) {
    S().screenW = w;
    S().screenH = h;
    Canvas::SetScreenSize(w, h);
  }
}

void RenderSystem::SetRenderScale(float scale) {
  // Without a GL renderer the cast gives null and the scale is dropped, not kept for a later Init.
  if (auto* gl = dynamic_cast<GlRenderer*>(S().renderer.get())) gl->SetRenderScale(scale);
}

void RenderSystem::SetProfiling(bool on) { renderer()->SetProfiling(on); }

void RenderSystem::SetShadows(int resolution, float distance) {
  if (auto* gl = dynamic_cast<GlRenderer*>(S().renderer.get())) gl->SetShadows(resolution, distance);
}

}  // namespace bw
