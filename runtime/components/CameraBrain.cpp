// Virtual camera selection and blending.
#include "runtime/components/CameraBrain.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"

namespace bw {
// Picks the enabled virtual camera of highest priority each LateUpdate and eases this object's
// pose and field of view toward it. A change of choice restarts blend_, which then climbs to 1
// over blendTime.
BW_REGISTER_COMPONENT(VirtualCamera);
BW_REGISTER_COMPONENT(CameraBrain);

Vector3 VirtualCamera::Position() const {
  if (Transform* f = follow.get()) return f->TransformPoint(followOffset);
  return transform()->position();
}

Quaternion VirtualCamera::Rotation() const {
  if (Transform* t = lookAt.get()) {
    Vector3 d = t->position() - Position();
    // Within a millimetre of the target there is no usable direction, so the camera's own rotation
    // serves.
    if (d.sqrMagnitude() > 1e-6f) return Quaternion::LookRotation(d);
  }
  return transform()->rotation();
}

void VirtualCamera::Fields(FieldVisitor& v) {
  v.Field("priority", priority);
  v.Field("lookAt", lookAt);
  v.Field("follow", follow);
  v.Field("followOffset", followOffset);
  v.Field("fieldOfView", fieldOfView);
}

void CameraBrain::Fields(FieldVisitor& v) { v.Field("blendTime", blendTime); }

void CameraBrain::OnEnable() {
  // Forgetting the live camera makes the next LateUpdate treat its pick as new and blend from
  // wherever the object stands.
  live_ = nullptr;
  blend_ = 1;
}

void CameraBrain::ResetLocalPose() {
  transform()->SetLocalPosition(Vector3::zero());
  transform()->SetLocalRotation(Quaternion::identity());
}

void CameraBrain::LateUpdate() {
  VirtualCamera* best = nullptr;
  // The engine's cached list, filtered as FindObjectsOfType would, without a vector a frame.
  for (const auto& e : Engine::Get().ComponentsOfType<VirtualCamera>()) {
    if (e.component->destroyPending() || !e.component->gameObject()->activeInHierarchy()) continue;
    auto* v = static_cast<VirtualCamera*>(e.typed);
    // The strict comparison keeps the first listed camera when priorities tie.
    if (v->enabled() && (!best || v->priority > best->priority)) best = v;
  }
  if (!best) {
    live_ = nullptr;
    return;
  }
  if (best != live_.get()) {
    live_ = best;
    blend_ = live_ && blendTime > 0 ? 0 : 1;
  }
  blend_ = blendTime > 0 ? Mathf::MoveTowards(blend_, 1, Time::deltaTime() / blendTime) : 1;
  Transform* t = transform();
  float k = blend_ >= 1 ? 1 : blend_ * blend_ * (3 - 2 * blend_);  // smooth step
  // Each frame covers share k of what remains from the current pose, as no start pose is stored;
  // blend_ 0.1 gives k 0.028.
  t->SetPosition(Vector3::Lerp(t->position(), best->Position(), k));
  t->SetRotation(Quaternion::Slerp(t->rotation(), best->Rotation(), k));
  fov_ = Mathf::Lerp(fov_, best->fieldOfView, k);
}

}  // namespace bw
