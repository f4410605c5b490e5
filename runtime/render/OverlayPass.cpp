// Map overlays: flat sprites and lines drawn over a camera's scene from the UI atlas.
#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Matrix4.h"
#include "runtime/render/MinimapOverlay.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/render/Sprites.h"
#include "runtime/render/UiRenderer.h"
#include "runtime/render/WorldMatrix.h"

namespace bw {

namespace {

// Draws sprites, lines and map shapes over a camera's scene in a single draw call. DrawOverlays
// gathers what the camera sees, sorts it by order, turns each entry into world-space quads in
// overlay_, then uploads and draws them with the program built from these shaders. One call is
// enough because every quad samples the same atlas, plain lines using its white sprite. Depth
// testing is off, so the order in the buffer alone decides what lies on top.
const char* kOverlayVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSdf;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vSdf;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSdf = aSdf;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Overlays cover few pixels, so the smoothing can come from derivatives here.
const char* kOverlayFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vSdf;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float t = texture(uAtlas, vUv).r;
  float w = max(fwidth(t) * 0.7, 0.004);
  float a = vSdf > 0.5 ? smoothstep(0.5 - w, 0.5 + w, t) : t;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Clamps first because a value outside 0..255 would not survive the cast, then rounds to nearest:
// 0.5 becomes 127.5 + 0.5 = 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

}  // namespace

// Needs a current GL context and the view-projection of the same camera. The GL objects are made
// on the first call that has something to draw and are kept for later ones.
void UiRenderer::DrawOverlays(Camera* cam, const Matrix4& vp, RenderStats* stats) {
  // Exactly one of the three pointers is set, and it selects the branch that builds the quads.
  struct Entry {
    int order;
    size_t index;
    const SpriteRenderer* sprite;
    const LineRenderer* line;
    const MapShape* shape;  // routes and markers of a map camera
  };
  std::vector<Entry> list;
  std::vector<MapShape> shapes;
  MinimapOverlay::Collect(cam, &shapes);
  auto sees = [cam](Component* c) {
    return c->gameObject()->activeInHierarchy() && (cam->cullingMask & (1 << (c->gameObject()->layer & 31)));
  };
  for (SpriteRenderer* s : SpriteRenderer::Enabled())
    if (sees(s)) list.push_back({s->sortingOrder, list.size(), s, nullptr, nullptr});
  for (LineRenderer* l : LineRenderer::Enabled())
    if (sees(l) && l->points.size() >= 2) list.push_back({l->sortingOrder, list.size(), nullptr, l, nullptr});
  // Entries point into shapes, so nothing may be added to it from here on; growth could move its
  // elements.
  for (const MapShape& m : shapes) list.push_back({m.order, list.size(), nullptr, nullptr, &m});
  if (list.empty()) return;
  // Stable, so equal orders keep the sequence of collection: sprites, lines, routes, then markers.
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

  if (!overlayProgram_) {
    std::string err;
    overlayProgram_ = gl::Program(kOverlayVs, kOverlayFs, &err);
    // Nothing is drawn if the shaders fail to build; a later call tries again.
    if (!overlayProgram_) return;
    overlayViewProj_ = glGetUniformLocation(overlayProgram_, "uViewProj");
    overlayAtlas_ = glGetUniformLocation(overlayProgram_, "uAtlas");
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    const GLsizei st = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE turns the bytes 0..255 into 0..1 for the shader. The attribute numbers must match
    // the layout locations there.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(OverlayVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(OverlayVertex, sdf)));
    glBindVertexArray(0);
  }

  overlay_.clear();
  auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, const SpriteInfo& sp, Color col) {
    uint8_t r = Byte(col.r), g = Byte(col.g), bl = Byte(col.b), al = Byte(col.a);
    float sdf = sp.sdf ? 1.0f : 0.0f;
    // a: (u0, v0), b: (u1, v0), c: (u1, v1), d: (u0, v1)
    OverlayVertex va{a.x, a.y, a.z, sp.u0, sp.v0, r, g, bl, al, sdf}, vb{b.x, b.y, b.z, sp.u1, sp.v0, r, g, bl, al, sdf},
        vc{c.x, c.y, c.z, sp.u1, sp.v1, r, g, bl, al, sdf}, vd{d.x, d.y, d.z, sp.u0, sp.v1, r, g, bl, al, sdf};
    // Two triangles, a-b-c and a-c-d, written out in full as there is no index buffer.
    overlay_.insert(overlay_.end(), {va, vb, vc, va, vc, vd});
  };
  const SpriteInfo& white = Sprites::White();
  // May be null, in which case lines and routes are drawn without round joins.
  const SpriteInfo* disc = Sprites::Find("circle");
  for (const Entry& e : list) {
    if (const SpriteRenderer* s = e.sprite) {
      const SpriteInfo* sp = Sprites::Find(s->sprite);
      if (!sp) sp = &white;
      // The shape fills the cell minus its padding: grow the quad to match the size.
      float k = sp->sliced ? 1.0f : 1.0f / std::max(1e-3f, 1 - 2 * sp->pad);
      // With a pad of 0.1, k is 1 / 0.8 = 1.25: a sprite 4 wide gets a quad 5 wide, of which the
      // shape fills 4. The sprite lies in its object's x/z plane, so size.y runs along z.
      float hx = s->size.x * 0.5f * k, hz = s->size.y * 0.5f * k;
      Matrix4 m = WorldMatrix(s->transform());
      quad(m.MultiplyPoint3x4({-hx, 0, -hz}), m.MultiplyPoint3x4({hx, 0, -hz}), m.MultiplyPoint3x4({hx, 0, hz}),
           m.MultiplyPoint3x4({-hx, 0, hz}), *sp, s->color);
    } else if (const MapShape* m = e.shape; m && !m->points) {
      const SpriteInfo* sp = Sprites::Find(m->sprite);
      if (!sp) sp = &white;
      float k = sp->sliced ? 1.0f : 1.0f / std::max(1e-3f, 1 - 2 * sp->pad);
      Vector3 r = m->right * k, u = m->up * k;
      // The atlas cell's first row is the sprite's bottom (as for SpriteRenderer, whose
      // top is its +z).
      quad(m->centre - r - u, m->centre + r - u, m->centre + r + u, m->centre - r + u, *sp, m->color);
    } else if (m) {
      // A route across the view: each segment widened at right angles to itself and to
      // the view direction, round joins facing the camera.
      float hw = std::max(m->width, 0.0f) * 0.5f;
      const std::vector<Vector3>& pts = *m->points;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // A segment along the view direction has no width on screen; its cross product is near
        // zero and it is skipped, as are repeated points.
        Vector3 n = Vector3::Cross(m->view, pts[i + 1] - pts[i]);
        float len = n.magnitude();
        if (len < 1e-5f) continue;
        n = n * (hw / len);
        quad(pts[i] - n, pts[i + 1] - n, pts[i + 1] + n, pts[i] + n, white, m->color);
      }
      if (disc) {
        Transform* ct = cam->transform();
        // Grown by the padding so that the visible disc has the radius hw: a width of 10 and a pad
        // of 0.1 give 5 / 0.8 = 6.25.
        float rr = hw / std::max(1e-3f, 1 - 2 * disc->pad);
        Vector3 cr = ct->right() * rr, cu = ct->up() * rr;
        // A disc on every point fills the wedge left open on the outside of a bend and rounds both
        // ends.
        for (Vector3 p : pts) quad(p - cr + cu, p + cr + cu, p + cr - cu, p - cr - cu, *disc, m->color);
      }
    } else {
      const LineRenderer* l = e.line;
      float hw = std::max(l->width, 0.0f) * 0.5f;
      for (size_t i = 0; i + 1 < l->points.size(); ++i) {
        Vector3 p0 = l->points[i], p1 = l->points[i + 1];
        // Height is left out, so these lines are widened flat in x/z while their points keep their
        // own y. A vertical segment has no length here and is skipped.
        Vector3 d{p1.x - p0.x, 0, p1.z - p0.z};
        float len = d.magnitude();
        if (len < 1e-5f) continue;
        // Turns the direction by a quarter and scales it to half the width: d = (3, 0, 4) with hw
        // = 1 gives (-0.8, 0, 0.6), of length 1.
        Vector3 n = Vector3{-d.z, 0, d.x} * (hw / len);
        quad(p0 - n, p1 - n, p1 + n, p0 + n, white, l->color);
      }
      // Round joins and ends.
      if (disc) {
        float r = hw / std::max(1e-3f, 1 - 2 * disc->pad);
        for (Vector3 p : l->points) quad(p + Vector3{-r, 0, -r}, p + Vector3{r, 0, -r}, p + Vector3{r, 0, r},
                                        p + Vector3{-r, 0, r}, *disc, l->color);
      }
    }
  }
  glUseProgram(overlayProgram_);
  glUniformMatrix4fv(overlayViewProj_, 1, GL_FALSE, vp.m);
  glUniform1i(overlayAtlas_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  glDisable(GL_DEPTH_TEST);
  // The quads can wind either way, depending on the sprite and the view, so culling would drop
  // some. It stays off after this pass.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a source alpha of 0.5 over 1
  // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBufferData(GL_ARRAY_BUFFER, overlay_.size() * sizeof(OverlayVertex), overlay_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(overlay_.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  stats->drawCalls++;
}

}  // namespace bw
