// Builds a mesh from the vertex lists of scene data.
#include "runtime/render/ProceduralMesh.h"

#include <cstring>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"

namespace bw {

BW_REGISTER_COMPONENT(ProceduralMesh);

// These strings are the keys used in scene data, so renaming one breaks existing scenes.
void ProceduralMesh::Fields(FieldVisitor& v) {
  v.Field("vertices", vertices);
  v.Field("triangles", triangles);
  v.Field("flat", flat);
  v.Field("meshName", meshName);
  v.Field("parts", parts);
}

// Built at once so other renderers find it by name from the first frame.
void ProceduralMesh::Awake() { Rebuild(); }

namespace {

// Compares raw bytes, so it suits only element types without padding. Zero and negative zero count
// as different, which merely costs a rebuild.
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// `meshName` is not compared: a new name alone takes effect at the next Rebuild.
bool ProceduralMesh::ListsChanged() const {
  return flat != builtFlat_ || !Same(vertices, builtVertices_) || !Same(triangles, builtTriangles_) ||
         !Same(parts, builtParts_);
}

// Also builds on first use, so it works before Awake. The pointer stays owned by `built_`, which a
// later rebuild replaces, so fetch it again rather than keeping it.
Mesh* ProceduralMesh::mesh() {
  if (!built_ || ListsChanged()) Rebuild();
  return built_.get();
}

void ProceduralMesh::Rebuild() {
  // The copies are taken before the checks, so faulty lists are reported once per change and not
  // on every call of mesh().
  builtVertices_ = vertices;
  builtTriangles_ = triangles;
  builtParts_ = parts;
  builtFlat_ = flat;
  if (triangles.size() % 3 != 0)
    ReportError("ProceduralMesh on " + gameObject()->path() + ": triangle list is not a multiple of 3");
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      ReportError("ProceduralMesh on " + gameObject()->path() + ": triangle index " + std::to_string(i) +
                  " is outside the " + std::to_string(vertices.size()) + " vertices");
      break;
    }
  built_ = Mesh::FromTriangles(vertices, triangles, flat);
  if (!parts.empty() && !built_->SetParts(parts))
    ReportError("ProceduralMesh on " + gameObject()->path() + ": parts do not add up to its " +
                std::to_string(built_->triangleCount()) + " triangles; drawn whole");
  built_->name = meshName.empty() ? gameObject()->path() : meshName;
  // Registered last, when parts and name are already set.
  if (!meshName.empty()) Mesh::Register(meshName, built_);
}

}  // namespace bw
