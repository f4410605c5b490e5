// Mesh renderer fields, mesh resolution and the list of renderers to draw.
#include "runtime/render/MeshRenderer.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/render/ProceduralMesh.h"

namespace bw {

BW_REGISTER_COMPONENT(MeshRenderer);

namespace {
std::vector<MeshRenderer*>& EnabledList() {
  static std::vector<MeshRenderer*> list;
  return list;
}
}  // namespace

void MeshRenderer::Fields(FieldVisitor& v) {
  v.Field("mesh", mesh);
  v.Field("material", material);
  v.Field("castShadows", castShadows);
  v.Field("receiveShadows", receiveShadows);
}

void MeshRenderer::OnEnable() {
  auto& list = EnabledList();
  if (index_ != SIZE_MAX) return;
  index_ = list.size();
  list.push_back(this);
}

void MeshRenderer::OnDisable() {
  auto& list = EnabledList();
  if (index_ == SIZE_MAX) return;
  // Swap-remove: draw order does not matter, batching sorts anyway.
  list[index_] = list.back();
  list[index_]->index_ = index_;
  list.pop_back();
  index_ = SIZE_MAX;
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return EnabledList(); }

Mesh* MeshRenderer::sharedMesh() {
  if (custom_) return custom_.get();
  if (mesh.empty()) {
    auto* p = GetComponent<ProceduralMesh>();
    return p ? p->mesh() : nullptr;
  }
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
