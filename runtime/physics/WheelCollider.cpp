// WheelCollider: fields and the wheel state read back from the ray-cast vehicle.
#include "runtime/physics/WheelCollider.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {

// Reads a wheel's contact, suspension and speed from the Bullet ray-cast vehicle of its owner, and
// keeps a rolling angle of its own. The readers look the wheel up through InfoOf; without a match
// they answer zero, false or the transform's pose. After a step PoseAfterStep finds the hub and
// UpdateSpin turns its travel into spin, which GetWorldPose then uses as it stands.
BW_REGISTER_COMPONENT(WheelCollider);

void WheelCollider::Fields(FieldVisitor& v) {
  v.Field("radius", radius);
  v.Field("suspensionDistance", suspensionDistance);
  v.Field("suspensionSpring", suspensionSpring);
  v.Field("center", center);
  v.Field("frictionSlip", frictionSlip);
  v.Field("rollInfluence", rollInfluence);
  v.Field("maxSuspensionForce", maxSuspensionForce);
  v.Field("wheelModel", wheelModel);
}

void WheelCollider::OnEnable() { PhysicsWorld::Get().AddWheel(this); }
void WheelCollider::OnDisable() { PhysicsWorld::Get().RemoveWheel(this); }

Rigidbody* WheelCollider::attachedRigidbody() const { return owner_; }

namespace {
// bulletBody() comes before vehicle() because it may trigger a build. The index must be in range
// and its slot must still hold this very wheel, or another wheel's state would be returned.
const btWheelInfo* InfoOf(const WheelCollider* w, Rigidbody* owner, int index) {
  if (!owner || index < 0 || !owner->bulletBody()) return nullptr;
  VehicleState* v = owner->vehicle();
  if (!v || !v->vehicle || index >= v->vehicle->getNumWheels() || v->wheels[size_t(index)] != w) return nullptr;
  return &v->vehicle->getWheelInfo(index);
}
}  // namespace

bool WheelCollider::isGrounded() const {
  const btWheelInfo* i = InfoOf(this, owner_, index_);
  return i && i->m_raycastInfo.m_isInContact;
}

float WheelCollider::rpm() const {
  const btWheelInfo* i = InfoOf(this, owner_, index_);
  if (!i) return 0;
  // m_deltaRotation is the turn in one step, in radians: 0.2 in 0.02 s is 10 rad/s, about 95.5
  // rpm.
  return i->m_deltaRotation / Time::fixedDeltaTime() / (2 * kPi) * 60.0f;
}

float WheelCollider::suspensionCompression() const {
  const btWheelInfo* i = InfoOf(this, owner_, index_);
  if (!i || suspensionDistance <= 0) return 0;
  // With 0.3 m of travel, a length of 0.075 gives 0.75; the clamp covers lengths outside the
  // travel.
  return std::clamp(1.0f - i->m_raycastInfo.m_suspensionLength / suspensionDistance, 0.0f, 1.0f);
}

bool WheelCollider::GetGroundHit(WheelHit* hit) const {
  const btWheelInfo* i = InfoOf(this, owner_, index_);
  if (!i || !i->m_raycastInfo.m_isInContact) return false;
  if (hit) {
    hit->point = FromBt(i->m_raycastInfo.m_contactPointWS);
    hit->normal = FromBt(i->m_raycastInfo.m_contactNormalWS);
    hit->force = i->m_wheelsSuspensionForce;
    // Which collider: a short ray just above the contact, along the suspension.
    Vector3 dir = FromBt(i->m_raycastInfo.m_wheelDirectionWS);
    RaycastHit rh;
    hit->collider = nullptr;
    // Starts 5 cm before the contact and ends 5 cm past it, so the surface lies inside the ray. On
    // a miss the collider stays null, but the contact is still reported.
    if (Physics::Raycast(hit->point - dir * 0.05f, dir, 0.1f, Physics::AllLayers, &rh, QueryTriggerInteraction::Ignore))
      hit->collider = rh.collider;
  }
  return true;
}

void WheelCollider::UpdateSpin(Vector3 hub, Vector3 forward) {
  // A jump of more than a few metres in a step is a placement, not rolling.
  constexpr float kMaxRollPerStep = 3.0f;
  if (hubKnown_) {
    Vector3 d = hub - lastHub_;
    // Only travel along the wheel's heading counts, so a sideways slide adds nothing: 0.25 m at
    // radius 0.5 adds 0.5 rad. The radius floor avoids a division by zero, and fmod keeps the
    // angle small enough to stay precise.
    if (d.magnitude() < kMaxRollPerStep) spin_ = std::fmod(spin_ + Vector3::Dot(d, forward) / std::max(radius, 0.05f), 2 * kPi);
  }
  // Stored after a placement too, so the next step measures from the new spot.
  lastHub_ = hub;
  hubKnown_ = true;
}

void WheelCollider::PoseAfterStep(Quaternion bodyRot, Vector3* pos, Quaternion* rot) {
  const btWheelInfo* wi = InfoOf(this, owner_, index_);
  if (!wi || !owner_->vehicle()) {
    // Unlike GetWorldPose, this needs a non-null pos, since the spin is worked out from it.
    GetWorldPose(pos, nullptr);
    UpdateSpin(*pos, bodyRot * Quaternion::AngleAxis(steerAngle, Vector3::up()) * Vector3::forward());
    if (rot) GetWorldPose(nullptr, rot);
    return;
  }
  const btTransform& body = owner_->bulletBody()->getWorldTransform();
  btVector3 top = body * wi->m_chassisConnectionPointCS;
  btVector3 down = body.getBasis() * wi->m_wheelDirectionCS;
  *pos = FromBt(top + down * wi->m_raycastInfo.m_suspensionLength);
  UpdateSpin(*pos, bodyRot * Quaternion::AngleAxis(steerAngle, Vector3::up()) * Vector3::forward());
  // Read after UpdateSpin, so it includes this step's roll. The rightmost turn applies first: spin
  // about the axle, then steer, then the body.
  if (rot)
    *rot = bodyRot * Quaternion::AngleAxis(wi->m_steering * kRad2Deg, Vector3::up()) *
           Quaternion::AngleAxis(spin_ * kRad2Deg, Vector3::right());
}

void WheelCollider::GetWorldPose(Vector3* pos, Quaternion* rot) const {
  VehicleState* v = owner_ && index_ >= 0 ? owner_->vehicle() : nullptr;
  if (!InfoOf(this, owner_, index_) || !v) {
    if (pos) *pos = transform()->TransformPoint(center);
    if (rot) *rot = transform()->rotation();
    return;
  }
  const btWheelInfo& wi = v->vehicle->getWheelInfo(index_);
  // From the body's pose now (Bullet's own pose update would clear the contact flags).
  const btTransform& body = owner_->bulletBody()->getWorldTransform();
  if (pos) {
    btVector3 top = body * wi.m_chassisConnectionPointCS;
    btVector3 down = body.getBasis() * wi.m_wheelDirectionCS;
    *pos = FromBt(top + down * wi.m_raycastInfo.m_suspensionLength);
  }
  if (rot) {
    *rot = FromBt(body.getRotation()) * Quaternion::AngleAxis(wi.m_steering * kRad2Deg, Vector3::up()) *
           Quaternion::AngleAxis(spin_ * kRad2Deg, Vector3::right());
  }
}

}  // namespace bw
