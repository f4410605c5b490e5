// Render texture fields.
#include "runtime/render/RenderTexture.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"

namespace bw {

// Makes render textures available to scene data with their size, and finds one by object path,
// giving null when the object or its component is absent.
BW_REGISTER_COMPONENT(RenderTexture);

void RenderTexture::Fields(FieldVisitor& v) {
  v.Field("width", width);
  v.Field("height", height);
}

RenderTexture* RenderTexture::Find(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  return go ? go->GetComponent<RenderTexture>() : nullptr;
}

}  // namespace bw
