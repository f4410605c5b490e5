// MeshCollider shape: a BVH triangle mesh or a convex hull.
#include "runtime/physics/MeshCollider.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/physics/PhysicsInternal.h"

namespace bw {

// Builds a Bullet shape from vertices and triangle indices: the hull of all the vertices when
// convex is set, otherwise a triangle mesh with a BVH. SetMesh replaces both lists before its one
// call to Refresh. MakeShape multiplies the scale into each vertex, so the shape needs no scaling
// of its own.
BW_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("vertices", vertices);
  v.Field("triangles", triangles);
  v.Field("convex", convex);
}

void MeshCollider::SetMesh(std::vector<Vector3> verts, std::vector<int> tris) {
  vertices = std::move(verts);
  triangles = std::move(tris);
  Refresh();
}

// Volume of the bounding box in local space, before scale, not of the mesh itself: vertices
// spanning 2 × 1 × 3 give 6, and a flat mesh along an axis gives 0.
float MeshCollider::volume() const {
  if (vertices.empty()) return 0;
  Vector3 lo = vertices[0], hi = vertices[0];
  for (Vector3 p : vertices) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  Vector3 d = hi - lo;
  return d.x * d.y * d.z;
}

std::unique_ptr<BulletShape> MeshCollider::MakeShape(Vector3 scale) const {
  if (vertices.empty()) return nullptr;
  auto s = std::make_unique<BulletShape>();
  if (convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update for each point; recalcLocalAabb then does it once
    // for the whole hull.
    for (Vector3 p : vertices) hull->addPoint(ToBt(Vector3::Scale(p, scale)), false);
    hull->recalcLocalAabb();
    s->shape = std::move(hull);
    return s;
  }
  const int n = static_cast<int>(vertices.size());
  s->mesh = std::make_unique<btTriangleMesh>();
  int added = 0;
  // One or two indices left over at the end are ignored: 7 indices make two triangles.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      Debug::LogError("MeshCollider on '" + gameObject()->path() + "': triangle index out of range, skipped");
      continue;
    }
    s->mesh->addTriangle(ToBt(Vector3::Scale(vertices[a], scale)), ToBt(Vector3::Scale(vertices[b], scale)),
                         ToBt(Vector3::Scale(vertices[c], scale)));
    ++added;
  }
  if (added == 0) return nullptr;
  // The shape refers to the triangle mesh without owning it, so both are kept in the same
  // BulletShape.
  s->shape = std::make_unique<btBvhTriangleMeshShape>(s->mesh.get(), true);
  return s;
}

}  // namespace bw
