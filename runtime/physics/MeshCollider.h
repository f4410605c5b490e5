// MeshCollider: a triangle mesh for static scenery (roads, buildings), or its convex
// hull for moving bodies.
#pragma once

#include <vector>

#include "runtime/physics/Collider.h"

namespace bw {

class MeshCollider : public Collider {
  BW_COMPONENT(MeshCollider)
 public:
  std::vector<Vector3> vertices;  // local space, metres
  std::vector<int> triangles;     // three vertex indices a triangle
  // Collide with the convex hull of the vertices instead: works on dynamic bodies too.
  bool convex = false;

  void Fields(FieldVisitor& v) override;
  // Replaces the mesh and rebuilds the collider.
  void SetMesh(std::vector<Vector3> verts, std::vector<int> tris);
  std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const override;
  bool concave() const override { return !convex; }
  float volume() const override;
};

}  // namespace bw
