// UI sprite coverage: the quads a sprite is drawn with, the opaque parts of them (a
// nine-slice's middle and edge strips, a round shape's core of stacked rects), how far a
// round shape's lit texels reach along the diagonals, and the clear rim cut from coverage
// sprites (a drop shadow's), all read from the atlas texels and cached per sprite.
#include "runtime/render/UiSpriteCoverage.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/UiPolygons.h"
#include "runtime/render/UiRenderer.h"

namespace bw {

namespace {

using namespace uicover;
using namespace uipoly;

// Bands of an unsliced sprite's opaque core: a stack of centred rects, each this share
// of the core's height taller and as wide as stays opaque.
constexpr int kCoreBands = 4;

}  // namespace

const std::vector<uint8_t>& UiRenderer::SolidProfile(const SpriteInfo& sp) {
  auto found = solidProfile_.find(&sp);
  if (found != solidProfile_.end()) return found->second;
  const int n = art_->atlas.size();
  const std::vector<uint8_t>& px = art_->atlas.pixels();
  auto at = [&](int x, int y) { return px[static_cast<size_t>(std::clamp(y, 0, n - 1)) * n + std::clamp(x, 0, n - 1)]; };
  std::vector<uint8_t> prof;
  if (sp.sliced) {
    const int x0 = static_cast<int>(std::lround(sp.u0 * n)), y0 = static_cast<int>(std::lround(sp.v0 * n));
    const int w = static_cast<int>(std::lround((sp.u1 - sp.u0) * n)), h = static_cast<int>(std::lround((sp.v1 - sp.v0) * n));
    const int bx = static_cast<int>(std::lround(sp.border * w)), by = static_cast<int>(std::lround(sp.border * h));
    const int depth = std::min(bx, by);
    prof.assign(static_cast<size_t>(std::max(0, depth)), 255);
    for (int k = 0; k < depth; ++k) {
      uint8_t low = 255;
      // One texel past the straight part each way: bilinear lookups reach that far.
      for (int y = y0 + by - 1; y <= y0 + h - by; ++y) low = std::min({low, at(x0 + k, y), at(x0 + w - 1 - k, y)});
      for (int x = x0 + bx - 1; x <= x0 + w - bx; ++x) low = std::min({low, at(x, y0 + k), at(x, y0 + h - 1 - k)});
      prof[static_cast<size_t>(k)] = low;
    }
  }
  return solidProfile_[&sp] = std::move(prof);
}

const UiRenderer::Core& UiRenderer::CoreOf(const SpriteInfo& sp, uint8_t level) {
  auto key = std::make_pair(&sp, level);
  auto found = cores_.find(key);
  if (found != cores_.end()) return found->second;
  const int n = art_->atlas.size();
  const std::vector<uint8_t>& px = art_->atlas.pixels();
  auto at = [&](int x, int y) { return px[static_cast<size_t>(std::clamp(y, 0, n - 1)) * n + std::clamp(x, 0, n - 1)]; };
  // Texel coordinates of the cell; a lookup at c reads the texels at floor(c - 0.5) and
  // the next one.
  const float cx = (sp.u0 + sp.u1) * 0.5f * n, cy = (sp.v0 + sp.v1) * 0.5f * n;
  const float hw = (sp.u1 - sp.u0) * 0.5f * n, hh = (sp.v1 - sp.v0) * 0.5f * n;
  auto solid = [&](float x, float y) {  // the centred rect of half-size x, y (texels)
    int xa = static_cast<int>(std::floor(cx - x - 0.5f)), xb = static_cast<int>(std::floor(cx + x - 0.5f)) + 1;
    int ya = static_cast<int>(std::floor(cy - y - 0.5f)), yb = static_cast<int>(std::floor(cy + y - 0.5f)) + 1;
    for (int j = ya; j <= yb; ++j)
      for (int i = xa; i <= xb; ++i)
        if (at(i, j) < level) return false;
    return true;
  };
  Core core;
  // The core's height: the tallest solid centre column (a texel wide).
  float height = 0;
  while (height + 1 < hh && solid(0.5f, height + 1)) height += 1;
  float width = hw;
  for (int b = 1; b <= kCoreBands && height >= 1; ++b) {
    float y = height * b / kCoreBands;
    while (width >= 1 && !solid(width, y)) width -= 1;
    if (width < 1) break;
    core.bands.push_back({y / hh, width / hw});
  }
  return cores_[key] = std::move(core);
}

const UiRenderer::Bound& UiRenderer::BoundOf(const SpriteInfo& sp, uint8_t level) {
  auto key = std::make_pair(&sp, level);
  auto found = bounds_.find(key);
  if (found != bounds_.end()) return found->second;
  const int n = art_->atlas.size();
  const std::vector<uint8_t>& px = art_->atlas.pixels();
  const int x0 = static_cast<int>(std::floor(sp.u0 * n)), y0 = static_cast<int>(std::floor(sp.v0 * n));
  const int x1 = static_cast<int>(std::ceil(sp.u1 * n)), y1 = static_cast<int>(std::ceil(sp.v1 * n));
  const float cx = (sp.u0 + sp.u1) * 0.5f * n, cy = (sp.v0 + sp.v1) * 0.5f * n;
  Bound b;
  for (float& d : b.diagonal) d = -1e9f;
  for (int y = std::max(0, y0); y < std::min(n, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(n, x1); ++x) {
      if (px[static_cast<size_t>(y) * n + x] <= level) continue;
      // A lit texel is read by lookups up to a texel away on each axis.
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      b.diagonal[0] = std::max(b.diagonal[0], dx + dy + 2);
      b.diagonal[1] = std::max(b.diagonal[1], -dx + dy + 2);
      b.diagonal[2] = std::max(b.diagonal[2], -dx - dy + 2);
      b.diagonal[3] = std::max(b.diagonal[3], dx - dy + 2);
    }
  return bounds_[key] = b;
}

std::vector<Rect> UiRenderer::SolidRects(const SpriteInfo& sp, Rect r, float full) {
  std::vector<Rect> out;
  if (Plain(sp)) {
    out.push_back(r);
    return out;
  }
  const float level = full * 255;
  if (!sp.sliced) {
    // The quad spans the whole cell (SpriteQuads): fractions of the cell's half-size
    // are fractions of the quad's.
    const Core& core = CoreOf(sp, static_cast<uint8_t>(std::min(255.0f, std::ceil(level))));
    float pk = 1.0f / std::max(1e-3f, 1 - 2 * sp.pad);
    float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f, hw = r.width * 0.5f * pk, hh = r.height * 0.5f * pk;
    float below = 0;
    for (size_t j = 0; j < core.bands.size(); ++j) {
      float y = core.bands[j].first * hh, x = core.bands[j].second * hw;
      if (x <= 0) break;
      if (j == 0) {
        out.push_back({cx - x, cy - y, 2 * x, 2 * y});
      } else {
        out.push_back({cx - x, cy + below, 2 * x, y - below});
        out.push_back({cx - x, cy - y, 2 * x, y - below});
      }
      below = y;
    }
    return out;
  }
  const std::vector<uint8_t>& prof = SolidProfile(sp);
  if (SolidLevel(sp) < full) return out;  // hollow (an outline)
  // The edge strips are opaque from texel k in (k + 1 with the bilinear margin).
  int k = static_cast<int>(prof.size());
  while (k > 0 && prof[static_cast<size_t>(k) - 1] >= level) --k;
  if (k >= static_cast<int>(prof.size())) return out;
  float t = (k + 1.0f) / std::max<size_t>(1, prof.size());
  Rect mid;
  std::vector<Poly> quads = SpriteQuads(sp, r, nullptr, false, &mid);
  // The nine-slice's column and row lines (a short rect's middle collapsed as there).
  float xs1 = mid.x, xs2 = mid.x + mid.width, ys1 = mid.y, ys2 = mid.y + mid.height;
  float xs0 = quads.front()[0].x, ys0 = quads.front()[0].y;
  float xs3 = quads.back()[2].x, ys3 = quads.back()[2].y;
  float xl = xs0 + t * (xs1 - xs0), xr = xs3 - t * (xs3 - xs2);
  float yb = ys0 + t * (ys1 - ys0), yt = ys3 - t * (ys3 - ys2);
  if (xs2 > xs1 && yt > yb) out.push_back({xs1, yb, xs2 - xs1, yt - yb});
  if (ys2 > ys1) {
    if (xs1 > xl) out.push_back({xl, ys1, xs1 - xl, ys2 - ys1});
    if (xr > xs2) out.push_back({xs2, ys1, xr - xs2, ys2 - ys1});
  }
  return out;
}

void UiRenderer::TrimClear(const SpriteInfo& sp, std::vector<Poly>* polys) {
  auto found = clearMargin_.find(&sp);
  if (found == clearMargin_.end()) {
    // Texel rows and columns from the cell's edge inwards that are all 0.
    const int n = art_->atlas.size();
    const std::vector<uint8_t>& px = art_->atlas.pixels();
    const int x0 = static_cast<int>(std::floor(sp.u0 * n)), y0 = static_cast<int>(std::floor(sp.v0 * n));
    const int x1 = static_cast<int>(std::ceil(sp.u1 * n)), y1 = static_cast<int>(std::ceil(sp.v1 * n));
    auto clear = [&](int k) {
      for (int y = y0; y < y1; ++y)
        if (px[static_cast<size_t>(y) * n + x0 + k] || px[static_cast<size_t>(y) * n + x1 - 1 - k]) return false;
      for (int x = x0; x < x1; ++x)
        if (px[static_cast<size_t>(y0 + k) * n + x] || px[static_cast<size_t>(y1 - 1 - k) * n + x]) return false;
      return true;
    };
    int k = 0;
    while (2 * (k + 1) < std::min(x1 - x0, y1 - y0) && clear(k)) ++k;
    found = clearMargin_.emplace(&sp, k).first;
  }
  // A lookup at texel coordinate c reads the texels at floor(c - 0.5) and the next one:
  // all clear up to one texel short of the first lit one.
  const float keep = static_cast<float>(found->second - 1);
  if (keep <= 0 || polys->empty()) return;
  const float n = static_cast<float>(art_->atlas.size());
  const float u0 = sp.u0 * n, v0 = sp.v0 * n, u1 = sp.u1 * n, v1 = sp.v1 * n;
  std::vector<Poly> out;
  for (const Poly& p : *polys) {
    // Quads are affine in uv: find where the texel lines fall in this one.
    const PolyVertex &a = p[0], &b = p[2];
    if (p.size() != 4 || a.u == b.u || a.v == b.v) {
      out.push_back(p);
      continue;
    }
    auto xAt = [&](float texel) { return a.x + (texel / n - a.u) / (b.u - a.u) * (b.x - a.x); };
    auto yAt = [&](float texel) { return a.y + (texel / n - a.v) / (b.v - a.v) * (b.y - a.y); };
    Poly q = p;
    float lo = std::min(a.u, b.u) * n, hi = std::max(a.u, b.u) * n;
    if (lo < u0 + keep) q = ClipAxis(q, 0, xAt(u0 + keep), (b.x > a.x) == (b.u > a.u));
    if (hi > u1 - keep && q.size() >= 3) q = ClipAxis(q, 0, xAt(u1 - keep), (b.x > a.x) != (b.u > a.u));
    lo = std::min(a.v, b.v) * n, hi = std::max(a.v, b.v) * n;
    if (lo < v0 + keep && q.size() >= 3) q = ClipAxis(q, 1, yAt(v0 + keep), (b.y > a.y) == (b.v > a.v));
    if (hi > v1 - keep && q.size() >= 3) q = ClipAxis(q, 1, yAt(v1 - keep), (b.y > a.y) != (b.v > a.v));
    if (q.size() >= 3 && Area(q) > 1e-6f) out.push_back(std::move(q));
  }
  *polys = std::move(out);
}

std::vector<UiRenderer::Poly> UiRenderer::SpriteQuads(const SpriteInfo& sp, Rect r, float* unitsPerTexel,
                                                      bool skipMiddle, Rect* middle) const {
  if (middle) *middle = {};
  const float atlasTexels = static_cast<float>(art_->atlas.size());
  auto quad = [](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    return Poly{{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
  };
  std::vector<Poly> out;
  if (!sp.sliced) {
    // The shape fills the cell minus its padding: grow the quad so the shape meets the rect.
    float k = 1.0f / std::max(1e-3f, 1 - 2 * sp.pad);
    float ex = r.width * (k - 1) * 0.5f, ey = r.height * (k - 1) * 0.5f;
    if (unitsPerTexel)
      *unitsPerTexel = 0.5f * ((r.width + 2 * ex) / std::max(1e-6f, (sp.u1 - sp.u0) * atlasTexels) +
                               (r.height + 2 * ey) / std::max(1e-6f, (sp.v1 - sp.v0) * atlasTexels));
    out.push_back(quad(r.x - ex, r.y - ey, r.x + r.width + ex, r.y + r.height + ey, sp.u0, sp.v0, sp.u1, sp.v1));
    return out;
  }
  float shortSide = std::min(r.width, r.height);
  float c = sp.cornerUnits < 0 ? shortSide * 0.5f : std::min(sp.cornerUnits, shortSide * 0.5f);
  c = std::max(c, 0.5f);
  float unitsPerCell = c / sp.radius;
  if (unitsPerTexel) *unitsPerTexel = unitsPerCell / std::max(1e-6f, (sp.u1 - sp.u0) * atlasTexels);
  float e = sp.pad * unitsPerCell, b = sp.border * unitsPerCell;
  float xs[4] = {r.x - e, r.x - e + b, r.x + r.width + e - b, r.x + r.width + e};
  float ys[4] = {r.y - e, r.y - e + b, r.y + r.height + e - b, r.y + r.height + e};
  float du = (sp.u1 - sp.u0) * sp.border, dv = (sp.v1 - sp.v0) * sp.border;
  float us[4] = {sp.u0, sp.u0 + du, sp.u1 - du, sp.u1};
  float vs[4] = {sp.v0, sp.v0 + dv, sp.v1 - dv, sp.v1};
  // A rect shorter than two corners: the middle row or column collapses.
  if (xs[1] > xs[2]) xs[1] = xs[2] = (xs[1] + xs[2]) * 0.5f;
  if (ys[1] > ys[2]) ys[1] = ys[2] = (ys[1] + ys[2]) * 0.5f;
  if (middle) *middle = {xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1]};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      if (skipMiddle && i == 1 && j == 1) continue;
      out.push_back(quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]));
    }
  return out;
}

float UiRenderer::SolidLevel(const SpriteInfo& sp) {
  auto found = solidLevel_.find(&sp);
  if (found != solidLevel_.end()) return found->second;
  const int n = art_->atlas.size();
  float du = sp.sliced ? (sp.u1 - sp.u0) * sp.border : 0, dv = sp.sliced ? (sp.v1 - sp.v0) * sp.border : 0;
  // Bilinear lookups reach half a texel past the area: one texel of margin all round.
  int x0 = std::max(0, static_cast<int>(std::floor((sp.u0 + du) * n)) - 1);
  int x1 = std::min(n - 1, static_cast<int>(std::ceil((sp.u1 - du) * n)) + 1);
  int y0 = std::max(0, static_cast<int>(std::floor((sp.v0 + dv) * n)) - 1);
  int y1 = std::min(n - 1, static_cast<int>(std::ceil((sp.v1 - dv) * n)) + 1);
  uint8_t low = 255;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) low = std::min(low, art_->atlas.pixels()[static_cast<size_t>(y) * n + x]);
  return solidLevel_[&sp] = low / 255.0f;
}

}  // namespace bw
