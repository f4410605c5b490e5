// Mesh renderer fields, mesh resolution and the list of renderers to draw.
#include "runtime/render/MeshRenderer.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/EnabledList.h"
#include "runtime/render/ProceduralMesh.h"

namespace bw {

// Settles what a renderer draws and keeps the list of enabled ones, using listIndex_ as its place
// there. A mesh set in code comes first, then the ProceduralMesh if the name is empty, then the
// named mesh.
BW_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Fields(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("material", material);
  v.Field("castShadows", castShadows);
  v.Field("receiveShadows", receiveShadows);
}

void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Add(this, listIndex_); }
void MeshRenderer::OnDisable() { EnabledList<MeshRenderer>::Remove(listIndex_, &MeshRenderer::listIndex_); }
const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return EnabledList<MeshRenderer>::Items(); }

Mesh* MeshRenderer::sharedMesh() {
  if (custom_) return custom_.get();
  if (mesh.empty()) {
    auto* p = GetComponent<ProceduralMesh>();
    return p ? p->mesh() : nullptr;
  }
  // Searches again when the name changes or while nothing has been found, so a mesh registered
  // later still appears. The error is reported once per renderer, even if the name changes
  // afterwards.
  if (namedFor_ != mesh || !named_) {
    named_ = Mesh::Find(mesh);
    namedFor_ = mesh;
    if (!named_ && !warned_) {
      ReportError("MeshRenderer on " + gameObject()->path() + ": unknown mesh \"" + mesh + "\"");
      warned_ = true;
    }
  }
  return named_.get();
}

Material* MeshRenderer::sharedMaterial() const {
  Material* m = material.get();
  return m ? m : Material::Default();
}

}  // namespace bw
