// The lightning wash over the sky: one full-screen triangle at the far plane.
#include "runtime/render/SkyFlash.h"

#include <algorithm>

#include "runtime/render/Light.h"

namespace bw {

namespace {

// Observe measures how far the sun's intensity stands above a reference that lags behind rises,
// and Draw turns that excess into a colour added to the pixels still at far depth. Call Observe
// first in a frame, and Draw after the opaque geometry, whose depths keep the wash off it.
const char* kFlashVs = R"(#version 300 es
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Bluish white, as the light of a discharge through rain.
const char* kFlashFs = R"(#version 300 es
precision mediump float;
uniform float uAmount;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(0.86, 0.9, 1.0) * uAmount, 1.0); }
)";

}  // namespace

std::unique_ptr<SkyFlash> SkyFlash::Create(std::string* error) {
  std::unique_ptr<SkyFlash> f(new SkyFlash());
  f->program_ = gl::Program(kFlashVs, kFlashFs, error);
  if (!f->program_) return nullptr;
  f->amountLoc_ = glGetUniformLocation(f->program_, "uAmount");
  glGenVertexArrays(1, &f->vao_);
  return f;
}

SkyFlash::~SkyFlash() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void SkyFlash::Observe(uint64_t frame, const Light* sun) {
  if (frame == frame_) return;
  frame_ = frame;
  uint64_t key = sun ? (static_cast<uint64_t>(sun->slot()) << 32 | sun->generation()) : 0;
  float i = sun ? std::max(sun->intensity, 0.0f) : 0.0f;
  // A new sun or a fall resets the reference, giving strength 0. From a reference of 1, a jump to
  // 2 moves it to 1.06, leaving strength 0.94 and an amount of 0.423 in Draw.
  if (key != sun_ || i <= reference_) reference_ = i;
  else reference_ += (i - reference_) * kRise;
  sun_ = key;
  strength_ = i - reference_;
}

void SkyFlash::Draw(RenderStats* stats) {
  float amount = std::min(strength_ * kGain, kMax);
  if (amount < 0.01f) return;
  glUseProgram(program_);
  glUniform1f(amountLoc_, amount);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // only where nothing was drawn: the sky
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Adds the colour, already scaled by uAmount, and keeps the target's alpha.
  glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  stats->drawCalls++;
  stats->triangles++;
}

}  // namespace bw
