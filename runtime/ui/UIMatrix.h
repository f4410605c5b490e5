// A 2D affine map (scale, rotation, translation) from a UI node's local units to screen
// pixels.
#pragma once

#include <cmath>

#include "runtime/core/Math.h"

namespace bw {

// p' = (a*x + c*y + tx, b*x + d*y + ty).
struct UIMatrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static UIMatrix Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static UIMatrix Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise degrees (y up).
  static UIMatrix Rotate(float degrees) {
    float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this after o: (this * o)(p) = this(o(p)).
  UIMatrix operator*(const UIMatrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float determinant() const { return a * d - b * c; }
  // The inverse map; a collapsed map (zero scale) inverts to all zeros.
  UIMatrix Inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    float i = 1.0f / det;
    return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
  }
  // Length of the unit x and y axes in pixels (how big one local unit is on screen).
  Vector2 axisScale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
  // Rotation of the x axis, counter-clockwise degrees.
  float rotationDegrees() const { return std::atan2(b, a) * kRad2Deg; }
};

}  // namespace bw
