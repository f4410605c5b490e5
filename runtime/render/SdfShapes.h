// Signed distance functions for the UI's procedural sprites: negative inside, in the
// units of the shape's cell. Shared by the icon shapes and the picture parts.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "runtime/core/Math.h"

namespace bw::sdf {

using V2 = Vector2;
using Sdf = std::function<float(V2)>;

inline float Len(V2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }
inline V2 Abs(V2 p) { return {std::fabs(p.x), std::fabs(p.y)}; }
inline V2 Rot(V2 p, float deg) {
  float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}
inline float Circle(V2 p, float r) { return Len(p) - r; }
// An ellipse with half-axes a, b: a close distance near the edge, which is all a
// distance field needs.
inline float Ellipse(V2 p, float a, float b) {
  float k = std::min(a, b);
  return (Len({p.x / a, p.y / b}) - 1) * k;
}
inline float Box(V2 p, V2 b) {
  V2 d = Abs(p) - b;
  V2 m{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return Len(m) + std::min(std::max(d.x, d.y), 0.0f);
}
inline float RoundBox(V2 p, V2 b, float r) { return Box(p, b - V2{r, r}) - r; }
inline float Segment(V2 p, V2 a, V2 b, float r) {
  V2 pa = p - a, ba = b - a;
  float h = std::clamp(V2::Dot(pa, ba) / V2::Dot(ba, ba), 0.0f, 1.0f);
  return Len(pa - ba * h) - r;
}
inline float Union(float a, float b) { return std::min(a, b); }
inline float Cut(float a, float b) { return std::max(a, -b); }
inline float Inter(float a, float b) { return std::max(a, b); }
inline float Ring(V2 p, float r, float w) { return std::fabs(Len(p) - r) - w; }
// Ring part between two angles (degrees, counter-clockwise from +x).
inline float Arc(V2 p, float r, float w, float a0, float a1) {
  float ang = std::atan2(p.y, p.x) * kRad2Deg;
  float mid = (a0 + a1) * 0.5f, half = (a1 - a0) * 0.5f;
  float da = std::fabs(std::remainder(ang - mid, 360.0f));
  if (da <= half) return Ring(p, r, w);
  V2 e0{r * std::cos(a0 * kDeg2Rad), r * std::sin(a0 * kDeg2Rad)}, e1{r * std::cos(a1 * kDeg2Rad), r * std::sin(a1 * kDeg2Rad)};
  return std::min(Len(p - e0), Len(p - e1)) - w;
}
inline float PolygonOf(V2 p, const std::vector<V2>& pts) {
  float d = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    V2 a = pts[j], b = pts[i];
    d = std::min(d, Segment(p, a, b, 0));
    if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
  }
  return inside ? -d : d;
}
inline float Polygon(V2 p, std::initializer_list<V2> vs) { return PolygonOf(p, std::vector<V2>(vs)); }
// Five points, outer radius r, inner radius r * inner.
inline float Star(V2 p, float r, float inner) {
  std::vector<V2> pts(10);
  for (int i = 0; i < 10; ++i) {
    float a = (90 + i * 36) * kDeg2Rad, rr = (i % 2) ? r * inner : r;
    pts[static_cast<size_t>(i)] = {rr * std::cos(a), rr * std::sin(a)};
  }
  return PolygonOf(p, pts);
}

}  // namespace bw::sdf
