// Particles in the 3D pass: every enabled ParticleSystem a camera sees, as camera-facing
// soft dots or, for systems with `stretch` > 1, thin streaks along the velocity (rain).
// One instanced draw call a camera for all its systems; depth tested against the scene
// but not written, blended, colour and alpha over each particle's life.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/render/GL.h"
#include "runtime/render/Renderer.h"

namespace bw {

class Camera;
struct Matrix4;

class ParticlePass {
 public:
  // Null with `error` when the program does not build.
  static std::unique_ptr<ParticlePass> Create(std::string* error);
  ~ParticlePass();

  // Draws into the bound target and viewport of `cam`, after its opaque and transparent
  // meshes. Counts the draw call and triangles in `stats`.
  void Draw(Camera* cam, const Matrix4& viewProj, RenderStats* stats);

  // Streaks never get wider than this on screen, pixels: a full screen of rain close to
  // the camera stays a few thin lines instead of a wall of blended pixels.
  static constexpr float kMaxStreakPixels = 2.0f;
  // Dots (leaves, sparkles) stop growing at this size, pixels: a leaf brushing past
  // the lens stays a leaf.
  static constexpr float kMaxDotPixels = 32.0f;
  // Systems whose particles are narrower than this everywhere, pixels, are left out.
  static constexpr float kMinPixels = 0.25f;

 private:
  ParticlePass() = default;
  // Per particle: position and size, axis (full length, w 1 for a streak), colour.
  static constexpr int kFloats = 12;

  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;  // bytes in vbo_
  GLint viewProjLoc_ = -1, viewportLoc_ = -1, pixelsPerUnitLoc_ = -1, camUpLoc_ = -1, maxPixelsLoc_ = -1;
  std::vector<float> upload_;
};

}  // namespace bw
