// Particle drawing: the systems a camera sees go into one instance buffer, far systems
// first, and are drawn as quads built in screen space by the vertex shader.
#include "runtime/render/ParticlePass.h"

#include <algorithm>
#include <cmath>

#include "runtime/components/ParticleSystem.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Matrix4.h"

namespace bw {

namespace {

// Six corners of a quad from gl_VertexID: x across (-1..1), y along (0 tail, 1 head).
// Each end sits on the clip position of its end point; the width is added in pixels,
// clamped, and what a clamp adds is taken off the alpha so that far, sub-pixel
// particles fade out instead of flickering.
const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec4 aPosSize;
layout(location = 1) in vec4 aAxis;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec2 uViewport;       // pixels
uniform float uPixelsPerUnit; // pixels a metre at w = 1
uniform vec3 uCamUp;
uniform vec2 uMaxPixels;      // x: streak width, y: dot size
out vec4 vColor;
out vec2 vUv;
out float vStreak;
const vec2 kCorner[6] = vec2[6](vec2(-1, 0), vec2(1, 0), vec2(1, 1), vec2(-1, 0), vec2(1, 1), vec2(-1, 1));
void main() {
  vec2 corner = kCorner[gl_VertexID];
  bool streak = aAxis.w > 0.5;
  vec3 axis = streak ? aAxis.xyz : uCamUp * aPosSize.w;
  vec4 c0 = uViewProj * vec4(aPosSize.xyz - axis * 0.5, 1.0);
  vec4 c1 = uViewProj * vec4(aPosSize.xyz + axis * 0.5, 1.0);
  vColor = aColor;
  vUv = corner;
  vStreak = streak ? 1.0 : 0.0;
  if (c0.w < 0.05 || c1.w < 0.05) {  // reaches behind the camera: left out
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    return;
  }
  vec2 half_ = uViewport * 0.5;
  vec2 s0 = c0.xy / c0.w * half_, s1 = c1.xy / c1.w * half_;
  vec2 d = s1 - s0;
  float len = length(d);
  vec2 dir = len > 1e-3 ? d / len : vec2(0.0, 1.0);
  vec2 across = vec2(-dir.y, dir.x);
  vec4 c = corner.y > 0.5 ? c1 : c0;
  float width = aPosSize.w * uPixelsPerUnit / c.w;
  float shown = clamp(width, 1.0, streak ? uMaxPixels.x : uMaxPixels.y);
  vColor.a *= min(width / shown, 1.0);
  vec2 s = corner.y > 0.5 ? s1 : s0;
  if (!streak) {
    // A dot is as long as it is wide, whatever the clamp did to its width.
    vec2 mid = (s0 + s1) * 0.5;
    s = mid + dir * (corner.y - 0.5) * shown;
  } else if (len < shown) {
    s += dir * (corner.y - 0.5) * (shown - len);  // seen end on: at least a square
  }
  s += across * corner.x * shown * 0.5;
  gl_Position = vec4(s / half_ * c.w, c.z, c.w);
}
)";

// Streaks fade towards their tail; dots are round with a soft rim.
const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
in float vStreak;
out vec4 fragColor;
void main() {
  float a;
  if (vStreak > 0.5) {
    a = mix(0.25, 1.0, vUv.y);
  } else {
    float r = length(vec2(vUv.x, vUv.y * 2.0 - 1.0));
    a = 1.0 - smoothstep(0.75, 1.0, r);
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

struct Visible {
  ParticleSystem* system;
  float distance;
};

}  // namespace

std::unique_ptr<ParticlePass> ParticlePass::Create(std::string* error) {
  std::unique_ptr<ParticlePass> p(new ParticlePass());
  p->program_ = gl::Program(kParticleVs, kParticleFs, error);
  if (!p->program_) return nullptr;
  auto u = [&](const char* n) { return glGetUniformLocation(p->program_, n); };
  p->viewProjLoc_ = u("uViewProj");
  p->viewportLoc_ = u("uViewport");
  p->pixelsPerUnitLoc_ = u("uPixelsPerUnit");
  p->camUpLoc_ = u("uCamUp");
  p->maxPixelsLoc_ = u("uMaxPixels");
  glGenVertexArrays(1, &p->vao_);
  glGenBuffers(1, &p->vbo_);
  glBindVertexArray(p->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, p->vbo_);
  const GLsizei stride = kFloats * sizeof(float);
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 4 * sizeof(float)));
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return p;
}

ParticlePass::~ParticlePass() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void ParticlePass::Draw(Camera* cam, const Matrix4& vp, RenderStats* stats) {
  const std::vector<ParticleSystem*>& all = ParticleSystem::Enabled();
  if (all.empty()) return;
  Transform* ct = cam->transform();
  Vector3 camPos = ct->position(), camFwd = ct->forward();
  float farPlane = cam->farClipPlane;
  GLint view[4];
  glGetIntegerv(GL_VIEWPORT, view);
  Matrix4 proj = cam->projectionMatrix();
  float pixelsPerUnit = 0.5f * static_cast<float>(view[3]) * proj.at(1, 1);
  std::vector<Visible> visible;
  for (ParticleSystem* ps : all) {
    if (ps->particles().empty() || !ps->gameObject()->activeInHierarchy()) continue;
    if (!(cam->cullingMask & (1 << (ps->gameObject()->layer & 31)))) continue;
    // Bounding box of the particles, world space.
    Transform* t = ps->transform();
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Particle& p : ps->particles()) {
      Vector3 w = ps->worldSpace ? p.position : t->TransformPoint(p.position);
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    Vector3 centre = (lo + hi) * 0.5f;
    float radius = (hi - lo).magnitude() * 0.5f + ps->size * std::max(ps->stretch, 1.0f);
    // Wholly behind the camera or beyond its far plane: nothing to draw.
    float along = Vector3::Dot(centre - camPos, camFwd);
    if (!cam->orthographic && (along < -radius || along > farPlane + radius)) continue;
    // Thinner than kMinPixels even at its nearest (rain seen by a map camera): it would
    // add under a quarter of its alpha to a pixel here and there, specks, not rain.
    Vector3 gap{std::max({lo.x - camPos.x, 0.0f, camPos.x - hi.x}), std::max({lo.y - camPos.y, 0.0f, camPos.y - hi.y}),
                std::max({lo.z - camPos.z, 0.0f, camPos.z - hi.z})};
    float nearest = cam->orthographic ? 1.0f : std::max(gap.magnitude(), cam->nearClipPlane);
    if (ps->size * pixelsPerUnit / nearest < kMinPixels) continue;
    visible.push_back({ps, (centre - camPos).magnitude()});
  }
  if (visible.empty()) return;
  // Far systems first, so the blend sees what lies behind.
  std::sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) { return a.distance > b.distance; });

  upload_.clear();
  for (const Visible& v : visible) {
    ParticleSystem* ps = v.system;
    Transform* t = ps->transform();
    bool streak = ps->stretch > 1;
    for (const Particle& p : ps->particles()) {
      Vector3 pos = ps->worldSpace ? p.position : t->TransformPoint(p.position);
      Vector3 axis{0, 0, 0};
      float mode = 0;
      if (streak) {
        Vector3 vel = ps->worldSpace ? p.velocity : t->TransformDirection(p.velocity);
        float speed = vel.magnitude();
        // A streak at rest has no direction: it is drawn upright.
        axis = (speed > 1e-4f ? vel * (1 / speed) : Vector3::up()) * (p.size * ps->stretch);
        mode = 1;
      }
      float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      Color c = Color::Lerp(ps->color, ps->endColor, life);
      if (c.a <= 0.002f) continue;
      upload_.insert(upload_.end(), {pos.x, pos.y, pos.z, p.size, axis.x, axis.y, axis.z, mode, c.r, c.g, c.b, c.a});
    }
  }
  GLsizei count = static_cast<GLsizei>(upload_.size() / kFloats);
  if (count == 0) return;

  Vector3 up = ct->up();

  glUseProgram(program_);
  glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, vp.m);
  glUniform2f(viewportLoc_, static_cast<float>(view[2]), static_cast<float>(view[3]));
  glUniform1f(pixelsPerUnitLoc_, pixelsPerUnit);
  glUniform3f(camUpLoc_, up.x, up.y, up.z);
  glUniform2f(maxPixelsLoc_, kMaxStreakPixels, kMaxDotPixels);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = upload_.size() * sizeof(float);
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  stats->drawCalls++;
  stats->triangles += 2 * count;
}

}  // namespace bw
