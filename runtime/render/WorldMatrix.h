// An object's local-to-world matrix, composed exactly down its parents (non-uniform
// scale under rotation included).
#pragma once

#include "runtime/core/Transform.h"
#include "runtime/render/Matrix4.h"

namespace bw {

inline Matrix4 WorldMatrix(const Transform* t) {
  Matrix4 m = Matrix4::TRS(t->localPosition(), t->localRotation(), t->localScale());
  for (const Transform* p = t->parent(); p; p = p->parent())
    m = Matrix4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

}  // namespace bw
