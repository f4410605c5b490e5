// What every renderer offers the frame loop, the driver and tests: draw a frame,
// present it, read it back, and count what it cost. The GL renderer draws; the null
// renderer (headless runs) keeps the same calls and draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

class RenderTexture;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int objects = 0;    // mesh instances drawn (all cameras)
  int cameras = 0;
  int uiQuads = 0;
  int uiOccluders = 0;  // opaque UI rects that spare the 3D behind them
  int uiBandPixels = 0;  // screen pixels under opaque UI bands from edge to edge: no 3D drawn there
  int shadowCasters = 0;
  int shadowMap = 0;    // side of this frame's sun shadow map in texels (0: none drawn)
  int fogFree = 0;      // mesh instances drawn without fog, wholly nearer than it shows
  // With profiling on (RenderSystem::SetProfiling): CPU milliseconds over all threads
  // (the CPU renderer's workers included) of each pass, each finished before the next.
  double shadowMs = 0, textureCamerasMs = 0, screenCamerasMs = 0, uiMs = 0;
};

// RGBA8 pixels, rows top to bottom.
struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual bool hasGL() const = 0;
  // Draws every camera and the UI into the back buffer.
  virtual void RenderFrame() = 0;
  virtual void Present() = 0;
  // The back buffer as it stands (call after RenderFrame, before Present).
  virtual bool ReadFrame(PixelBuffer* out, std::string* error) = 0;
  virtual bool ReadRenderTexture(RenderTexture* rt, PixelBuffer* out, std::string* error) = 0;
  virtual RenderStats stats() const = 0;
  virtual void SetProfiling(bool on) { (void)on; }

  // Draws the current state again and writes it to a PNG file.
  bool Screenshot(const std::string& path, std::string* error);
};

class NullRenderer : public Renderer {
 public:
  bool hasGL() const override { return false; }
  void RenderFrame() override {}
  void Present() override {}
  bool ReadFrame(PixelBuffer* out, std::string* error) override;
  bool ReadRenderTexture(RenderTexture* rt, PixelBuffer* out, std::string* error) override;
  RenderStats stats() const override { return {}; }
};

// Writes RGBA8 pixels to a PNG file; false with `error` when it cannot.
bool WritePng(const std::string& path, const PixelBuffer& img, std::string* error);

}  // namespace bw
