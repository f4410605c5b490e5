// 4x4 matrices for the renderer: column-major (as GL takes them), left-handed, y up.
#pragma once

#include <cmath>

#include "runtime/core/Math.h"

namespace bw {

// Holds the transforms that carry points from object space to clip space, and the arithmetic to
// combine and undo them. The builders start from the default member values, which are the
// identity, and overwrite just the entries that differ. Products apply right to left: (A * B)
// moves a point by B first and then by A. Points go through Transform4, which keeps w, through
// MultiplyPoint, which divides by it, or through MultiplyPoint3x4, which ignores it; directions
// use MultiplyVector.
struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4 Identity() { return {}; }
  static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
  // Perspective for a camera looking down +z: depth maps near..far to -1..1.
  static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  // Orthographic box of half height `size` (half width size * aspect).
  static Matrix4 Orthographic(float size, float aspect, float nearZ, float farZ);
  static Matrix4 OrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ);

  Matrix4 operator*(const Matrix4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;        // with the perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;     // affine part only
  Vector3 MultiplyVector(Vector3 v) const;
  // x, y, z, w of M * (p, 1).
  void Transform4(Vector3 p, float out[4]) const;
  Matrix4 Inverse() const;
  Matrix4 Transposed() const;
};

// Columns 0 to 2 are the rotated x, y and z axes, each multiplied by its scale, and column 3 is
// the translation, so a point is scaled, then rotated, then moved. The quaternion must be of unit
// length, otherwise the columns carry extra scale. A quarter turn about y has y = w = 0.707: m[0]
// becomes 0 and m[2] becomes -1, so +x turns to -z.
inline Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  float x = q.x, y = q.y, z = q.z, w = q.w;
  float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  Matrix4 r;
  r.m[0] = (1 - 2 * (yy + zz)) * s.x;
  r.m[1] = (2 * (xy + wz)) * s.x;
  r.m[2] = (2 * (xz - wy)) * s.x;
  r.m[3] = 0;
  r.m[4] = (2 * (xy - wz)) * s.y;
  r.m[5] = (1 - 2 * (xx + zz)) * s.y;
  r.m[6] = (2 * (yz + wx)) * s.y;
  r.m[7] = 0;
  r.m[8] = (2 * (xz + wy)) * s.z;
  r.m[9] = (2 * (yz - wx)) * s.z;
  r.m[10] = (1 - 2 * (xx + yy)) * s.z;
  r.m[11] = 0;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1;
  return r;
}

// Entry 11 copies view z into w, and the later divide by w makes distant things smaller. With near
// 1 and far 3, m[10] is 2 and m[14] is -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) /
// 3 = 1. Near must be above 0 and differ from far.
inline Matrix4 Matrix4::Perspective(float fovY, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  Matrix4 r;
  r.m[0] = t / aspect;
  r.m[5] = t;
  r.m[10] = (f + n) / (f - n);
  r.m[11] = 1;
  r.m[14] = -2 * f * n / (f - n);
  // Clears the 1 left by the identity; with it, w would be z + 1 instead of z.
  r.m[15] = 0;
  return r;
}

// Scales and shifts each range to -1..1 and leaves w at 1, so size does not depend on distance.
// For l = 0 and rt = 10, m[0] is 0.2 and m[12] is -1, which takes x = 0 to -1 and x = 10 to 1. The
// two ends of a range must differ, as their difference is a divisor.
inline Matrix4 Matrix4::OrthoOffCenter(float l, float rt, float b, float t, float n, float f) {
  Matrix4 r;
  r.m[0] = 2 / (rt - l);
  r.m[5] = 2 / (t - b);
  r.m[10] = 2 / (f - n);
  r.m[12] = -(rt + l) / (rt - l);
  r.m[13] = -(t + b) / (t - b);
  r.m[14] = -(f + n) / (f - n);
  return r;
}

inline Matrix4 Matrix4::Orthographic(float size, float aspect, float n, float f) {
  return OrthoOffCenter(-size * aspect, size * aspect, -size, size, n, f);
}

// Goes into a separate result because every entry needs a whole row and column of the operands, so
// a = a * b works.
inline Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

inline void Matrix4::Transform4(Vector3 p, float out[4]) const {
  for (int row = 0; row < 4; ++row) out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
}

inline Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  float o[4];
  Transform4(p, o);
  // A w this close to zero, as for a point in the plane of a perspective camera, is replaced to
  // avoid dividing by zero.
  float w = std::fabs(o[3]) > 1e-12f ? o[3] : 1e-12f;
  return {o[0] / w, o[1] / w, o[2] / w};
}

// Correct when the bottom row is 0, 0, 0, 1, as TRS makes it. A perspective matrix needs
// MultiplyPoint, since its w is not 1.
inline Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out column 3, so translation has no effect on a direction. Scale still applies: the
// result need not be of unit length, and under uneven scale a normal would not stay at right
// angles to its surface.
inline Vector3 Matrix4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

inline Matrix4 Matrix4::Transposed() const {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.at(row, c) = at(c, row);
  return r;
}

// Divides the matrix of cofactors by the determinant. The formulas hold for row-major and
// column-major storage alike, because the inverse of a transpose is the transpose of the inverse.
inline Matrix4 Matrix4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first column, reusing the cofactors already computed in inv.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4 r;
  // A matrix that cannot be inverted yields the identity, with no other sign to the caller. The
  // limit is absolute: a uniform scale of 1e-7 has a determinant of 1e-21 and falls under it.
  if (std::fabs(det) < 1e-20f) return r;
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
  return r;
}

}  // namespace bw
