// Builds a mesh from the vertex lists of scene data.
#include "runtime/render/ProceduralMesh.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"

namespace bw {

BW_REGISTER_COMPONENT(ProceduralMesh);

void ProceduralMesh::Fields(FieldVisitor& v) {
  v.Field("vertices", vertices);
  v.Field("triangles", triangles);
  v.Field("flat", flat);
  v.Field("meshName", meshName);
  v.Field("parts", parts);
}

// Built at once so other renderers find it by name from the first frame.
void ProceduralMesh::Awake() { Rebuild(); }

uint64_t ProceduralMesh::ListsHash() const {
  // FNV-1a over the raw lists and the flag; meshes from data are small.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(vertices.data(), vertices.size() * sizeof(Vector3));
  mix(triangles.data(), triangles.size() * sizeof(int));
  mix(&flat, sizeof(flat));
  mix(parts.data(), parts.size() * sizeof(int));
  return h;
}

Mesh* ProceduralMesh::mesh() {
  if (!built_ || ListsHash() != builtHash_) Rebuild();
  return built_.get();
}

void ProceduralMesh::Rebuild() {
  builtHash_ = ListsHash();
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
  if (!meshName.empty()) Mesh::Register(meshName, built_);
}

}  // namespace bw
