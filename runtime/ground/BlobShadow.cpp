// BlobShadow: the disc's mesh and material, and its placement on the ground.
#include "runtime/ground/BlobShadow.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/Physics.h"
#include "runtime/render/MeshRenderer.h"

namespace bw {

// Keeps a dark disc under an object by making it once in Awake and placing it again in every
// LateUpdate. Place works in one of two ways: it pins the disc in the parent's local space, or it
// casts a ray down and gives the disc a world pose at the hit. The material built in Awake is
// created under the disc's transform, and Place later uses that parentage to tell it from one
// named in scene data.
BW_REGISTER_COMPONENT(BlobShadow);

namespace {
// Lifted off the surface so it never fights the ground for depth (metres).
constexpr float kLift = 0.03f;
// The built-in plane is 10 m across.
constexpr float kPlaneSize = 10;
}  // namespace

void BlobShadow::Fields(FieldVisitor& v) {
  v.Field("size", size);
  v.Field("opacity", opacity);
  v.Field("projectToGround", projectToGround);
  v.Field("maxDistance", maxDistance);
  v.Field("groundLayers", groundLayers);
  v.Field("material", material);
}

void BlobShadow::Awake() {
  GameObject* go = GameObject::Create("BlobShadowDisc", transform());
  go->layer = NameToLayer("Ignore Raycast");
  disc_ = go;
  if (!material) {
    Material* m = Material::Create("BlobShadowMaterial", {0, 0, 0, 1}, go->transform());
    m->shader = Material::Shader::Unlit;
    m->texture = "SoftDisc";
    m->SetSeeThrough(opacity);
    material = m;
  }
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = "Plane";
  r->material = material.get();
  r->castShadows = false;
  r->receiveShadows = false;
  renderer_ = r;
  Place();
}

void BlobShadow::OnEnable() {
  if (disc_) disc_->SetActive(true);
}

void BlobShadow::OnDisable() {
  if (disc_) disc_->SetActive(false);
}

void BlobShadow::LateUpdate() { Place(); }

void BlobShadow::Place() {
  if (!disc_) return;
  Transform* t = disc_->transform();
  Vector3 scale{size.x / kPlaneSize, 1, size.y / kPlaneSize};
  if (!projectToGround) {
    t->SetLocalPosition({0, kLift, 0});
    t->SetLocalRotation(Quaternion::identity());
    t->SetLocalScale(scale);
    return;
  }
  RaycastHit hit;
  Vector3 from = transform()->position();
  bool found = Physics::Raycast(from, Vector3{0, -1, 0}, &hit, maxDistance, groundLayers);
  // A miss switches off only the renderer, so the disc object stays active and the next hit can
  // show it again.
  if (renderer_) renderer_->SetEnabled(found);
  if (!found) return;
  // Tilt to the ground, keep the object's heading.
  Vector3 fwd = transform()->forward();
  // Removing the part of the heading along the normal leaves a direction lying in the slope. An
  // object looking straight down has almost nothing left, so the next line takes a direction from
  // its right axis instead.
  Vector3 along = fwd - hit.normal * Vector3::Dot(fwd, hit.normal);
  if (along.sqrMagnitude() < 1e-6f) along = Vector3::Cross(transform()->right(), hit.normal);
  t->SetPosition(hit.point + hit.normal * kLift);
  t->SetRotation(Quaternion::LookRotation(along.normalized(), hit.normal));
  Vector3 parentScale = transform()->lossyScale();
  // The parent's scale multiplies the disc's, so it is divided out to keep the size in metres: 2.6
  // m gives 0.26, and under a parent scaled by 2 it becomes 0.13. The floor avoids dividing by
  // zero.
  t->SetLocalScale({scale.x / std::max(parentScale.x, 1e-4f), 1 / std::max(parentScale.y, 1e-4f),
                    scale.z / std::max(parentScale.z, 1e-4f)});
  // Fades as the object rises off the ground.
  float fade = 1 - std::clamp(hit.distance / std::max(maxDistance, 1e-3f), 0.0f, 1.0f);
  // Only a material parented to the disc is faded, as one from scene data may be shared with other
  // objects. With opacity 0.55 and maxDistance 4, a drop of 1 m gives 0.75 * 0.55, about 0.41.
  if (material && material->gameObject() && material->gameObject()->transform()->parent() == t)
    material->color.a = opacity * fade;
}

}  // namespace bw
