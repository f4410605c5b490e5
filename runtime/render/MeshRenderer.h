// Draws a mesh with a material at its object's transform.
//
// Scene data: {"type": "MeshRenderer", "mesh": "Box", "material": "Materials/Brick",
//              "castShadows": true, "receiveShadows": true}
// `mesh` names a built-in primitive (see Mesh.h) or a registered mesh; leave it empty
// to draw the ProceduralMesh on the same object. Objects sharing a mesh and a material
// are drawn together in one instanced call, so repeat meshes freely.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/render/Material.h"
#include "runtime/render/Mesh.h"

namespace bw {

class MeshRenderer : public Component {
  BW_COMPONENT(MeshRenderer)
 public:
  std::string mesh = "Box";
  Ref<Material> material;
  bool castShadows = true;
  bool receiveShadows = true;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override { OnDisable(); }
  size_t listIndex_ = SIZE_MAX;  // place in the enabled list

  // A mesh made in code; overrides `mesh` until set back to null.
  void SetMesh(std::shared_ptr<Mesh> m) { custom_ = std::move(m); }
  // What is drawn: the code mesh, the named mesh, or the ProceduralMesh beside it.
  Mesh* sharedMesh();
  // The material drawn (the default grey when none is set or it was destroyed).
  Material* sharedMaterial() const;

  // Every enabled renderer on an active object.
  static const std::vector<MeshRenderer*>& Enabled();

 private:
  std::shared_ptr<Mesh> custom_;
  std::shared_ptr<Mesh> named_;
  std::string namedFor_;
  bool warned_ = false;
};

}  // namespace bw
