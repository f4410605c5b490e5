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
}

void ProceduralMesh::Awake() { Rebuild(); }

Mesh* ProceduralMesh::mesh() {
  if (!built_) Rebuild();
  return built_.get();
}

void ProceduralMesh::Rebuild() {
  if (triangles.size() % 3 != 0)
    ReportError("ProceduralMesh on " + gameObject()->path() + ": triangle list is not a multiple of 3");
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
      ReportError("ProceduralMesh on " + gameObject()->path() + ": triangle index " + std::to_string(i) +
                  " is outside the " + std::to_string(vertices.size()) + " vertices");
      break;
    }
  built_ = Mesh::FromTriangles(vertices, triangles, flat);
  built_->name = meshName.empty() ? gameObject()->path() : meshName;
  if (!meshName.empty()) Mesh::Register(meshName, built_);
}

}  // namespace bw
