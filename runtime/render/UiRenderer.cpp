// UI drawing: images (fills, opaque cuts, drop shadows), text, caret, batching. The
// sprite geometry and coverage it builds on (nine-slicing, opaque parts) are in
// UiSpriteCoverage.cpp.
#include "runtime/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/render/GlRenderer.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/render/Sprites.h"
#include "runtime/render/Theme.h"
#include "runtime/render/UiPolygons.h"
#include "runtime/render/UiSpriteCoverage.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UILayout.h"

namespace bw {

namespace {

using namespace uicover;
using namespace uipoly;

// A rectangle as the two triangles of its corners, through vert(x, y).
template <class Vert>
void TwoTriangles(const Rect& q, Vert&& vert) {
  float x0 = q.x, y0 = q.y, x1 = q.x + q.width, y1 = q.y + q.height;
  vert(x0, y0);
  vert(x1, y0);
  vert(x1, y1);
  vert(x0, y0);
  vert(x1, y1);
  vert(x0, y1);
}

const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSmooth;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vRamp;
void main() {
  vUv = aUv;
  vColor = aColor;
  // Coverage = texel x ramp.x + ramp.y, clamped. Distance fields (aSmooth > 0, half the
  // field step of one screen pixel) ramp linearly from 0.5 - aSmooth to 0.5 + aSmooth;
  // coverage texels are taken as they are.
  vRamp = aSmooth > 0.0 ? vec2(0.5 / aSmooth, 0.5 - 0.25 / aSmooth) : vec2(1.0, 0.0);
  gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, aPos.z, 1.0);
}
)";

// Opaque parts: no lookup, no blending (a read-modify-write a pixel on a CPU renderer).
const char* kSolidFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Atlas sprites and glyphs: one lookup and one multiply-add a pixel (the edge ramp is
// worked out per vertex: derivatives, branches and curves cost a CPU renderer more per
// pixel than the lookup itself).
const char* kUiFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec2 vRamp;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float a = clamp(texture(uAtlas, vUv).r * vRamp.x + vRamp.y, 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Full-colour pictures (render textures).
const char* kImageFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uAtlas, vUv); }
)";

// The opaque UI's footprint in depth, at the near plane (see DrawOccluders).
const char* kOccluderVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
void main() { gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, -1.0, 1.0); }
)";

const char* kOccluderFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// Occluders smaller than this (screen pixels) are not worth their vertices.
constexpr float kMinOccluderPixels = 1024;
// Clip-space z between one draw item and the next: 8 steps of a 24-bit depth buffer,
// room for two million items between the far plane and the near one.
constexpr float kDepthStep = 1.0f / (1 << 20);
// Opaque cores and clear corners smaller than this (screen pixels) are left in the quad:
// their pixels cost less than the triangles cutting them out (a CPU renderer sets up
// each one).
constexpr float kMinCutPixels = 4096;

// Distance-field value change per atlas texel: sprites ramp over 2 x 8 texels, glyphs
// over 255 / (128 / 6) texels (stb_truetype's onedge 128, 6 texels of padding).
constexpr float kSpriteFieldPerTexel = 1.0f / 16;
constexpr float kGlyphFieldPerTexel = (128.0f / 6) / 255;

using PV = std::vector<float>;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(GlRenderer* owner, std::unique_ptr<UiArt> art, std::string* error) {
  std::unique_ptr<UiRenderer> u(new UiRenderer());
  u->owner_ = owner;
  u->program_ = gl::Program(kUiVs, kUiFs, error);
  if (u->program_) u->imageProgram_ = gl::Program(kUiVs, kImageFs, error);
  if (u->imageProgram_) u->occluderProgram_ = gl::Program(kOccluderVs, kOccluderFs, error);
  if (u->occluderProgram_) u->solidProgram_ = gl::Program(kUiVs, kSolidFs, error);
  if (!u->program_ || !u->imageProgram_ || !u->occluderProgram_ || !u->solidProgram_) {
    *error = "UI shader: " + *error;
    return nullptr;
  }
  u->screenLoc_ = glGetUniformLocation(u->program_, "uScreen");
  u->atlasLoc_ = glGetUniformLocation(u->program_, "uAtlas");
  u->imageScreenLoc_ = glGetUniformLocation(u->imageProgram_, "uScreen");
  u->imageLoc_ = glGetUniformLocation(u->imageProgram_, "uAtlas");
  u->occluderScreen_ = glGetUniformLocation(u->occluderProgram_, "uScreen");
  u->solidScreenLoc_ = glGetUniformLocation(u->solidProgram_, "uScreen");
  glGenVertexArrays(1, &u->occluderVao_);
  glGenBuffers(1, &u->occluderVbo_);
  glBindVertexArray(u->occluderVao_);
  glBindBuffer(GL_ARRAY_BUFFER, u->occluderVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  u->art_ = std::move(art);
  for (const std::string& e : u->art_->errors) ReportError(e);
  u->atlasTex_ = gl::Texture(u->art_->atlas.size(), u->art_->atlas.size(), u->art_->atlas.pixels().data(), true, false, false);
  glGenVertexArrays(1, &u->vao_);
  glGenBuffers(1, &u->vbo_);
  glBindVertexArray(u->vao_);
  glBindBuffer(GL_ARRAY_BUFFER, u->vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, smooth)));
  glBindVertexArray(0);
  return u;
}

UiRenderer::~UiRenderer() {
  if (overlayProgram_) {
    glDeleteProgram(overlayProgram_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteVertexArrays(1, &overlayVao_);
  }
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &occluderVbo_);
  glDeleteVertexArrays(1, &occluderVao_);
  glDeleteProgram(occluderProgram_);
  glDeleteTextures(1, &atlasTex_);
  glDeleteProgram(program_);
  glDeleteProgram(imageProgram_);
  glDeleteProgram(solidProgram_);
}

void UiRenderer::Begin(const UIDrawItem& it, GLuint image, RenderTexture* rt, bool flat) {
  // One run a call; Prepare merges them into batches.
  Batch nb;
  if (it.node.clipped) {
    nb.clip[0] = static_cast<int>(std::floor(it.node.clip.x));
    nb.clip[1] = static_cast<int>(std::floor(it.node.clip.y));
    nb.clip[2] = static_cast<int>(std::ceil(it.node.clip.x + it.node.clip.width)) - nb.clip[0];
    nb.clip[3] = static_cast<int>(std::ceil(it.node.clip.y + it.node.clip.height)) - nb.clip[1];
  }
  nb.first = verts_.size();
  nb.image = image;
  nb.rt = rt;
  nb.flat = flat;
  nb.clipped = it.node.clipped;
  batches_.push_back(nb);
}

void UiRenderer::End() {
  Batch& b = batches_.back();
  b.count = verts_.size() - b.first;
  if (b.count == 0) {
    batches_.pop_back();
    return;
  }
  b.box[0] = b.box[2] = verts_[b.first].x;
  b.box[1] = b.box[3] = verts_[b.first].y;
  for (size_t i = b.first; i < verts_.size(); ++i) {
    b.box[0] = std::min(b.box[0], verts_[i].x), b.box[2] = std::max(b.box[2], verts_[i].x);
    b.box[1] = std::min(b.box[1], verts_[i].y), b.box[3] = std::max(b.box[3], verts_[i].y);
  }
}

void UiRenderer::Emit(const std::vector<Poly>& polys, const UIDrawItem& it, Color c, float smooth, GLuint image,
                      RenderTexture* rt) {
  uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  if (a == 0) return;
  Begin(it, image, rt);
  for (const Poly& p : polys) {
    if (p.size() < 3) continue;
    auto vert = [&](const PolyVertex& q) {
      Vector2 s = it.node.toScreen.Apply({q.x, q.y});
      verts_.push_back({s.x, s.y, depth_, q.u, q.v, r, g, b, a, smooth});
    };
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      vert(p[0]);
      vert(p[i]);
      vert(p[i + 1]);
    }
  }
  End();
}

void UiRenderer::EmitFlat(const std::vector<Rect>& rects, const UIDrawItem& it, Color c) {
  uint8_t r = Byte(c.r), g = Byte(c.g), bl = Byte(c.b), a = Byte(c.a);
  if (a == 0) return;
  Begin(it, 0, nullptr, true);
  for (const Rect& q : rects) {
    if (q.width <= 0 || q.height <= 0) continue;
    auto vert = [&](float x, float y) {
      Vector2 p = it.node.toScreen.Apply({x, y});
      verts_.push_back({p.x, p.y, depth_, 0, 0, r, g, bl, a, 0});
    };
    TwoTriangles(q, vert);
  }
  End();
}

void UiRenderer::EmitSolid(const std::vector<Rect>& rects, const UIDrawItem& it, Color c, RenderTexture* rt,
                           Rect uvOf) {
  int clip[4] = {0, 0, 0, 0};
  if (it.node.clipped) {
    clip[0] = static_cast<int>(std::floor(it.node.clip.x));
    clip[1] = static_cast<int>(std::floor(it.node.clip.y));
    clip[2] = static_cast<int>(std::ceil(it.node.clip.x + it.node.clip.width)) - clip[0];
    clip[3] = static_cast<int>(std::ceil(it.node.clip.y + it.node.clip.height)) - clip[1];
  }
  // Opaque parts hide each other by depth, so their order is free: one batch per clip
  // region and picture, whatever lies between.
  Batch* b = nullptr;
  for (Batch& sb : solidBatches_)
    if (sb.rt == rt && sb.clipped == it.node.clipped &&
        (!sb.clipped || std::equal(std::begin(clip), std::end(clip), std::begin(sb.clip))))
      b = &sb;
  if (!b) {
    solidBatches_.emplace_back();
    b = &solidBatches_.back();
    b->rt = rt;
    b->clipped = it.node.clipped;
    std::copy(std::begin(clip), std::end(clip), std::begin(b->clip));
  }
  uint8_t r = Byte(c.r), g = Byte(c.g), bl = Byte(c.b), a = Byte(c.a);
  for (const Rect& q : rects) {
    if (q.width <= 0 || q.height <= 0) continue;
    auto vert = [&](float x, float y) {
      Vector2 p = it.node.toScreen.Apply({x, y});
      float u = rt ? (x - uvOf.x) / std::max(1e-6f, uvOf.width) : 0;
      float v = rt ? (y - uvOf.y) / std::max(1e-6f, uvOf.height) : 0;
      b->solid.push_back({p.x, p.y, depth_, u, v, r, g, bl, a, 0});
    };
    TwoTriangles(q, vert);
  }
}

void UiRenderer::AddOccluder(const UIDrawItem& it, Rect local) {
  const UIMatrix& m = it.node.toScreen;
  if (m.b != 0 || m.c != 0) return;  // turned: not a screen rect
  Vector2 p = m.Apply({local.x, local.y}), q = m.Apply({local.x + local.width, local.y + local.height});
  float x0 = std::min(p.x, q.x), y0 = std::min(p.y, q.y), x1 = std::max(p.x, q.x), y1 = std::max(p.y, q.y);
  if (it.node.clipped) {
    x0 = std::max(x0, it.node.clip.x);
    y0 = std::max(y0, it.node.clip.y);
    x1 = std::min(x1, it.node.clip.x + it.node.clip.width);
    y1 = std::min(y1, it.node.clip.y + it.node.clip.height);
  }
  if ((x1 - x0) * (y1 - y0) < kMinOccluderPixels) return;
  occluders_.insert(occluders_.end(), {x0, y0, x1, y1});
}

bool UiRenderer::ShapePicture(const UIDrawItem& it, const std::string& name, bool canSolid, ImageShape* s) {
  const Rect r = s->rect;
  s->rt = RenderTexture::Find(name.substr(3));
  if (!s->rt) return false;  // no such texture: nothing to show
  // Opaque once drawn; the colour is looked up when the UI is drawn, after the cameras.
  if (owner_->RenderTextureColor(s->rt)) s->solid = r;
  if (canSolid && s->solid.width > 0) {
    AddOccluder(it, s->solid);
    EmitSolid({r}, it, it.color, s->rt, r);
    return false;
  }
  s->polys.push_back({{r.x, r.y, 0, 0}, {r.x, r.y + r.height, 0, 1}, {r.x + r.width, r.y + r.height, 1, 1},
                      {r.x + r.width, r.y, 1, 0}});
  return true;
}

const SpriteInfo& UiRenderer::SpriteFor(const UIDrawItem& it, const std::string& name) {
  if (const SpriteInfo* sp = Sprites::Find(name)) return *sp;
  if (std::find(warnedSprites_.begin(), warnedSprites_.end(), name) == warnedSprites_.end()) {
    warnedSprites_.push_back(name);
    ReportError("UI: unknown sprite \"" + name + "\" on " + it.graphic->gameObject()->path() +
                " (drawn as a plain rect)");
  }
  return Sprites::White();
}

void UiRenderer::ShapeSprite(const SpriteInfo& sp, float pixelsPerUnit, ImageShape* s) {
  const Rect r = s->rect;
  float unitsPerTexel = 1;
  s->polys = SpriteQuads(sp, r, &unitsPerTexel, false, &s->solid);
  std::vector<Poly>& polys = s->polys;
  if (!sp.sdf) {
    TrimClear(sp, &polys);
    return;
  }
  // A distance-field shape ends at r; past it the padding only carries the edge ramp
  // (under a pixel wide). Two pixels of it are kept, and the CPU renderer is spared the
  // rest (a third of a round button's quad).
  float m = 2 / pixelsPerUnit;
  for (Poly& p : polys) {
    CutHalf(p, 1, 0, -(r.x - m));
    CutHalf(p, -1, 0, r.x + r.width + m);
    CutHalf(p, 0, 1, -(r.y - m));
    CutHalf(p, 0, -1, r.y + r.height + m);
  }
  // Field step of one screen pixel: the field per texel over the pixels per texel.
  const float smooth = std::max(0.004f, 0.7f * kSpriteFieldPerTexel / std::max(1e-6f, unitsPerTexel * pixelsPerUnit));
  s->smooth = smooth;
  const float pixelArea = r.width * r.height * pixelsPerUnit * pixelsPerUnit;
  if (sp.sliced || smooth >= 0.5f || pixelArea < kMinCutPixels) return;
  // Round shapes leave the quad's corners clear: cut along the diagonals past the last
  // texel whose lookups give any coverage (above 0.5 - smooth, see kUiVs).
  const Bound& bd = BoundOf(sp, static_cast<uint8_t>(std::floor((0.5f - smooth) * 255)));
  if (!(bd.diagonal[0] > -1e8f && sp.u1 > sp.u0 && sp.v1 > sp.v0)) return;
  // Units per texel along x and y: the quad spans the cell over r and its padding
  // (SpriteQuads), centred on r.
  const float n = static_cast<float>(art_->atlas.size()), pk = 1.0f / std::max(1e-3f, 1 - 2 * sp.pad);
  float kx = r.width * pk / ((sp.u1 - sp.u0) * n), ky = r.height * pk / ((sp.v1 - sp.v0) * n);
  float cxu = r.x + r.width * 0.5f, cyu = r.y + r.height * 0.5f;
  const float sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
  for (Poly& p : polys)
    for (int d = 0; d < 4; ++d) {
      // sx * X + sy * Y <= D with X, Y texels from the centre.
      float nx = -sx[d] / kx, ny = -sy[d] / ky;
      CutHalf(p, nx, ny, bd.diagonal[d] - nx * cxu - ny * cyu);
    }
}

void UiRenderer::CutOpaque(const SpriteInfo& sp, float pixelsPerUnit, bool upright, ImageShape* s) {
  const Rect r = s->rect;
  if (!sp.sliced) s->solid = Plain(sp) ? r : Rect{};
  // Opaque where every lookup gives full coverage (see kUiVs): a panel's middle, not an
  // outline's or a soft shadow's.
  float full = sp.sdf ? 0.5f + s->smooth + 0.02f : 0.999f;
  if (s->solid.width > 0 && s->solid.height > 0 && SolidLevel(sp) < full) s->solid = {};
  if (!upright) return;
  s->solidRects = SolidRects(sp, r, full);
  float solidArea = 0;
  for (const Rect& q : s->solidRects) solidArea += q.width * q.height * pixelsPerUnit * pixelsPerUnit;
  // Each cut costs triangles: not worth it for a small icon's few opaque pixels.
  if (!Plain(sp) && solidArea < kMinCutPixels) s->solidRects.clear();
  for (const Rect& q : s->solidRects) s->polys = Subtract(s->polys, q);
}

void UiRenderer::EmitDropShadow(const UIDrawItem& it, const ImageShape& s, bool canSolid) {
  // Soft drop shadow under panels: a little larger and lower than the panel. Its middle
  // lies under the panel itself and is left out, and so is whatever else of it the
  // panel's opaque parts cover, and its clear rim.
  const SpriteInfo* sh = Sprites::Find("shadow");
  if (!sh) return;
  const Rect r = s.rect;
  Rect sr{r.x - 6, r.y - 14, r.width + 12, r.height + 12};
  Color sc{0, 0, 0, 0.45f * it.color.a};
  std::vector<Poly> shadow = SpriteQuads(*sh, sr, nullptr, true);
  TrimClear(*sh, &shadow);
  if (canSolid)
    for (const Rect& q : s.solidRects) shadow = Subtract(shadow, q);
  Emit(shadow, it, sc, 0, 0);
}

std::vector<UiRenderer::Poly> UiRenderer::FillCut(const Image& img, Rect r, float f, const std::vector<Poly>& polys) {
  std::vector<Poly> cut;
  float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  if (img.fillMethod == Image::FillMethod::Horizontal) {
    for (auto& p : polys)
      cut.push_back(img.fillOrigin == 1 ? ClipHalf(p, 1, 0, -(x1 - f * r.width)) : ClipHalf(p, -1, 0, x0 + f * r.width));
    return cut;
  }
  if (img.fillMethod == Image::FillMethod::Vertical) {
    for (auto& p : polys)
      cut.push_back(img.fillOrigin == 1 ? ClipHalf(p, 0, 1, -(y1 - f * r.height)) : ClipHalf(p, 0, -1, y0 + f * r.height));
    return cut;
  }
  // Radial: the sector, measured in the rect's own proportions, cut into wedges of at
  // most 90 degrees so each is the meet of two half-planes.
  static const float kStart[4] = {-90, 0, 90, 180};
  float a0 = kStart[std::clamp(img.fillOrigin, 0, 3)];
  float span = f * 360;
  float from = img.fillClockwise ? a0 - span : a0;
  float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  auto dir = [&](float deg) {
    float t = deg * kDeg2Rad;
    return Vector2{std::cos(t) * r.width, std::sin(t) * r.height};
  };
  int wedges = static_cast<int>(std::ceil(span / 90.0f - 1e-4f));
  for (int w = 0; w < wedges; ++w) {
    float wa = from + span * w / wedges, wb = from + span * (w + 1) / wedges;
    Vector2 da = dir(wa), db = dir(wb);
    for (auto& p : polys) {
      // Left of da: da.x * (y - cy) - da.y * (x - cx) >= 0; right of db: the reverse.
      Poly q = ClipHalf(p, -da.y, da.x, da.y * cx - da.x * cy);
      q = ClipHalf(q, db.y, -db.x, -db.y * cx + db.x * cy);
      cut.push_back(std::move(q));
    }
  }
  return cut;
}

void UiRenderer::AddImage(const UIDrawItem& it) {
  const Image* img = it.image;
  ImageShape s;
  s.rect = it.node.rect;
  if (s.rect.width <= 0 || s.rect.height <= 0) return;
  const std::string& name = img->sprite;
  float pixelsPerUnit = std::max(1e-6f, 0.5f * (it.node.pixelScale().x + it.node.pixelScale().y));
  float f = img->clampedFill();
  // Opaque parts are cut out and drawn first (see EmitSolid); only where the image is
  // whole, unfaded and upright, so that they meet the rest along screen-aligned edges.
  // See-through images get the same cut: their middle in flat colour, blended in order.
  const bool upright = f >= 1 && it.node.toScreen.b == 0 && it.node.toScreen.c == 0;
  const bool canSolid = upright && Byte(it.color.a) == 255;
  if (name.rfind("rt:", 0) == 0) {
    if (!ShapePicture(it, name, canSolid, &s)) return;
  } else {
    const SpriteInfo& sp = SpriteFor(it, name);
    if (img->preserveAspect && !sp.sliced && !Plain(sp)) {
      Rect& r = s.rect;
      float side = std::min(r.width, r.height);
      r = {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    ShapeSprite(sp, pixelsPerUnit, &s);
    CutOpaque(sp, pixelsPerUnit, upright, &s);
    if (sp.shadowed) EmitDropShadow(it, s, canSolid);
  }
  if (!s.solidRects.empty()) {
    if (canSolid) EmitSolid(s.solidRects, it, it.color);
    else EmitFlat(s.solidRects, it, it.color);
  }
  // The 3D is spared behind the biggest opaque rect: one per image, the tallest band of
  // a panel or the core of a round shape when cut out, else the nine-slice's middle.
  for (const Rect& q : s.solidRects)
    if (q.width * q.height > s.solid.width * s.solid.height) s.solid = q;
  if (f >= 1 && Byte(it.color.a) == 255 && s.solid.width > 0 && s.solid.height > 0) AddOccluder(it, s.solid);
  if (f < 1) {
    if (f <= 0) return;
    s.polys = FillCut(*img, s.rect, f, s.polys);
  }
  Emit(s.polys, it, it.color, s.smooth, 0, s.rt);
}

void UiRenderer::AddText(const UIDrawItem& it) {
  const Text* t = it.text;
  const Font& font = t->bold && art_->bold.loaded() ? art_->bold : art_->regular;
  if (!font.loaded()) return;
  bool caret = it.caretOf != nullptr;
  if (t->text.empty() && !caret) return;
  TextLayout lay;
  LayoutText(font, t->text, static_cast<float>(std::max(1, t->fontSize)), static_cast<int>(t->alignment), t->wrap,
             it.node.rect, &lay);
  // Glyph texels are bake pixels: fontSize / (ascent - descent) layout units each.
  float unitsPerTexel = std::max(1, t->fontSize) / std::max(1.0f, font.ascent() - font.descent());
  float pixelsPerUnit = std::max(1e-6f, 0.5f * (it.node.pixelScale().x + it.node.pixelScale().y));
  // A glyph's outline lies inside its box less the field's padding, and its edge ramp
  // ends under a pixel past the outline: three pixels (or a texel and a half, which
  // bilinear lookups reach) of the padding are kept, and the CPU renderer is spared the
  // rest (a quarter of a glyph quad at HUD sizes).
  float trim = std::max(0.0f, Font::kPadding * unitsPerTexel - std::max(3 / pixelsPerUnit, 1.5f * unitsPerTexel));
  std::vector<Poly> polys;
  polys.reserve(lay.quads.size());
  for (const auto& q : lay.quads) {
    Rect b = q.box;
    float tx = std::min(trim, b.width * 0.5f), ty = std::min(trim, b.height * 0.5f);
    float du = (q.u1 - q.u0) * tx / std::max(1e-6f, b.width), dv = (q.v1 - q.v0) * ty / std::max(1e-6f, b.height);
    float x0 = b.x + tx, x1 = b.x + b.width - tx, y0 = b.y + ty, y1 = b.y + b.height - ty;
    float u0 = q.u0 + du, u1 = q.u1 - du, v0 = q.v0 + dv, v1 = q.v1 - dv;
    polys.push_back({{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}});
  }
  Emit(polys, it, it.color, std::max(0.004f, 0.7f * kGlyphFieldPerTexel / (unitsPerTexel * pixelsPerUnit)), 0);
  if (caret) {
    // Blinks at 1.9 Hz of real time (still while the game is paused).
    bool on = std::fmod(Time::realtimeSinceStartup(), 1.06) < 0.53;
    if (!on) return;
    int idx = std::clamp(it.caretOf->caretPosition(), 0, static_cast<int>(lay.caret.size()) - 1);
    Vector2 p = lay.caret[idx];
    float scale = std::max(1e-3f, it.node.pixelScale().x);
    float w = std::max(2.0f / scale, t->fontSize * 0.06f);
    float top = p.y + lay.ascent * 0.95f, bottom = p.y - lay.ascent * 0.22f;
    const SpriteInfo& wsp = Sprites::White();
    std::vector<Poly> bar{{{p.x, bottom, wsp.u0, wsp.v0}, {p.x, top, wsp.u0, wsp.v0}, {p.x + w, top, wsp.u0, wsp.v0},
                           {p.x + w, bottom, wsp.u0, wsp.v0}}};
    Color c = it.color;
    c.a = std::max(c.a, 0.9f);
    Emit(bar, it, c, 0, 0);
  }
}

void UiRenderer::Prepare(int screenW, int screenH) {
  screenW_ = screenW;
  screenH_ = screenH;
  verts_.clear();
  batches_.clear();
  solidBatches_.clear();
  occluders_.clear();
  std::vector<UIDrawItem> items = UILayout::DrawList();
  for (size_t i = 0; i < items.size(); ++i) {
    const UIDrawItem& it = items[i];
    depth_ = std::max(-1 + kDepthStep, 1 - static_cast<float>(i + 1) * kDepthStep);
    if (it.image) AddImage(it);
    else if (it.text) AddText(it);
  }
  // Runs of different kinds (flat, atlas, a picture, a clip region) that overlap keep
  // their order; the rest may be drawn in any order. Each run goes to the first pass
  // after every earlier run it overlaps (the same pass when of the same kind), so each
  // pass holds one batch per kind and a canvas costs a draw call per kind, not per
  // change of kind along the list.
  std::vector<Batch> runs;
  runs.swap(batches_);
  int levels = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    Batch& b = runs[i];
    for (size_t j = 0; j < i; ++j) {
      const Batch& a = runs[j];
      if (a.box[0] >= b.box[2] || b.box[0] >= a.box[2] || a.box[1] >= b.box[3] || b.box[1] >= a.box[3]) continue;
      b.level = std::max(b.level, a.level + (a.SameKind(b) ? 0 : 1));
    }
    levels = std::max(levels, b.level + 1);
  }
  std::vector<Vertex> ordered;
  ordered.reserve(verts_.size());
  std::vector<bool> taken(runs.size(), false);
  for (int level = 0; level < levels; ++level)
    for (size_t i = 0; i < runs.size(); ++i) {
      if (taken[i] || runs[i].level != level) continue;
      // This kind's runs of this pass, in order.
      Batch nb = runs[i];
      nb.first = ordered.size();
      for (size_t j = i; j < runs.size(); ++j) {
        if (taken[j] || runs[j].level != level || !runs[j].SameKind(nb)) continue;
        taken[j] = true;
        ordered.insert(ordered.end(), verts_.begin() + static_cast<std::ptrdiff_t>(runs[j].first),
                       verts_.begin() + static_cast<std::ptrdiff_t>(runs[j].first + runs[j].count));
      }
      nb.count = ordered.size() - nb.first;
      batches_.push_back(nb);
    }
  verts_.swap(ordered);
  // The opaque batches after the rest in the one buffer, each front to back: the
  // nearest is drawn first and hides the rest of its pixels from the ones behind.
  for (Batch& b : solidBatches_) {
    b.first = verts_.size();
    b.count = b.solid.size();
    verts_.insert(verts_.end(), b.solid.rbegin(), b.solid.rend());
  }
}

void UiRenderer::DrawOccluders(float scale, RenderStats* stats) {
  if (occluders_.empty()) return;
  // One pixel in from the edge (two when the 3D is scaled up, whose filter reaches a
  // pixel further), so no 3D pixel that shows is left out.
  const float in = scale < 1 ? 2.0f : 1.0f;
  occluderScaled_.clear();
  for (size_t i = 0; i + 3 < occluders_.size(); i += 4) {
    float x0 = occluders_[i] + in, y0 = occluders_[i + 1] + in, x1 = occluders_[i + 2] - in, y1 = occluders_[i + 3] - in;
    if (x1 <= x0 || y1 <= y0) continue;
    occluderScaled_.insert(occluderScaled_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
  }
  if (occluderScaled_.empty()) return;
  glUseProgram(occluderProgram_);
  glUniform2f(occluderScreen_, static_cast<float>(screenW_), static_cast<float>(screenH_));
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(occluderVao_);
  glBindBuffer(GL_ARRAY_BUFFER, occluderVbo_);
  glBufferData(GL_ARRAY_BUFFER, occluderScaled_.size() * sizeof(float), occluderScaled_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(occluderScaled_.size() / 2));
  glBindVertexArray(0);
  glDepthFunc(GL_LESS);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  stats->drawCalls++;
  stats->uiOccluders += static_cast<int>(occluderScaled_.size() / 12);
}

void UiRenderer::OpenArea(float scale, int* x, int* y, int* w, int* h) const {
  float x0 = 0, y0 = 0, x1 = static_cast<float>(screenW_), y1 = static_cast<float>(screenH_);
  for (bool cut = true; cut && x0 < x1 && y0 < y1;) {
    cut = false;
    for (size_t i = 0; i + 3 < occluders_.size(); i += 4) {
      float ox0 = occluders_[i], oy0 = occluders_[i + 1], ox1 = occluders_[i + 2], oy1 = occluders_[i + 3];
      bool across = ox0 <= x0 && ox1 >= x1, down = oy0 <= y0 && oy1 >= y1;
      float before[4] = {x0, y0, x1, y1};
      if (across && oy0 <= y0 && oy1 > y0) y0 = oy1;
      if (across && oy1 >= y1 && oy0 < y1) y1 = oy0;
      if (down && ox0 <= x0 && ox1 > x0) x0 = ox1;
      if (down && ox1 >= x1 && ox0 < x1) x1 = ox0;
      cut = cut || before[0] != x0 || before[1] != y0 || before[2] != x1 || before[3] != y1;
    }
  }
  const float margin = scale < 1 ? 2.0f : 1.0f;  // as in DrawOccluders
  int tw = static_cast<int>(std::lround(screenW_ * scale)), th = static_cast<int>(std::lround(screenH_ * scale));
  int ix0 = std::max(0, static_cast<int>(std::floor(x0 * scale - margin)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0 * scale - margin)));
  int ix1 = std::min(tw, static_cast<int>(std::ceil(x1 * scale + margin)));
  int iy1 = std::min(th, static_cast<int>(std::ceil(y1 * scale + margin)));
  *x = ix0;
  *y = iy0;
  *w = std::max(0, ix1 - ix0);
  *h = std::max(0, iy1 - iy0);
}

void UiRenderer::Render(RenderStats* stats) {
  if (verts_.empty()) return;
  const int screenW = screenW_, screenH = screenH_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screenW, screenH);
  glDisable(GL_CULL_FACE);
  glUseProgram(solidProgram_);
  glUniform2f(solidScreenLoc_, static_cast<float>(screenW), static_cast<float>(screenH));
  glUseProgram(imageProgram_);
  glUniform2f(imageScreenLoc_, static_cast<float>(screenW), static_cast<float>(screenH));
  glUniform1i(imageLoc_, 0);
  glUseProgram(program_);
  glUniform2f(screenLoc_, static_cast<float>(screenW), static_cast<float>(screenH));
  glUniform1i(atlasLoc_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = verts_.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, vboCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts_.data());
  auto draw = [&](const Batch& b, GLuint flat) {
    GLuint image = b.rt ? owner_->RenderTextureColor(b.rt) : b.image;
    if (b.count == 0 || (b.rt && !image)) return;  // a render texture never drawn shows nothing
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(b.clip[0], b.clip[1], std::max(0, b.clip[2]), std::max(0, b.clip[3]));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glUseProgram(image ? imageProgram_ : flat);
    glBindTexture(GL_TEXTURE_2D, image ? image : atlasTex_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    stats->drawCalls++;
  };
  if (!solidBatches_.empty()) {
    // The UI's own depth: what the 3D left there means nothing to it. Stencil too,
    // unused: clearing the whole depth-stencil word is cheaper than keeping a part.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    for (const Batch& b : solidBatches_) draw(b, solidProgram_);
    // The see-through parts test against the opaque ones (skipped where a later one
    // covers them) but hide nothing themselves.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& b : batches_) draw(b, b.flat ? solidProgram_ : program_);
  stats->uiQuads += static_cast<int>(verts_.size() / 6);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace bw
