// The rendering system the driver starts and stops: the window, the renderer (GL, or
// null when headless) and its place in the frame (the engine's Render hook draws and
// presents every frame).
//
//   std::string err;
//   if (!RenderSystem::Init(opts, &err)) { tell the player err; fall back to headless }
//   ... Engine::Get().Frame(dt) ...
//   RenderSystem::Shutdown();
#pragma once

#include <string>

#include "runtime/render/Renderer.h"
#include "runtime/render/Window.h"

namespace bw {

class RenderSystem {
 public:
  // With options.headless: the null renderer, no window, always true. Otherwise opens
  // the window and GL renderer; on failure returns false with the reason and leaves the
  // null renderer in place (the game can still run headless).
  static bool Init(const WindowOptions& options, std::string* error);
  static void Shutdown();

  // Never null: the null renderer before Init, after Shutdown and when headless.
  static Renderer* renderer();
  static Window* window();  // null when headless
  static bool hasGL();
  static RenderStats Stats();
  // Draws the current frame again and writes it as PNG; false with the reason (for
  // instance when running headless).
  static bool Screenshot(const std::string& path, std::string* error);

  // The screen size in pixels that cameras and canvases lay out for: the window's
  // drawable size, or the requested size when headless.
  static void ScreenSize(int* w, int* h);
  static void SetScreenSize(int w, int h);
  // Screen cameras draw at this fraction of the resolution (0.25..1; 1 by default) and
  // are scaled up; the UI stays sharp. On a CPU renderer the 3D pixels are most of a
  // frame's cost: 0.75 draws about half of them.
  static void SetRenderScale(float scale);
  // Per-pass costs in Stats() (each pass is waited for, so frames get slower).
  static void SetProfiling(bool on);
  // Sun shadow map side in texels (0: no shadows) and reach from the camera, metres.
  // That is the map at HIGH graphics; lower levels draw it smaller or not at all
  // (QualitySettings).
  static void SetShadows(int resolution, float distance);
};

}  // namespace bw
