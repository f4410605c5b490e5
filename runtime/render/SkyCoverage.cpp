// Tiles of a viewport that opaque polygons cover for certain (see SkyCoverage.h).
#include "runtime/render/SkyCoverage.h"

#include <algorithm>

namespace bw {

namespace {

constexpr int kMaxCorners = 16;

// Sutherland-Hodgman against one clip plane: keeps the points where d(p) >= 0.
template <typename Dist>
int ClipAgainst(const ClipPoint* in, int n, ClipPoint* out, Dist d) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ClipPoint& a = in[i];
    const ClipPoint& b = in[(i + 1) % n];
    float da = d(a), db = d(b);
    if (da >= 0 && m < kMaxCorners) out[m++] = a;
    if ((da >= 0) != (db >= 0) && m < kMaxCorners) {
      float t = da / (da - db);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
  }
  return m;
}

}  // namespace

void SkyCoverage::Reset(int w, int h) {
  w_ = std::max(w, 1);
  h_ = std::max(h, 1);
  cols_ = (w_ + kTile - 1) / kTile;
  rows_ = (h_ + kTile - 1) / kTile;
  covered_.assign(static_cast<size_t>(cols_) * rows_, 0);
}

void SkyCoverage::AddPolygon(const ClipPoint* corners, int count, bool twoSided) {
  if (count < 3 || count > kMaxCorners / 2) return;
  ClipPoint a[kMaxCorners], b[kMaxCorners];
  // What lies beyond the far plane is not drawn, and the sky shows there; what lies
  // before the near plane is not drawn either.
  int n = ClipAgainst(corners, count, a, [](const ClipPoint& p) { return p.z + p.w; });
  n = ClipAgainst(a, n, b, [](const ClipPoint& p) { return p.w - p.z; });
  if (n < 3) return;
  // Pixels, y up like the viewport; w > 0 after the near plane for any camera.
  float px[kMaxCorners], py[kMaxCorners];
  float area = 0;
  for (int i = 0; i < n; ++i) {
    if (b[i].w <= 1e-6f) return;
    px[i] = (b[i].x / b[i].w * 0.5f + 0.5f) * w_;
    py[i] = (b[i].y / b[i].w * 0.5f + 0.5f) * h_;
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    area += px[i] * py[j] - px[j] * py[i];
  }
  // Front faces are clockwise on screen (negative area); a sliver covers nothing.
  if (!twoSided && area >= 0) return;
  if (std::fabs(area) < 2.0f * kTile * kTile) return;
  float ymin = py[0], ymax = py[0];
  for (int i = 1; i < n; ++i) ymin = std::min(ymin, py[i]), ymax = std::max(ymax, py[i]);
  // The span of the convex polygon along a line of constant y (empty when lo > hi).
  auto span = [&](float y, float* lo, float* hi) {
    *lo = 1e30f;
    *hi = -1e30f;
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      float y0 = py[i], y1 = py[j];
      if ((y < std::min(y0, y1)) || (y > std::max(y0, y1))) continue;
      float x = y0 == y1 ? px[i] : px[i] + (px[j] - px[i]) * (y - y0) / (y1 - y0);
      if (y0 == y1) {
        *lo = std::min({*lo, px[i], px[j]});
        *hi = std::max({*hi, px[i], px[j]});
      }
      *lo = std::min(*lo, x);
      *hi = std::max(*hi, x);
    }
  };
  // A tile is covered when its corners, a pixel further out on every side, all lie in
  // the polygon: being convex, it then holds the whole tile.
  const float kMargin = 1.0f;
  int r0 = std::max(0, static_cast<int>((ymin + kMargin) / kTile));
  int r1 = std::min(rows_ - 1, static_cast<int>((ymax - kMargin) / kTile));
  for (int r = r0; r <= r1; ++r) {
    float yb = r * kTile - kMargin, yt = std::min((r + 1) * kTile, h_) + kMargin;
    if (yb < ymin || yt > ymax) continue;
    float lo0, hi0, lo1, hi1;
    span(yb, &lo0, &hi0);
    span(yt, &lo1, &hi1);
    float lo = std::max(lo0, lo1) + kMargin, hi = std::min(hi0, hi1) - kMargin;
    if (lo >= hi) continue;
    int c0 = std::max(0, static_cast<int>(std::ceil(lo / kTile)));
    for (int c = c0; c < cols_; ++c) {
      float right = std::min((c + 1) * kTile, w_);
      if (right > hi) break;
      covered_[static_cast<size_t>(r) * cols_ + c] = 1;
    }
  }
}

void SkyCoverage::UncoveredRects(std::vector<float>* rects) const {
  rects->clear();
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_;) {
      if (covered(c, r)) {
        ++c;
        continue;
      }
      int e = c;
      while (e < cols_ && !covered(e, r)) ++e;
      float x0 = static_cast<float>(c * kTile) / w_, x1 = static_cast<float>(std::min(e * kTile, w_)) / w_;
      float y0 = static_cast<float>(r * kTile) / h_, y1 = static_cast<float>(std::min((r + 1) * kTile, h_)) / h_;
      rects->insert(rects->end(), {x0 * 2 - 1, y0 * 2 - 1, x1 * 2 - 1, y1 * 2 - 1});
      c = e;
    }
  }
}

}  // namespace bw
