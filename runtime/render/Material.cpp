// Material fields and look-ups.
#include "runtime/render/Material.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"

namespace bw {

// Ties a material's fields to their scene data and makes materials that each sit on an object of
// their own, except the shared default. Create and CreateCopy build the object first, then fill in
// the component added to it.
BW_REGISTER_COMPONENT(Material);

// The strings are the keys scene data uses, so renaming one orphans values stored under it.
void Material::Fields(FieldVisitor& v) {
  v.Field("shader", shader);
  v.Field("color", color);
  v.Field("emission", emission);
  v.Field("transparent", transparent);
  v.Field("doubleSided", doubleSided);
  v.Field("glossiness", glossiness);
  v.Field("texture", texture);
  v.Field("tiling", tiling);
  v.Field("offset", offset);
  v.Field("worldUV", worldUV);
  v.Field("topColor", topColor);
  v.Field("horizonColor", horizonColor);
  v.Field("bottomColor", bottomColor);
  v.Field("exponent", exponent);
}

Material* Material::Find(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  // Null covers both a path with no object and an object without a Material.
  return go ? go->GetComponent<Material>() : nullptr;
}

Material* Material::Create(const std::string& name, Color c, Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  Material* m = go->AddComponent<Material>();
  m->color = c;
  return m;
}

Material* Material::CreateCopy(const std::string& name, Transform* parent) const {
  GameObject* go = GameObject::Create(name, parent);
  Material* m = go->AddComponent<Material>();
  // Copied field by field: one added to the class but not here would keep its default in copies.
  m->shader = shader;
  m->color = color;
  m->emission = emission;
  m->transparent = transparent;
  m->doubleSided = doubleSided;
  m->glossiness = glossiness;
  m->texture = texture;
  m->tiling = tiling;
  m->offset = offset;
  m->worldUV = worldUV;
  m->topColor = topColor;
  m->horizonColor = horizonColor;
  m->bottomColor = bottomColor;
  m->exponent = exponent;
  return m;
}

void Material::SetSeeThrough(float alpha) {
  transparent = true;
  // Clamped to 0..1, so 1.5 becomes 1; even then the material stays in the blended pass.
  color.a = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
}

Material* Material::Default() {
  // Outside the object tree, so it survives scene loads and resets; never freed (it is
  // reachable for the whole run).
  static Material* m = new Material();
  return m;
}

}  // namespace bw
