// Mesh builders (primitives, vertex lists) and the by-name mesh registry.
#include "runtime/render/Mesh.h"

#include <atomic>
#include <map>
#include <mutex>

namespace bw {

// Builds triangle meshes and shares them by name. The primitives add geometry through MeshBuilder,
// either as listed quads or as a profile that Revolve sweeps about y and Cap closes, and finish
// with RecalculateBounds because adding vertices does not update the bounds. Find makes a built-in
// on first request and keeps it in the registry, where Register also puts meshes; g_meshMutex
// guards that map. Constructed meshes draw their ids from this atomic counter, so they may be made
// on several threads at once.
static std::atomic<uint64_t> g_nextMeshId{1};

Mesh::Mesh() : id_(g_nextMeshId++) {}
// A copy is a mesh of its own: it takes a new id, starts at version 1 and has no lod.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      indices(o.indices),
      parts(o.parts),
      min_(o.min_),
      max_(o.max_),
      id_(g_nextMeshId++) {}
// Unlike copying, assignment keeps the target's id and raises its version, so whoever holds
// geometry under that id can tell it is out of date.
Mesh& Mesh::operator=(const Mesh& o) {
  name = o.name;
  vertices = o.vertices;
  indices = o.indices;
  parts = o.parts;
  min_ = o.min_;
  max_ = o.max_;
  ++version_;
  return *this;
}

// Checks the whole list before building, so a rejected list leaves no half-made parts. For a mesh
// of 3 triangles, {2, 0, 1} gives two parts, at index 0 with 6 indices and at index 6 with 3. The
// zero entry makes none, so positions in parts can differ from those in the input.
bool Mesh::SetParts(const std::vector<int>& trianglesPerPart) {
  parts.clear();
  size_t total = 0;
  for (int n : trianglesPerPart) {
    // Must come before the cast, which would turn a negative count into a huge one.
    if (n < 0) return false;
    total += static_cast<size_t>(n);
  }
  if (total != triangleCount()) return false;
  uint32_t first = 0;
  for (int n : trianglesPerPart) {
    Part p;
    p.first = first;
    p.count = static_cast<uint32_t>(n) * 3;
    for (uint32_t i = p.first; i < p.first + p.count; ++i) {
      Vector3 v = vertices[indices[i]].position;
      // Starts the box at the first vertex; starting from zero would stretch it to the origin.
      if (i == p.first) p.min = p.max = v;
      p.min = {std::min(p.min.x, v.x), std::min(p.min.y, v.y), std::min(p.min.z, v.z)};
      p.max = {std::max(p.max.x, v.x), std::max(p.max.y, v.y), std::max(p.max.z, v.z)};
    }
    if (p.count) parts.push_back(p);
    first += p.count;
  }
  ++version_;
  return true;
}

// Covers every vertex, including those no triangle uses, and gives an empty mesh a zero box. It
// leaves the version alone; MarkChanged does both.
void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    min_ = max_ = Vector3{};
    return;
  }
  min_ = max_ = vertices[0].position;
  for (const Vertex& v : vertices) {
    min_ = {std::min(min_.x, v.position.x), std::min(min_.y, v.position.y), std::min(min_.z, v.position.z)};
    max_ = {std::max(max_.x, v.position.x), std::max(max_.y, v.position.y), std::max(max_.z, v.position.z)};
  }
}

// The index returned counts from the start of the mesh, so a builder can append to one that
// already has geometry.
uint32_t MeshBuilder::Add(Vector3 p, Vector3 n, Vector2 uv) {
  m_.vertices.push_back({p, n, uv});
  return static_cast<uint32_t>(m_.vertices.size() - 1);
}

// The corners must already have been added. With a at the origin, b at +x and c at +z, the cross
// product points to -y; for a facing of +y the dot product is -1, so b and c change places.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 facing) {
  Vector3 pa = m_.vertices[a].position, pb = m_.vertices[b].position, pc = m_.vertices[c].position;
  Vector3 n = Vector3::Cross(pb - pa, pc - pa);
  if (Vector3::Dot(n, facing) < 0) std::swap(b, c);
  m_.indices.insert(m_.indices.end(), {a, b, c});
}

// Adds four new vertices and splits the quad along a-c. Nothing is shared with neighbouring quads,
// which keeps the edges between them sharp.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  uint32_t ia = Add(a, n, {0, 0}), ib = Add(b, n, {1, 0}), ic = Add(c, n, {1, 1}), id = Add(d, n, {0, 1});
  Triangle(ia, ib, ic, n);
  Triangle(ia, ic, id, n);
}

namespace {

// UV for vertex-list meshes: the position projected on the plane the normal faces most.
Vector2 PlanarUv(Vector3 p, Vector3 n) {
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // Ties go to y first, then x. A floor takes its UV from x and z, a wall facing x from z and y,
  // so patterns keep their scale in mesh units whatever the triangle's size.
  if (ay >= ax && ay >= az) return {p.x, p.z};
  if (ax >= az) return {p.z, p.y};
  return {p.x, p.y};
}

std::shared_ptr<Mesh> Named(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  return m;
}

// Rings of a surface of revolution about y: profile points (radius, y, normal) swept
// round; smooth normals.
struct ProfilePoint {
  float r, y;
  Vector2 n;  // (radial, y) normal
  float v;    // texture v
};
// Each ring has segments + 1 vertices: the last repeats the place of the first but has u = 1
// instead of 0, so the texture does not run backwards across the seam. The ends of the profile
// stay open unless their radius is zero. Segments must be above 0.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& prof, int segments) {
  MeshBuilder b(m);
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (size_t i = 0; i < prof.size(); ++i)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float c = std::cos(a), sn = std::sin(a);
      Vector3 p{prof[i].r * c, prof[i].y, prof[i].r * sn};
      Vector3 n = Vector3{prof[i].n.x * c, prof[i].n.y, prof[i].n.x * sn}.normalized();
      b.Add(p, n, {static_cast<float>(s) / segments, prof[i].v});
    }
  uint32_t row = segments + 1;
  for (size_t i = 0; i + 1 < prof.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      // The patch has a and bb on this ring, c and d on the next. With 24 segments a row is 25
      // long, so ring 1 starts at a = 25, bb = 26, c = 50, d = 51.
      uint32_t a = base + i * row + s, bb = a + 1, c = a + row, d = c + 1;
      // Outward direction of this patch: the average normal of its corners.
      auto face = [&](uint32_t x, uint32_t y, uint32_t z) {
        // The sum will do without dividing, since Triangle looks only at the sign of a dot product
        // with it.
        Vector3 f = m.vertices[x].normal + m.vertices[y].normal + m.vertices[z].normal;
        // At the tip of a cone c and d coincide, so a-d-c is dropped and a-bb-d alone fills the
        // patch.
        if (m.vertices[x].position == m.vertices[y].position || m.vertices[y].position == m.vertices[z].position ||
            m.vertices[x].position == m.vertices[z].position)
          return;  // collapsed at a pole
        b.Triangle(x, y, z, f);
      };
      face(a, bb, d);
      face(a, d, c);
    }
}

// Uses vertices of its own instead of the side's rim, so the cap gets a flat normal and a hard
// edge. The same loop serves both directions because Triangle fixes the winding. The UVs place the
// disc in the unit square around (0.5, 0.5).
void Cap(Mesh& m, float y, float r, bool up, int segments) {
  MeshBuilder b(m);
  Vector3 n{0, up ? 1.0f : -1.0f, 0};
  uint32_t centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = 0;
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    uint32_t i = b.Add({r * std::cos(a), y, r * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    if (s == 0) first = i;
  }
  for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + s + 1, n);
}

}  // namespace

std::shared_ptr<Mesh> Mesh::FromTriangles(const std::vector<Vector3>& pos, const std::vector<int>& tris, bool flat) {
  auto m = std::make_shared<Mesh>();
  // Drops an incomplete triangle at the end: 7 indices are read as 6.
  size_t n = tris.size() / 3 * 3;
  auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < pos.size(); };
  if (flat) {
    for (size_t t = 0; t < n; t += 3) {
      // A triangle with an index out of range is left out and the rest are kept, so the mesh can
      // have fewer triangles than the list.
      if (!valid(tris[t]) || !valid(tris[t + 1]) || !valid(tris[t + 2])) continue;
      Vector3 a = pos[tris[t]], b = pos[tris[t + 1]], c = pos[tris[t + 2]];
      Vector3 nn = Vector3::Cross(b - a, c - a).normalized();
      uint32_t base = static_cast<uint32_t>(m->vertices.size());
      for (Vector3 p : {a, b, c}) m->vertices.push_back({p, nn, PlanarUv(p, nn)});
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    }
  } else {
    // Keeps all positions in their order, so the input indices can be used unchanged.
    m->vertices.resize(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) m->vertices[i].position = pos[i];
    for (size_t t = 0; t < n; t += 3) {
      if (!valid(tris[t]) || !valid(tris[t + 1]) || !valid(tris[t + 2])) continue;
      uint32_t ia = tris[t], ib = tris[t + 1], ic = tris[t + 2];
      // Not normalized on purpose of the sum below: its length is twice the triangle's area, so
      // larger triangles pull a shared normal further their way.
      Vector3 fn = Vector3::Cross(pos[ib] - pos[ia], pos[ic] - pos[ia]);
      for (uint32_t i : {ia, ib, ic}) m->vertices[i].normal += fn;
      m->indices.insert(m->indices.end(), {ia, ib, ic});
    }
    // Has to wait until all triangles have added their share; the UV in turn needs the finished
    // normal.
    for (Vertex& v : m->vertices) {
      v.normal = v.normal.normalized();
      v.uv = PlanarUv(v.position, v.normal);
    }
  }
  m->RecalculateBounds();
  return m;
}

// Six separate quads make 24 vertices and 12 triangles, so each corner has three vertices with
// different normals.
std::shared_ptr<Mesh> Mesh::Box() {
  auto m = Named("Box");
  MeshBuilder b(*m);
  const float h = 0.5f;
  // +x, -x, +y, -y, +z, -z faces; corners listed around each face.
  b.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  b.Quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  b.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  b.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  b.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  b.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane() {
  auto m = Named("Plane");
  MeshBuilder b(*m);
  b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = Named("Quad");
  MeshBuilder b(*m);
  b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int seg) {
  auto m = Named("Cylinder");
  Revolve(*m, {{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, seg);
  Cap(*m, 1, 0.5f, true, seg);
  Cap(*m, -1, 0.5f, false, seg);
  m->RecalculateBounds();
  return m;
}

// The profile runs from the bottom pole to the top one, and (c, s) serves as the normal and,
// halved, as the position. With 4 rings phi is -90, -45, 0, 45 and 90 degrees.
std::shared_ptr<Mesh> Mesh::Sphere(int seg, int rings) {
  auto m = Named("Sphere");
  std::vector<ProfilePoint> prof;
  for (int i = 0; i <= rings; ++i) {
    float phi = -kPi / 2 + kPi * i / rings;
    float c = std::cos(phi), s = std::sin(phi);
    prof.push_back({0.5f * c, 0.5f * s, {c, s}, static_cast<float>(i) / rings});
  }
  Revolve(*m, prof, seg);
  m->RecalculateBounds();
  return m;
}

// Here rings counts the bands of one hemisphere. Both loops include the equator, at y = -0.5 and y
// = 0.5, and the band Revolve draws between those two is the straight side. Texture v runs 0 to
// 0.25 below, to 0.75 along the side and to 1 above.
std::shared_ptr<Mesh> Mesh::Capsule(int seg, int rings) {
  auto m = Named("Capsule");
  std::vector<ProfilePoint> prof;
  for (int i = 0; i <= rings; ++i) {  // lower hemisphere
    float phi = -kPi / 2 + (kPi / 2) * i / rings;
    prof.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)},
                    0.25f * i / rings});
  }
  for (int i = 0; i <= rings; ++i) {  // upper hemisphere
    float phi = (kPi / 2) * i / rings;
    prof.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)},
                    0.75f + 0.25f * i / rings});
  }
  Revolve(*m, prof, seg);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::Cone(int seg) {
  auto m = Named("Cone");
  // Side normals lean up by the slope: (height 1, radius 0.5) -> normal (1, 0.5).
  Vector2 n = Vector2{1, 0.5f} / Vector2{1, 0.5f}.magnitude();
  // The tip is a full ring at radius 0, so each segment keeps its own normal there and the shading
  // stays round up to the point.
  Revolve(*m, {{0.5f, -0.5f, n, 0}, {0.0f, 0.5f, n, 1}}, seg);
  Cap(*m, -0.5f, 0.5f, false, seg);
  m->RecalculateBounds();
  return m;
}

namespace {
std::mutex g_meshMutex;
// Created on first call, so it is ready even for code that runs during static initialization.
// Callers hold g_meshMutex.
std::map<std::string, std::shared_ptr<Mesh>>& Registry() {
  static std::map<std::string, std::shared_ptr<Mesh>> r;
  return r;
}
}  // namespace

// Holds the lock while building, so two threads asking for the same name get one mesh. The
// builders must therefore not call Find or Register, which would lock again. Registered entries
// are looked up first and so win over built-ins; unknown names are not stored and can be
// registered later.
std::shared_ptr<Mesh> Mesh::Find(const std::string& name) {
  std::lock_guard lock(g_meshMutex);
  auto& r = Registry();
  if (auto it = r.find(name); it != r.end()) return it->second;
  std::shared_ptr<Mesh> m;
  // Each of the two names gets its own entry and its own mesh.
  if (name == "Box" || name == "Cube") m = Box();
  else if (name == "Plane") m = Plane();
  else if (name == "Quad") m = Quad();
  // Round primitives come with two coarser versions, for small and tiny on screen.
  else if (name == "Cylinder") m = Cylinder(), m->lod = Cylinder(10), m->lod->lod = Cylinder(6);
  else if (name == "Sphere") m = Sphere(), m->lod = Sphere(10, 6), m->lod->lod = Sphere(6, 4);
  else if (name == "Capsule") m = Capsule(), m->lod = Capsule(10, 3), m->lod->lod = Capsule(6, 2);
  else if (name == "Cone") m = Cone(), m->lod = Cone(10), m->lod->lod = Cone(6);
  if (m) r[name] = m;
  return m;
}

// Replaces any earlier entry; the old mesh lives on while others still hold it.
void Mesh::Register(const std::string& name, std::shared_ptr<Mesh> mesh) {
  std::lock_guard lock(g_meshMutex);
  if (mesh) mesh->name = name;
  Registry()[name] = std::move(mesh);
}

// Sorted by name, with a built-in listed only once Find has made it.
std::vector<std::string> Mesh::RegisteredNames() {
  std::lock_guard lock(g_meshMutex);
  std::vector<std::string> out;
  for (auto& [k, v] : Registry()) out.push_back(k);
  return out;
}

}  // namespace bw
