// Triangle meshes: the built-in primitives and meshes built in code or from content
// vertex lists, shared by name.
//
// Built-in names and sizes (metres, centred on the origin unless noted):
//   "Box"      1 x 1 x 1
//   "Plane"    10 x 10 in x/z, facing up (+y)
//   "Quad"     1 x 1 in x/y, facing -z (towards a camera looking down +z)
//   "Cylinder" radius 0.5, height 2 (y -1..1), with caps
//   "Sphere"   radius 0.5
//   "Capsule"  radius 0.5, height 2 (y -1..1)
//   "Cone"     base radius 0.5 at y -0.5, apex at y 0.5
// Front faces wind clockwise seen from outside: Cross(b - a, c - a) points outwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Math.h"

namespace bw {

struct Vertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& o);
  Mesh& operator=(const Mesh& o);
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three a triangle

  // Local bounds, kept up to date by the builders; call after editing vertices by hand.
  void RecalculateBounds();
  Vector3 boundsMin() const { return min_; }
  Vector3 boundsMax() const { return max_; }
  Vector3 boundsCenter() const { return (min_ + max_) * 0.5f; }
  float boundsRadius() const { return (max_ - min_).magnitude() * 0.5f; }
  size_t triangleCount() const { return indices.size() / 3; }
  // A coarser version drawn when the object is small on screen (and for shadows), which
  // may have a coarser one of its own for tinier still; the built-in round primitives
  // have two levels.
  std::shared_ptr<Mesh> lod;

  // Spans of `indices` that the renderer may cull and order on their own (the blocks of
  // a merged city: one draw, but only the blocks in view, nearest first). Empty: the
  // mesh is drawn whole.
  struct Part {
    uint32_t first = 0, count = 0;  // in indices
    Vector3 min, max;               // local bounds of its vertices
  };
  std::vector<Part> parts;
  // Parts of so many triangles each, in order; false (and no parts) when they do not add
  // up to the mesh's triangles.
  bool SetParts(const std::vector<int>& trianglesPerPart);

  // Unique for the life of the program (GPU copies are kept by id), and bumped on
  // every change so the GPU copy is refreshed.
  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }
  void MarkChanged() {
    ++version_;
    RecalculateBounds();
  }

  // Builders. `flat` gives every triangle its own normal (a faceted, low-poly look);
  // otherwise normals are averaged over shared vertices.
  static std::shared_ptr<Mesh> FromTriangles(const std::vector<Vector3>& positions, const std::vector<int>& triangles,
                                             bool flat = true);
  static std::shared_ptr<Mesh> Box();
  static std::shared_ptr<Mesh> Plane();
  static std::shared_ptr<Mesh> Quad();
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> Capsule(int segments = 24, int rings = 8);
  static std::shared_ptr<Mesh> Cone(int segments = 24);

  // The shared mesh of that name: a built-in primitive (made on first use) or one given
  // to Register. Null when unknown.
  static std::shared_ptr<Mesh> Find(const std::string& name);
  static void Register(const std::string& name, std::shared_ptr<Mesh> mesh);
  static std::vector<std::string> RegisteredNames();

 private:
  Vector3 min_, max_;
  uint64_t id_ = 0;
  uint32_t version_ = 1;
};

// Adds geometry to a mesh under construction. Triangles are re-wound when needed so
// that they face along the normal they are given.
class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& m) : m_(m) {}
  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv);
  // A triangle facing along `facing` (re-wound when it does not).
  void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 facing);
  // A flat quad a-b-c-d (in order around its edge) with one normal.
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal);

 private:
  Mesh& m_;
};

}  // namespace bw
