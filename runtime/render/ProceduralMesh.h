// A mesh given as vertex and triangle lists in scene data (ramps, roofs, signs ...).
//
// Scene data: {"type": "ProceduralMesh", "vertices": [[0,0,0], [0,1,0], [1,0,0]],
//              "triangles": [0, 1, 2], "flat": true, "meshName": "Ramp"}
// Triangles wind clockwise seen from their front. `parts` (optional) splits the
// triangles, in order, into groups of so many that are culled and ordered on their own
// when drawn (see Mesh::parts). With `meshName` the mesh is also
// registered under that name, so other renderers can draw it by name (and share one
// instanced draw call with it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/render/Mesh.h"

namespace bw {

class ProceduralMesh : public Component {
  BW_COMPONENT(ProceduralMesh)
 public:
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  bool flat = true;
  std::string meshName;
  std::vector<int> parts;  // triangles in each part

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // The mesh of the current lists, rebuilt when they changed since the last call.
  Mesh* mesh();
  void Rebuild();

 private:
  bool ListsChanged() const;
  std::shared_ptr<Mesh> built_;
  // The lists the mesh was built from: compared whole each frame (memcmp), which is
  // far cheaper than hashing a merged city's lists byte by byte.
  std::vector<Vector3> builtVertices_;
  std::vector<int> builtTriangles_, builtParts_;
  bool builtFlat_ = true;
};

}  // namespace bw
