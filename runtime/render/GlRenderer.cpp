// The GL ES 3.0 frame: shadow map, cameras with instanced batches, sky, fog, UI.
#include "runtime/render/GlRenderer.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/Material.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/ParticlePass.h"
#include "runtime/render/Patterns.h"
#include "runtime/render/RenderSettings.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Shaders.h"
#include "runtime/render/SkyFlash.h"
#include "runtime/render/Theme.h"
#include "runtime/render/UiRenderer.h"
#include "runtime/render/Window.h"
#include "runtime/render/WorldMatrix.h"

namespace bw {

namespace {

constexpr int kInstanceFloats = 28;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

// Frustum planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside) of a view-projection.
struct Frustum {
  float p[6][4];
  explicit Frustum(const Matrix4& m) {
    for (int i = 0; i < 6; ++i) {
      int row = i / 2;
      float s = (i % 2) ? -1.0f : 1.0f;
      float len = 0;
      for (int c = 0; c < 4; ++c) p[i][c] = m.at(3, c) + s * m.at(row, c);
      len = std::sqrt(p[i][0] * p[i][0] + p[i][1] * p[i][1] + p[i][2] * p[i][2]);
      if (len > 0)
        for (float& v : p[i]) v /= len;
    }
  }
  bool Sphere(Vector3 c, float r) const {
    for (const auto& q : p)
      if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
    return true;
  }
};

// World box of a local box under an affine column-major matrix.
void WorldBox(const float* m, Vector3 mn, Vector3 mx, Vector3* wmin, Vector3* wmax) {
  Vector3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
  Vector3 wc{m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12], m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13],
             m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14]};
  Vector3 we{std::fabs(m[0]) * e.x + std::fabs(m[4]) * e.y + std::fabs(m[8]) * e.z,
             std::fabs(m[1]) * e.x + std::fabs(m[5]) * e.y + std::fabs(m[9]) * e.z,
             std::fabs(m[2]) * e.x + std::fabs(m[6]) * e.y + std::fabs(m[10]) * e.z};
  *wmin = wc - we;
  *wmax = wc + we;
}

// Distance from p to the nearest point of a box (0 inside).
float BoxDistance(Vector3 p, Vector3 mn, Vector3 mx) {
  Vector3 q{std::max({mn.x - p.x, 0.0f, p.x - mx.x}), std::max({mn.y - p.y, 0.0f, p.y - mx.y}),
            std::max({mn.z - p.z, 0.0f, p.z - mx.z})};
  return q.magnitude();
}

Vector3 Rgb(Color c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

uint64_t TargetKey(RenderTexture* rt) { return (static_cast<uint64_t>(rt->slot()) << 32) | rt->generation(); }

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(Window* w, std::future<std::unique_ptr<UiArt>> uiArt,
                                               std::string* error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->Init(w, std::move(uiArt), error)) return nullptr;
  return r;
}

bool GlRenderer::Init(Window* w, std::future<std::unique_ptr<UiArt>> uiArt, std::string* error) {
  window_ = w;
  // The plainest and the fullest surface programs: if these build, every variant does.
  if (!Surface(0, error) || !Surface(kTexture | kWorldUV | kPlainTops | kShadows | kFogExp2 | kPoints | kSpecular, error) ||
      !Surface(kTexture | kFogLinear | kUnlit, error) || !Surface(kFogExp | kSpecular, error) ||
      !Surface(kTexture | kShadows | kFogLinear | kSheen, error))
    return false;
  depth_ = gl::Program(shaders::kDepthVs, shaders::kDepthFs, error);
  if (!depth_) return false;
  sky_ = gl::Program(shaders::kSkyVs, shaders::kSkyFs, error);
  if (!sky_) return false;
  depthViewProj_ = glGetUniformLocation(depth_, "uViewProj");
  auto s = [this](const char* n) { return glGetUniformLocation(sky_, n); };
  skyInv_ = s("uInvViewProj");
  skyCamPos_ = s("uCamPos");
  skyTop_ = s("uTop");
  skyHorizon_ = s("uHorizon");
  skyBottom_ = s("uBottom");
  skyExp_ = s("uExponent");
  skySunDir_ = s("uSunDir");
  skySunColor_ = s("uSunColor");
  skyFogOn_ = s("uFogOn");
  skyFogColor_ = s("uFogColor");
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &partIbo_);
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = gl::Texture(1, 1, white, false, true, false);
  ui_ = UiRenderer::Create(this, uiArt.get(), error);
  if (!ui_) return false;
  particles_ = ParticlePass::Create(error);
  skyFlash_ = particles_ ? SkyFlash::Create(error) : nullptr;
  if (!skyFlash_) return false;
  return !gl::CheckError("renderer start-up");
}

GlRenderer::~GlRenderer() {
  if (inFlight_) glDeleteSync(inFlight_);
  ui_.reset();
  particles_.reset();
  skyFlash_.reset();
  for (auto& [k, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [k, t] : targets_) {
    glDeleteFramebuffers(2, t.fbo);
    glDeleteTextures(2, t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  for (auto& [k, p] : patterns_) glDeleteTextures(1, &p.tex);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (sceneFbo_) {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteRenderbuffers(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
  }
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteBuffers(1, &partIbo_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyVbo_);
  for (auto& [f, sp] : surfaces_) glDeleteProgram(sp.id);
  glDeleteProgram(depth_);
  glDeleteProgram(sky_);
}

void GlRenderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

bool GlRenderer::SceneTarget(int w, int h) {
  if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return true;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    ReportError("render: the scaled scene target is not complete; drawing at full resolution");
    renderScale_ = 1;
    return false;
  }
  sceneW_ = w;
  sceneH_ = h;
  return true;
}

void GlRenderer::SetShadows(int resolution, float distance) {
  shadowRes_ = std::clamp(resolution, 0, 4096);
  shadowDistance_ = std::max(distance, 1.0f);
}

// ---------------------------------------------------------------------------------
// Resources

GlRenderer::GpuMesh* GlRenderer::MeshFor(Mesh* m) {
  if (!m || m->indices.empty()) return nullptr;
  GpuMesh& g = meshes_[m->id()];
  g.lastUsed = frame_;
  if (g.vao && g.version == m->version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, m->vertices.size() * sizeof(Vertex), m->vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, m->indices.size() * sizeof(uint32_t), m->indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  for (GLuint a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(m->indices.size());
  g.version = m->version();
  return &g;
}

GlRenderer::GpuTarget* GlRenderer::TargetFor(RenderTexture* rt, bool create) {
  if (!rt) return nullptr;
  auto key = TargetKey(rt);
  auto it = targets_.find(key);
  int w = std::clamp(rt->width, 1, 4096), h = std::clamp(rt->height, 1, 4096);
  if (it == targets_.end()) {
    if (!create) return nullptr;
    it = targets_.emplace(key, GpuTarget{}).first;
  }
  GpuTarget& t = it->second;
  t.lastUsed = frame_;
  if (t.fbo[0] && t.w == w && t.h == h) return &t;
  if (!t.depth) glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  t.w = w;
  t.h = h;
  for (int i = 0; i < 2; ++i)
    if (i == 0 || t.fbo[i]) MakeTargetBuffer(&t, i, rt);
  return &t;
}

void GlRenderer::MakeTargetBuffer(GpuTarget* t, int i, RenderTexture* rt) {
  if (!t->fbo[i]) {
    glGenFramebuffers(1, &t->fbo[i]);
    glGenTextures(1, &t->color[i]);
  }
  glBindTexture(GL_TEXTURE_2D, t->color[i]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->w, t->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo[i]);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color[i], 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    ReportError("render: render texture " + rt->gameObject()->path() + " is not complete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint GlRenderer::RenderTextureColor(RenderTexture* rt) {
  GpuTarget* t = TargetFor(rt, false);
  if (!t) return 0;
  // Not drawn this frame: its newest picture.
  return t->color[t->latestFrame == frame_ ? t->shown : t->latest];
}

const GlRenderer::PatternTex& GlRenderer::PatternOf(const std::string& name) {
  auto it = patterns_.find(name);
  if (it == patterns_.end()) {
    Pattern p;
    PatternTex t;
    if (MakePattern(name, &p)) {
      t.tex = gl::Texture(p.size, p.size, p.rgba.data(), false, true, true);
      t.plainTops = p.plainTops;
      t.detail = p.detail;
      double sum[3] = {0, 0, 0};
      for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) sum[c] += p.rgba[i + c];
      double n = std::max<double>(1, p.rgba.size() / 4) * 255;
      t.mean = {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)};
    } else {
      ReportError("render: unknown material texture \"" + name + "\"");
    }
    it = patterns_.emplace(name, t).first;
  }
  return it->second;
}

GLuint GlRenderer::SurfaceTexture(Material* m, bool* plainTops, Vector3* tint) {
  *plainTops = false;
  *tint = {1, 1, 1};
  if (m->texture.empty()) return white_;
  const PatternTex& p = PatternOf(m->texture);
  if (!p.tex) return white_;
  if (p.detail && !quality_.detailPatterns) {
    *tint = p.mean;
    return white_;
  }
  *plainTops = p.plainTops;
  return p.tex;
}

void GlRenderer::Prune() {
  // GPU copies of meshes and targets nobody drew for ten seconds go.
  if (frame_ % 600 != 0) return;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > 600) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = faces_.begin(); it != faces_.end();) {
    if (frame_ - it->second.lastUsed > 600) it = faces_.erase(it);
    else ++it;
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    uint32_t slot = static_cast<uint32_t>(it->first >> 32), gen = static_cast<uint32_t>(it->first);
    if (!Object::Lookup(slot, gen) || frame_ - it->second.lastUsed > 600) {
      glDeleteFramebuffers(2, it->second.fbo);
      glDeleteTextures(2, it->second.color);
      glDeleteRenderbuffers(1, &it->second.depth);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------------------------
// Frame

void GlRenderer::CollectItems() {
  items_.clear();
  for (MeshRenderer* r : MeshRenderer::Enabled()) {
    if (!r->gameObject()->activeInHierarchy()) continue;
    Mesh* mesh = r->sharedMesh();
    if (!mesh || mesh->indices.empty()) continue;
    Item it;
    it.mesh = mesh;
    it.material = r->sharedMaterial();
    if (it.material->shader == Material::Shader::Sky) continue;
    Matrix4 m = WorldMatrix(r->transform());
    std::memcpy(it.data, m.m, sizeof(m.m));
    // Normal matrix: inverse transpose of the upper 3x3, as rows of a column-major mat3.
    Matrix4 n = m.Inverse().Transposed();
    for (int c = 0; c < 3; ++c) {
      for (int row = 0; row < 3; ++row) it.data[16 + c * 4 + row] = n.at(row, c);
      it.data[16 + c * 4 + 3] = 0;
    }
    it.data[27] = r->receiveShadows ? 1.0f : 0.0f;
    it.center = m.MultiplyPoint3x4(mesh->boundsCenter());
    float sx = m.MultiplyVector({1, 0, 0}).magnitude(), sy = m.MultiplyVector({0, 1, 0}).magnitude(),
          sz = m.MultiplyVector({0, 0, 1}).magnitude();
    it.radius = mesh->boundsRadius() * std::max({sx, sy, sz});
    // World box: the centre moved, the half extents through the absolute matrix.
    Vector3 c = mesh->boundsCenter(), e = (mesh->boundsMax() - mesh->boundsMin()) * 0.5f;
    Vector3 wc = m.MultiplyPoint3x4(c);
    Vector3 we{std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
               std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
               std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
    it.boxMin = wc - we;
    it.boxMax = wc + we;
    it.layer = r->gameObject()->layer;
    it.castShadows = r->castShadows && !it.material->transparent;
    items_.push_back(it);
  }
}

void GlRenderer::Upload(const std::vector<Draw>& draws, std::vector<Batch>* batches) {
  upload_.resize(draws.size() * kInstanceFloats);
  batches->clear();
  for (size_t i = 0; i < draws.size(); ++i) {
    std::memcpy(&upload_[i * kInstanceFloats], draws[i].item->data, kInstanceStride);
    if (batches->empty() || batches->back().mesh != draws[i].mesh || batches->back().material != draws[i].item->material ||
        draws[i].parts || batches->back().parts || batches->back().fogFree != draws[i].fogFree)
      batches->push_back({draws[i].mesh, draws[i].item->material, i, 0, draws[i].parts, draws[i].fogFree});
    batches->back().count++;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t bytes = upload_.size() * sizeof(float);
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);  // orphan the last pass's copy
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, upload_.data());
}

GlRenderer::SurfaceProgram* GlRenderer::Surface(uint32_t f, std::string* error) {
  auto it = surfaces_.find(f);
  if (it != surfaces_.end()) return it->second.id ? &it->second : nullptr;
  std::string defs = "#version 300 es\n";
  const std::pair<uint32_t, const char*> names[] = {{kTexture, "TEXTURE"}, {kWorldUV, "WORLD_UV"},
                                                    {kPlainTops, "PLAIN_TOPS"}, {kShadows, "SHADOWS"},
                                                    {kFogLinear, "FOG_LINEAR"}, {kFogExp, "FOG_EXP"},
                                                    {kFogExp2, "FOG_EXP2"}, {kPoints, "POINTS"},
                                                    {kSpecular, "SPECULAR"}, {kSheen, "SHEEN"},
                                                    {kUnlit, "UNLIT"}};
  for (auto& [bit, name] : names)
    if (f & bit) defs += std::string("#define ") + name + "\n";
  std::string vs = defs + shaders::kSurfaceVs, fs = defs + shaders::kSurfaceFs;
  SurfaceProgram sp;
  std::string err;
  sp.id = gl::Program(vs.c_str(), fs.c_str(), &err);
  if (!sp.id) {
    ReportError(fmt::format("render: surface shader {:#x} does not build: {}", f, err));
    if (error) *error = err;
    surfaces_[f] = sp;  // do not try again every frame
    return nullptr;
  }
  auto u = [&](const char* n) { return glGetUniformLocation(sp.id, n); };
  sp.viewProj = u("uViewProj");
  sp.shadowMatrix = u("uShadowMatrix");
  sp.color = u("uColor");
  sp.emission = u("uEmission");
  sp.specular = u("uSpecular");
  sp.tex = u("uTex");
  sp.tiling = u("uTiling");
  sp.sunDir = u("uSunDir");
  sp.sunColor = u("uSunColor");
  sp.ambient = u("uAmbient");
  sp.camPos = u("uCamPos");
  sp.fog = u("uFog");
  sp.fogColor = u("uFogColor");
  sp.shadowMap = u("uShadowMap");
  sp.shadowStrength = u("uShadowStrength");
  sp.pointCount = u("uPointCount");
  sp.pointPos = u("uPointPos");
  sp.pointColor = u("uPointColor");
  return &(surfaces_[f] = sp);
}

uint32_t GlRenderer::FeaturesOf(Material* m, bool fogFree) {
  uint32_t f = 0;
  bool plain = false;
  Vector3 tint;
  if (SurfaceTexture(m, &plain, &tint) != white_) {
    f |= kTexture;
    if (m->worldUV) f |= kWorldUV;
    if (plain) f |= kPlainTops;
  }
  // Map (orthographic) views draw without fog.
  if (RenderSettings::fog && cam_.fog && !fogFree) {
    switch (RenderSettings::fogMode) {
      case FogMode::Linear: f |= kFogLinear; break;
      case FogMode::Exponential: f |= kFogExp; break;
      default: f |= kFogExp2; break;
    }
  }
  if (m->shader == Material::Shader::Unlit) return f | kUnlit;
  if (shadowOn_) f |= kShadows;
  if (cam_.points > 0) f |= kPoints;
  // Matte surfaces get no highlight, low-gloss ones (roads, walls) a per-vertex sheen,
  // shiny ones (paint, glass) a per-pixel highlight.
  if (m->glossiness >= 0.5f) f |= kSpecular;
  else if (m->glossiness > 0.05f) f |= kSheen;
  return f;
}

float GlRenderer::FogFreeReach() const {
  if (quality_.fogEverywhere || !RenderSettings::fog || !cam_.fog) return 0;
  // Visibility above 1 - 0.5/255 changes no 8-bit colour: e^-x > that for x < 0.00196.
  const float kInvisible = 0.00196f;
  float density = std::max(RenderSettings::fogDensity, 1e-6f);
  switch (RenderSettings::fogMode) {
    case FogMode::Linear: return std::max(RenderSettings::fogStartDistance, 0.0f);  // visibility exactly 1 before
    case FogMode::Exponential: return kInvisible / density;
    default: return std::sqrt(kInvisible) / density;
  }
}

void GlRenderer::UseMaterial(Material* m, bool fogFree) {
  SurfaceProgram* sp = Surface(FeaturesOf(m, fogFree), nullptr);
  if (!sp) {
    currentProgram_ = 0;
    return;
  }
  if (currentProgram_ != sp->id) {
    glUseProgram(sp->id);
    currentProgram_ = sp->id;
  }
  if (sp->stamp != cam_.stamp) {
    sp->stamp = cam_.stamp;
    glUniformMatrix4fv(sp->viewProj, 1, GL_FALSE, cam_.viewProj.m);
    glUniformMatrix4fv(sp->shadowMatrix, 1, GL_FALSE, shadowMatrix_.m);
    glUniform3f(sp->sunDir, sunDir_.x, sunDir_.y, sunDir_.z);
    glUniform3f(sp->sunColor, sunColor_.x, sunColor_.y, sunColor_.z);
    Vector3 amb = Rgb(RenderSettings::ambientLight);
    glUniform3f(sp->ambient, amb.x, amb.y, amb.z);
    glUniform3f(sp->camPos, cam_.camPos.x, cam_.camPos.y, cam_.camPos.z);
    // Visibility from the distance d (metres): linear (end - d) / (end - start),
    // exp e^(-density d) = 2^(-density log2(e) d), exp2 e^(-(density d)^2).
    const float kLog2e = 1.4426950f;
    float density = RenderSettings::fogDensity;
    switch (RenderSettings::fogMode) {
      case FogMode::Linear: {
        float span = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-4f);
        glUniform2f(sp->fog, -1 / span, RenderSettings::fogEndDistance / span);
        break;
      }
      case FogMode::Exponential: glUniform2f(sp->fog, -density * kLog2e, 0); break;
      default: glUniform2f(sp->fog, -density * density * kLog2e, 0); break;
    }
    Vector3 fc = Rgb(RenderSettings::fogColor);
    glUniform3f(sp->fogColor, fc.x, fc.y, fc.z);
    glUniform1i(sp->tex, 0);
    glUniform1i(sp->shadowMap, 1);
    glUniform1f(sp->shadowStrength, shadowStrength_);
    glUniform1i(sp->pointCount, cam_.points);
    glUniform4fv(sp->pointPos, 4, cam_.pointPos);
    glUniform4fv(sp->pointColor, 4, cam_.pointColor);
  }
  bool plain = false;
  Vector3 tint;
  GLuint tex = SurfaceTexture(m, &plain, &tint);
  glUniform4f(sp->color, m->color.r * tint.x, m->color.g * tint.y, m->color.b * tint.z,
              m->transparent ? m->color.a : 1.0f);
  glUniform3f(sp->emission, m->emission.r, m->emission.g, m->emission.b);
  float gloss = std::clamp(m->glossiness, 0.0f, 1.0f);
  glUniform2f(sp->specular, 8 + 120 * gloss, gloss * 0.5f);
  glUniform4f(sp->tiling, m->tiling.x, m->tiling.y, m->offset.x, m->offset.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  if (m->doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawBatches(const std::vector<Batch>& batches, bool depthOnly) {
  Material* bound = nullptr;
  bool boundFogFree = false;
  for (const Batch& b : batches) {
    GpuMesh* g = MeshFor(b.mesh);
    if (!g) continue;
    if (!depthOnly && (b.material != bound || b.fogFree != boundFogFree)) {
      UseMaterial(b.material, b.fogFree);
      bound = b.material;
      boundFogFree = b.fogFree;
    }
    if (!depthOnly && !currentProgram_) continue;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t base = b.first * kInstanceStride;
    for (GLuint a = 0; a < 7; ++a)
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                            reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    if (b.parts) {
      // The parts in view, nearest first, as this draw's own index list.
      partIndices_.clear();
      for (size_t k = 0; k + 1 < b.parts->size(); k += 2) {
        const uint32_t* from = b.mesh->indices.data() + (*b.parts)[k];
        partIndices_.insert(partIndices_.end(), from, from + (*b.parts)[k + 1]);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, partIbo_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, partIndices_.size() * sizeof(uint32_t), partIndices_.data(), GL_STREAM_DRAW);
      GLsizei n = static_cast<GLsizei>(partIndices_.size());
      glDrawElementsInstanced(GL_TRIANGLES, n, GL_UNSIGNED_INT, nullptr, 1);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);  // the vertex array's own list again
      stats_.drawCalls++;
      stats_.triangles += n / 3;
      continue;
    }
    glDrawElementsInstanced(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    stats_.drawCalls++;
    stats_.triangles += static_cast<int>(g->count / 3 * b.count);
  }
  glBindVertexArray(0);
}

const std::vector<uint32_t>* GlRenderer::VisibleParts(const Item& it, Mesh* mesh, const Matrix4& viewProj, Vector3 eye,
                                                       float* nearest, bool farFirst) {
  Frustum fr(viewProj);
  struct Seen {
    float distance;
    const Mesh::Part* part;
  };
  std::vector<Seen> seen;
  for (const Mesh::Part& p : mesh->parts) {
    Vector3 mn, mx;
    WorldBox(it.data, p.min, p.max, &mn, &mx);
    if (!fr.Sphere((mn + mx) * 0.5f, (mx - mn).magnitude() * 0.5f)) continue;
    seen.push_back({BoxDistance(eye, mn, mx), &p});
  }
  if (seen.empty()) return nullptr;
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
  *nearest = seen.front().distance;
  if (farFirst) std::reverse(seen.begin(), seen.end());
  if (partListsUsed_ == partLists_.size()) partLists_.emplace_back();
  std::vector<uint32_t>& list = partLists_[partListsUsed_++];
  list.clear();
  for (const Seen& s : seen) {
    // Parts next to each other in the index list and in this order draw as one span.
    if (!list.empty() && list[list.size() - 2] + list.back() == s.part->first) list.back() += s.part->count;
    else list.insert(list.end(), {s.part->first, s.part->count});
  }
  return &list;
}

void GlRenderer::ShadowPass() {
  shadowOn_ = false;
  Light* sun = Light::Sun();
  if (!sun || !sun->shadows || sun->shadowStrength <= 0 || shadowRes_ <= 0 || !quality_.shadows) return;
  const int res = std::max(shadowRes_ / std::max(quality_.shadowDivisor, 1), std::min(shadowRes_, 64));
  Camera* ref = Camera::main();
  if (!ref) {
    for (Camera* c : Camera::allCameras())
      if (!c->targetTexture.get()) ref = c;
  }
  if (!ref) return;
  if (shadowTexRes_ != res) {
    if (!shadowTex_) {
      glGenTextures(1, &shadowTex_);
      glGenFramebuffers(1, &shadowFbo_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowTexRes_ = res;
  }
  // A box of shadowDistance across, centred a little ahead of the camera, seen from the
  // sun; its centre snaps to whole texels so shadow edges do not crawl as it moves.
  Transform* ct = ref->transform();
  float half = shadowDistance_ * 0.5f;
  Vector3 centre = ct->position() + ct->forward() * (half * 0.6f);
  Quaternion lightRot = sun->transform()->rotation();
  Matrix4 rotOnly = Matrix4::TRS({}, lightRot, Vector3::one()).Inverse();
  Vector3 lc = rotOnly.MultiplyPoint3x4(centre);
  float texel = shadowDistance_ / res;
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  const float depthReach = 200;  // metres towards the sun that can still cast
  Matrix4 view = Matrix4::Translate({-lc.x, -lc.y, -lc.z + depthReach * 0.5f}) * rotOnly;
  Matrix4 proj = Matrix4::OrthoOffCenter(-half, half, -half, half, 0.0f, depthReach);
  Matrix4 vp = proj * view;
  Matrix4 bias;
  bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
  bias.m[12] = bias.m[13] = 0.5f;
  bias.m[14] = 0.5f - 0.0015f;  // depth bias: a surface does not shadow itself
  shadowMatrix_ = bias * vp;

  Frustum fr(vp);
  // Shadows are soft and small: the coarse version of a mesh casts them, and the
  // coarsest when the caster is under 6% of the map's half width (a street prop: its
  // outline then stays within about a texel).
  std::vector<Draw> casters;
  for (const Item& it : items_)
    if (it.castShadows && fr.Sphere(it.center, it.radius)) {
      Mesh* mesh = it.mesh->lod ? it.mesh->lod.get() : it.mesh;
      if (mesh->lod && it.radius < half * 0.06f) mesh = mesh->lod.get();
      Draw d{&it, mesh, 0, 0, 0};
      float nearest = 0;
      if (!mesh->parts.empty() && !(d.parts = VisibleParts(it, mesh, vp, {}, &nearest))) continue;
      casters.push_back(d);
    }
  // Depth does not care about materials, only about which faces are culled: closed
  // surfaces first, double-sided ones after, each batched by mesh.
  auto byMesh = [](const Draw& a, const Draw& b) { return a.mesh < b.mesh; };
  auto mid = std::partition(casters.begin(), casters.end(), [](const Draw& d) { return !d.item->material->doubleSided; });
  std::sort(casters.begin(), mid, byMesh);
  std::sort(mid, casters.end(), byMesh);
  size_t closedCount = static_cast<size_t>(mid - casters.begin());
  std::vector<Batch> closed, open;
  upload_.resize(casters.size() * kInstanceFloats);
  for (size_t i = 0; i < casters.size(); ++i) {
    std::memcpy(&upload_[i * kInstanceFloats], casters[i].item->data, kInstanceStride);
    std::vector<Batch>& list = i < closedCount ? closed : open;
    if (list.empty() || list.back().mesh != casters[i].mesh || casters[i].parts || list.back().parts)
      list.push_back({casters[i].mesh, nullptr, i, 0, casters[i].parts});
    list.back().count++;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t bytes = upload_.size() * sizeof(float);
  instanceCapacity_ = std::max(bytes, instanceCapacity_);
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, upload_.data());

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, res, res);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth_);
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, vp.m);
  // Closed meshes cast with their back faces: fewer pixels (a ground plane drops out
  // entirely) and no acne on the lit side. Double-sided surfaces cast with both.
  glFrontFace(GL_CW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  DrawBatches(closed, true);
  glDisable(GL_CULL_FACE);
  DrawBatches(open, true);
  glCullFace(GL_BACK);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stats_.shadowCasters = static_cast<int>(casters.size());
  stats_.shadowMap = res;
  shadowOn_ = true;
  shadowStrength_ = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
}

const GlRenderer::Faces* GlRenderer::FacesOf(Mesh* m) {
  const size_t kMaxTriangles = 64;
  if (m->triangleCount() > kMaxTriangles) return nullptr;
  Faces& f = faces_[m->id()];
  f.lastUsed = frame_;
  if (f.version == m->version()) return &f;
  f.version = m->version();
  f.points.clear();
  f.counts.clear();
  auto pos = [&](size_t t, int k) { return m->vertices[m->indices[t * 3 + k]].position; };
  auto normal = [&](size_t t) { return Vector3::Cross(pos(t, 1) - pos(t, 0), pos(t, 2) - pos(t, 0)); };
  size_t n = m->triangleCount();
  for (size_t t = 0; t < n; ++t) {
    // Two triangles in a row on one plane sharing an edge (how quads are built) make
    // one face when the quad is convex: tiles along its diagonal count as covered too.
    if (t + 1 < n) {
      Vector3 na = normal(t), nb = normal(t + 1);
      float la = na.magnitude(), lb = nb.magnitude();
      if (la > 0 && lb > 0 && Vector3::Dot(na, nb) > 0.9999f * la * lb) {
        Vector3 a[3] = {pos(t, 0), pos(t, 1), pos(t, 2)}, b[3] = {pos(t + 1, 0), pos(t + 1, 1), pos(t + 1, 2)};
        // The shared edge runs u -> v in the first triangle (v -> u in the second).
        int found = -1, other = -1;
        for (int i = 0; i < 3 && found < 0; ++i)
          for (int k = 0; k < 3; ++k)
            if (a[i] == b[(k + 1) % 3] && a[(i + 1) % 3] == b[k]) {
              found = i;
              other = (k + 2) % 3;
              break;
            }
        if (found >= 0) {
          Vector3 quad[4] = {a[(found + 1) % 3], a[(found + 2) % 3], a[found], b[other]};
          bool convex = true;
          for (int i = 0; i < 4; ++i) {
            Vector3 e0 = quad[(i + 1) % 4] - quad[i], e1 = quad[(i + 2) % 4] - quad[(i + 1) % 4];
            if (Vector3::Dot(Vector3::Cross(e0, e1), na) <= 0) convex = false;
          }
          if (convex) {
            f.points.insert(f.points.end(), quad, quad + 4);
            f.counts.push_back(4);
            ++t;
            continue;
          }
        }
      }
    }
    f.points.insert(f.points.end(), {pos(t, 0), pos(t, 1), pos(t, 2)});
    f.counts.push_back(3);
  }
  return &f;
}

void GlRenderer::DrawSky(const Matrix4& viewProj, const std::vector<Draw>& opaque, int w, int h) {
  // Tiles the opaque things drawn so far cover for sure: the sky would only be rejected
  // there by the depth test, fragment by fragment.
  skyCover_.Reset(w, h);
  // A silhouette within a circle less than a tile's diagonal across covers no tile.
  const float minShare = SkyCoverage::kTile * 0.7071f / (std::max(h, 1) * 0.5f);
  for (const Draw& d : opaque) {
    if (d.share < minShare) continue;
    const Faces* f = FacesOf(d.mesh);
    if (!f) continue;
    Matrix4 model;
    std::memcpy(model.m, d.item->data, sizeof(model.m));
    Matrix4 mvp = viewProj * model;
    ClipPoint c[8];
    size_t p = 0;
    for (int count : f->counts) {
      for (int i = 0; i < count; ++i) {
        float o[4];
        mvp.Transform4(f->points[p + i], o);
        c[i] = {o[0], o[1], o[2], o[3]};
      }
      p += count;
      skyCover_.AddPolygon(c, count, d.item->material->doubleSided);
    }
  }
  skyCover_.UncoveredRects(&skyRects_);
  if (skyRects_.empty()) return;
  skyVerts_.clear();
  for (size_t i = 0; i < skyRects_.size(); i += 4) {
    float x0 = skyRects_[i], y0 = skyRects_[i + 1], x1 = skyRects_[i + 2], y1 = skyRects_[i + 3];
    skyVerts_.insert(skyVerts_.end(), {x0, y0, x0, y1, x1, y1, x0, y0, x1, y1, x1, y0});
  }

  Material* sky = RenderSettings::skybox.get();
  static Material* fallback = [] {
    Material* m = new Material();  // never freed: outside the object tree for the whole run
    m->shader = Material::Shader::Sky;
    return m;
  }();
  if (!sky) sky = fallback;
  glUseProgram(sky_);
  currentProgram_ = sky_;
  Matrix4 inv = viewProj.Inverse();
  glUniformMatrix4fv(skyInv_, 1, GL_FALSE, inv.m);
  glUniform3f(skyCamPos_, cam_.camPos.x, cam_.camPos.y, cam_.camPos.z);
  glUniform3f(skyTop_, sky->topColor.r, sky->topColor.g, sky->topColor.b);
  glUniform3f(skyHorizon_, sky->horizonColor.r, sky->horizonColor.g, sky->horizonColor.b);
  glUniform3f(skyBottom_, sky->bottomColor.r, sky->bottomColor.g, sky->bottomColor.b);
  glUniform1f(skyExp_, sky->exponent);
  glUniform3f(skySunDir_, sunDir_.x, sunDir_.y, sunDir_.z);
  glUniform3f(skySunColor_, sunColor_.x, sunColor_.y, sunColor_.z);
  glUniform1i(skyFogOn_, RenderSettings::fog ? 1 : 0);
  Color fc = RenderSettings::fogColor;
  glUniform3f(skyFogColor_, fc.r, fc.g, fc.b);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, skyVerts_.size() * sizeof(float), skyVerts_.data(), GL_STREAM_DRAW);
  GLsizei verts = static_cast<GLsizei>(skyVerts_.size() / 2);
  glDrawArrays(GL_TRIANGLES, 0, verts);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  stats_.drawCalls++;
  stats_.triangles += verts / 3;
}

GlRenderer::CameraView GlRenderer::BindCameraTarget(Camera* cam) {
  CameraView v{screenFbo_, screenScale_, 0, 0, 0, 0};
  if (RenderTexture* rt = cam->targetTexture.get()) {
    GpuTarget* t = TargetFor(rt, true);
    if (t->latestFrame != frame_) {
      // The first camera on it this frame. Shown a frame late, the UI samples a picture
      // whose drawing is done (or nearly) instead of one still queued behind the last
      // frame: on a CPU renderer that sampling splits the frame's work and makes the
      // next frame wait for this one's raster threads. Only last frame's picture will
      // do: an older one (a map opened again) would flash what it showed back then.
      if (quality_.lateRenderTextures && t->latestFrame != 0 && t->latestFrame + 1 == frame_) {
        t->shown = t->latest;
        t->latest = 1 - t->latest;
        if (!t->fbo[t->latest]) MakeTargetBuffer(t, t->latest, rt);
      } else {
        t->shown = t->latest;
      }
      t->latestFrame = frame_;
    }
    v.fbo = t->fbo[t->latest];
    v.scale = 1;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
  cam->PixelRect(&v.x, &v.y, &v.w, &v.h);
  if (v.scale < 1) {
    int x1 = static_cast<int>(std::lround((v.x + v.w) * v.scale)), y1 = static_cast<int>(std::lround((v.y + v.h) * v.scale));
    v.x = static_cast<int>(std::lround(v.x * v.scale));
    v.y = static_cast<int>(std::lround(v.y * v.scale));
    v.w = std::max(1, x1 - v.x);
    v.h = std::max(1, y1 - v.y);
  }
  glViewport(v.x, v.y, v.w, v.h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(v.x, v.y, v.w, v.h);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Color bg = cam->backgroundColor;
  switch (cam->clearFlags) {
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
  }
  return v;
}

void GlRenderer::SpareUnderUi(const CameraView& v) {
  // What the opaque UI covers is never seen: its depth at the near plane spares the
  // shading there (most of a frame's cost on a CPU renderer).
  glViewport(0, 0, v.fbo ? sceneW_ : screenW_, v.fbo ? sceneH_ : screenH_);
  ui_->DrawOccluders(v.scale, &stats_);
  glViewport(v.x, v.y, v.w, v.h);
  // Nothing of this camera shows under the UI's edge-to-edge bands.
  int ox, oy, ow, oh;
  ui_->OpenArea(v.scale, &ox, &oy, &ow, &oh);
  int sx0 = std::max(v.x, ox), sy0 = std::max(v.y, oy), sx1 = std::min(v.x + v.w, ox + ow),
      sy1 = std::min(v.y + v.h, oy + oh);
  int open = std::max(0, sx1 - sx0) * std::max(0, sy1 - sy0);
  stats_.uiBandPixels += static_cast<int>(std::lround((v.w * v.h - open) / std::max(v.scale * v.scale, 1e-6f)));
  glScissor(sx0, sy0, std::max(0, sx1 - sx0), std::max(0, sy1 - sy0));
}

void GlRenderer::GatherDraws(Camera* cam, const Matrix4& vp, Vector3 camPos, int viewH, std::vector<Draw>* opaque,
                             std::vector<Draw>* transparent) {
  Frustum fr(vp);
  // How big an object of radius r at distance d is on screen, as a share of half the
  // view height: below kLodShare the coarse mesh is drawn, below a fifth of that the
  // coarser one. An object under half a pixel across is not drawn: it would light a
  // pixel here and there at most, and on a map camera (a metre a texel) lamps, people
  // and wheels are all that small.
  const float kLodShare = 0.06f, kLodStep = 0.2f;
  const float kMinShare = 0.5f / std::max(viewH, 1);
  float tanHalf = std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
  auto share = [&](float r, float d) {
    return cam->orthographic ? r / std::max(cam->orthographicSize, 1e-3f) : r / std::max(d * tanHalf, 1e-3f);
  };
  // Drawing order. Most of a frame's cost on a CPU renderer is shading pixels that
  // something nearer covers later, so opaque things go near to far and the depth test
  // skips what they hide. Objects the camera is inside or close to (ground, roads:
  // their sphere reaches past the camera) go after all others, nearest surface first
  // (a road above the ground before the ground).
  const float kLarge = 1e6f;
  auto orderOf = [&](const Item& it, float d) {
    if (it.radius < d) return d;
    Vector3 q{std::max({it.boxMin.x - camPos.x, 0.0f, camPos.x - it.boxMax.x}),
              std::max({it.boxMin.y - camPos.y, 0.0f, camPos.y - it.boxMax.y}),
              std::max({it.boxMin.z - camPos.z, 0.0f, camPos.z - it.boxMax.z})};
    return kLarge + q.magnitude();
  };
  cam_.fog = !cam->orthographic;
  const float fogFreeReach = FogFreeReach();
  for (const Item& it : items_) {
    if (!(cam->cullingMask & (1 << (it.layer & 31)))) continue;
    if (!fr.Sphere(it.center, it.radius)) continue;
    float d = (it.center - camPos).magnitude();
    float s = share(it.radius, d);
    if (s < kMinShare) continue;
    Mesh* mesh = it.mesh;
    for (float limit = kLodShare; mesh->lod && s < limit; limit *= kLodStep) mesh = mesh->lod.get();
    Draw draw{&it, mesh, d, orderOf(it, d), s};
    if (fogFreeReach > 0) {
      // The box's corner farthest from the eye.
      Vector3 far{std::max(std::fabs(camPos.x - it.boxMin.x), std::fabs(it.boxMax.x - camPos.x)),
                  std::max(std::fabs(camPos.y - it.boxMin.y), std::fabs(it.boxMax.y - camPos.y)),
                  std::max(std::fabs(camPos.z - it.boxMin.z), std::fabs(it.boxMax.z - camPos.z))};
      draw.fogFree = far.magnitude() < fogFreeReach;
      stats_.fogFree += draw.fogFree ? 1 : 0;
    }
    if (!mesh->parts.empty()) {
      // Only its parts in view, nearest first; it goes in the order of its nearest part.
      if (!(draw.parts = VisibleParts(it, mesh, vp, camPos, &draw.order, it.material->transparent))) continue;
      draw.distance = draw.order;
    }
    (it.material->transparent ? transparent : opaque)->push_back(draw);
  }
  stats_.objects += static_cast<int>(opaque->size() + transparent->size());
}

void GlRenderer::OrderDraws(std::vector<Draw>* opaque, std::vector<Draw>* transparent) {
  // A batch draws at the place of its first object; within it, near to far.
  std::vector<Draw>& o = *opaque;
  std::sort(o.begin(), o.end(), [](const Draw& a, const Draw& b) {
    return a.item->material != b.item->material ? a.item->material < b.item->material : a.mesh < b.mesh;
  });
  for (size_t i = 0; i < o.size();) {
    size_t j = i;
    float order = o[i].order;
    while (j < o.size() && o[j].item->material == o[i].item->material && o[j].mesh == o[i].mesh)
      order = std::min(order, o[j++].order);
    for (size_t k = i; k < j; ++k) o[k].order = order;
    i = j;
  }
  std::sort(o.begin(), o.end(), [](const Draw& a, const Draw& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.item->material != b.item->material) return a.item->material < b.item->material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.fogFree != b.fogFree) return a.fogFree;  // one batch each
    return a.distance < b.distance;
  });
  // Far to near, so blending sees what lies behind.
  std::sort(transparent->begin(), transparent->end(),
            [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
}

void GlRenderer::SetPointLights(Vector3 camPos) {
  // The four point lights nearest the camera.
  std::vector<Light*> points = Light::PointLights();
  std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
    return (a->transform()->position() - camPos).sqrMagnitude() < (b->transform()->position() - camPos).sqrMagnitude();
  });
  cam_.points = std::min<int>(4, static_cast<int>(points.size()));
  for (int i = 0; i < 4; ++i) {
    Vector3 p = i < cam_.points ? points[i]->transform()->position() : Vector3{};
    Vector3 c = i < cam_.points ? Rgb(points[i]->color, points[i]->intensity) : Vector3{};
    float range = i < cam_.points ? std::max(points[i]->range, 0.01f) : 1.0f;
    float* pp = &cam_.pointPos[i * 4];
    float* pc = &cam_.pointColor[i * 4];
    pp[0] = p.x, pp[1] = p.y, pp[2] = p.z, pp[3] = range;
    pc[0] = c.x, pc[1] = c.y, pc[2] = c.z, pc[3] = 0;
  }
}

void GlRenderer::DrawScene(Camera* cam, const Matrix4& vp, const std::vector<Draw>& opaque,
                           const std::vector<Draw>& transparent, int w, int h) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  std::vector<Batch> batches;
  Upload(opaque, &batches);
  DrawBatches(batches, false);
  if (cam->clearFlags == Camera::ClearFlags::Skybox) {
    DrawSky(vp, opaque, w, h);
    skyFlash_->Observe(frame_, Light::Sun());
    skyFlash_->Draw(&stats_);
  }
  if (!transparent.empty()) {
    currentProgram_ = 0;  // the sky took over the program
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    Upload(transparent, &batches);
    DrawBatches(batches, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void GlRenderer::DrawCamera(Camera* cam) {
  const CameraView view = BindCameraTarget(cam);
  if (!cam->targetTexture.get()) SpareUnderUi(view);
  const Matrix4 vp = cam->viewProjection();
  const Vector3 camPos = cam->transform()->position();
  std::vector<Draw> opaque, transparent;
  GatherDraws(cam, vp, camPos, view.h, &opaque, &transparent);
  OrderDraws(&opaque, &transparent);

  cam_.viewProj = vp;
  cam_.camPos = camPos;
  cam_.stamp++;
  currentProgram_ = 0;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowOn_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  SetPointLights(camPos);
  DrawScene(cam, vp, opaque, transparent, view.w, view.h);
  particles_->Draw(cam, vp, &stats_);
  ui_->DrawOverlays(cam, vp, &stats_);
  currentProgram_ = 0;
  glDisable(GL_SCISSOR_TEST);
  stats_.cameras++;
}

static double ProcessCpuMs() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

void GlRenderer::Mark(double* slot) {
  if (!profiling_) return;
  glFinish();
  double now = ProcessCpuMs();
  if (slot) *slot += now - lastMark_;
  lastMark_ = now;
}

void GlRenderer::WaitForLastFrame() {
  if (!inFlight_) return;
  // A second at most: a lost context must not hang the game.
  glClientWaitSync(inFlight_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
  glDeleteSync(inFlight_);
  inFlight_ = nullptr;
}

void GlRenderer::RenderFrame() {
  ++frame_;
  stats_ = {};
  quality_ = QualitySettings::Current();
  Mark(nullptr);
  window_->DrawableSize(&screenW_, &screenH_);
  RenderSystem::SetScreenSize(screenW_, screenH_);
  Light* sun = Light::Sun();
  if (sun) {
    sunDir_ = (-sun->transform()->forward()).normalized();
    sunColor_ = Rgb(sun->color, std::max(sun->intensity, 0.0f));
  } else {
    sunDir_ = {0, 1, 0};
    sunColor_ = {0, 0, 0};
  }
  CollectItems();
  partListsUsed_ = 0;
  ShadowPass();
  Mark(&stats_.shadowMs);
  ui_->Prepare(screenW_, screenH_);  // before the cameras: they skip what it covers
  Mark(&stats_.uiMs);
  std::vector<Camera*> cams = Camera::allCameras();
  screenFbo_ = 0;
  screenScale_ = 1;
  int sw = static_cast<int>(std::lround(screenW_ * renderScale_)), sh = static_cast<int>(std::lround(screenH_ * renderScale_));
  if (renderScale_ < 0.999f && SceneTarget(std::max(1, sw), std::max(1, sh))) {
    screenFbo_ = sceneFbo_;
    screenScale_ = static_cast<float>(sceneW_) / screenW_;
  }
  bool screenCleared = false;
  for (Camera* c : cams) {
    if (!c->targetTexture.get() && !screenCleared) {
      screenCleared = true;
      // Whatever no camera covers is the backdrop colour, not last frame's pixels; a
      // first camera that clears the whole screen itself makes that clear unneeded.
      bool clearsAll = (c->clearFlags == Camera::ClearFlags::Skybox || c->clearFlags == Camera::ClearFlags::SolidColor) &&
                       c->rect.x <= 0 && c->rect.y <= 0 && c->rect.x + c->rect.width >= 1 && c->rect.y + c->rect.height >= 1;
      if (clearsAll) {
        DrawCamera(c);
        Mark(&stats_.screenCamerasMs);
        continue;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
      glViewport(0, 0, screenFbo_ ? sceneW_ : screenW_, screenFbo_ ? sceneH_ : screenH_);
      glDisable(GL_SCISSOR_TEST);
      Color bg = Theme::kBackground;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawCamera(c);
    Mark(c->targetTexture.get() ? &stats_.textureCamerasMs : &stats_.screenCamerasMs);
  }
  if (screenFbo_ && screenCleared) {
    // Up to the screen in one filtered copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, screenW_, screenH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    Mark(&stats_.screenCamerasMs);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenW_, screenH_);
  if (!screenCleared) {
    Color bg = Theme::kBackground;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  ui_->Render(&stats_);
  Mark(&stats_.uiMs);
  Prune();
  gl::CheckError("frame");
}

void GlRenderer::Present() {
  // The wait comes after this frame's draws were given, not before: on a CPU renderer
  // the calling thread runs the vertex stage and sorts triangles into tiles while the
  // raster threads still fill the last frame, instead of the two taking turns (career
  // driving: about 11 ms of the one and 23 of the others a frame). The wait also
  // starts this frame's rasterising (it flushes).
  WaitForLastFrame();
  window_->Swap();
  if (inFlight_) glDeleteSync(inFlight_);
  inFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();  // start drawing it now, while the game computes the next frame
  // What the start-up benchmark (BM_WindowedStart) waits for.
  if (frame_ == 1) Debug::Log("render: first frame presented");
}

static void ReadBound(int w, int h, PixelBuffer* out) {
  out->width = w;
  out->height = h;
  out->rgba.resize(static_cast<size_t>(w) * h * 4);
  std::vector<uint8_t> raw(out->rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&out->rgba[y * row], &raw[(h - 1 - y) * row], row);
}

bool GlRenderer::ReadFrame(PixelBuffer* out, std::string* error) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int w, h;
  window_->DrawableSize(&w, &h);
  ReadBound(w, h, out);
  if (gl::CheckError("read frame")) {
    *error = "cannot read the frame back";
    return false;
  }
  return true;
}

bool GlRenderer::ReadRenderTexture(RenderTexture* rt, PixelBuffer* out, std::string* error) {
  GpuTarget* t = TargetFor(rt, false);
  if (!t) {
    *error = "render texture was never drawn";
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo[t->latest]);
  ReadBound(t->w, t->h, out);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return !gl::CheckError("read render texture");
}

}  // namespace bw
