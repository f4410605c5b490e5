// Lightning in the sky: when the sun jumps brighter than it has just been (a storm's
// flash), the sky lights up with it for as long as the jump lasts. The sky shader's
// colours come from the skybox material and do not follow the sun's intensity, so
// without this a flash only brightens the lit sides of things.
//
// The reference is the sun's recent intensity: it follows a fall at once and a rise
// over about a second, so a steady sun never flashes and a level change fades out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/render/GL.h"
#include "runtime/render/Renderer.h"

namespace bw {

class Light;

class SkyFlash {
 public:
  static std::unique_ptr<SkyFlash> Create(std::string* error);
  ~SkyFlash();

  // Once a frame (later calls in the same frame keep the first reading); a different
  // sun (another scene) starts from its own intensity.
  void Observe(uint64_t frame, const Light* sun);
  // How much brighter than its reference the sun is now (0 when steady).
  float strength() const { return strength_; }
  // Adds the flash to the sky pixels (depth still at the far plane) of the bound
  // target; nothing, and no draw call, when there is no flash.
  void Draw(RenderStats* stats);

  // Sky brightening per unit of intensity jump, and its cap.
  static constexpr float kGain = 0.45f, kMax = 0.7f;
  // Share of the gap the reference closes each frame while the sun is brighter.
  static constexpr float kRise = 0.06f;

 private:
  SkyFlash() = default;
  GLuint program_ = 0, vao_ = 0;
  GLint amountLoc_ = -1;
  uint64_t frame_ = 0;
  uint64_t sun_ = 0;  // slot and generation of the sun observed; 0 none
  float reference_ = 0, strength_ = 0;
};

}  // namespace bw
