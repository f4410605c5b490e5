// Convex polygon cuts for the UI's sprite quads (any vertex type with x, y, u, v): half
// planes, axis lines that land exactly on the line, and a rect taken out of a set.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/core/Math.h"

namespace bw::uipoly {

// Keeps the part of `poly` where nx * x + ny * y + c >= 0 (uv interpolated).
template <class P>
P ClipHalf(const P& poly, float nx, float ny, float c) {
  P out;
  size_t n = poly.size();
  out.reserve(n + 2);
  for (size_t i = 0; i < n; ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % n];
    float fa = nx * a.x + ny * a.y + c, fb = nx * b.x + ny * b.y + c;
    if (fa >= 0) out.push_back(a);
    if ((fa >= 0) != (fb >= 0)) {
      float t = fa / (fa - fb);
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t});
    }
  }
  return out;
}

// ClipHalf in place, without a new polygon when all of it is kept (the usual case).
template <class P>
void CutHalf(P& poly, float nx, float ny, float c) {
  for (const auto& q : poly)
    if (nx * q.x + ny * q.y + c < 0) {
      poly = ClipHalf(poly, nx, ny, c);
      return;
    }
}

// Keeps the part of `poly` on one side of an axis-parallel line (axis 0: x = at, 1: y =
// at; `above`: the greater side). Points made on the line take `at` exactly, so the
// pieces meet the opaque rects cut along the same line without a crack.
template <class P>
P ClipAxis(const P& poly, int axis, float at, bool above) {
  P out;
  size_t n = poly.size();
  out.reserve(n + 2);
  auto side = [&](const auto& q) { return (axis == 0 ? q.x : q.y) - at; };
  for (size_t i = 0; i < n; ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % n];
    float fa = above ? side(a) : -side(a), fb = above ? side(b) : -side(b);
    if (fa >= 0) out.push_back(a);
    if ((fa >= 0) != (fb >= 0)) {
      float t = fa / (fa - fb);
      auto q = a;
      q.x = axis == 0 ? at : a.x + (b.x - a.x) * t;
      q.y = axis == 1 ? at : a.y + (b.y - a.y) * t;
      q.u = a.u + (b.u - a.u) * t;
      q.v = a.v + (b.v - a.v) * t;
      out.push_back(q);
    }
  }
  return out;
}

template <class P>
float Area(const P& poly) {
  float a = 0;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    a += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
  return std::fabs(a) * 0.5f;
}

// `polys` less rect s: each convex piece cut into the parts left, right, below and above s.
template <class P>
std::vector<P> Subtract(const std::vector<P>& polys, const Rect& s) {
  std::vector<P> out;
  auto keep = [&](P&& p) {
    if (p.size() >= 3 && Area(p) > 1e-6f) out.push_back(std::move(p));
  };
  for (const P& p : polys) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    if (x1 <= s.x || x0 >= s.x + s.width || y1 <= s.y || y0 >= s.y + s.height) {
      out.push_back(p);  // apart: left whole, not cut into pieces along s's lines
      continue;
    }
    keep(ClipAxis(p, 0, s.x, false));
    P rest = ClipAxis(p, 0, s.x, true);
    keep(ClipAxis(rest, 0, s.x + s.width, true));
    rest = ClipAxis(rest, 0, s.x + s.width, false);
    keep(ClipAxis(rest, 1, s.y, false));
    rest = ClipAxis(rest, 1, s.y, true);
    keep(ClipAxis(rest, 1, s.y + s.height, true));
  }
  return out;
}

}  // namespace bw::uipoly
