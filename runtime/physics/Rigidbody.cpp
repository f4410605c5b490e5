// Rigidbody: fields, forces and velocities over the Bullet body the world builds.
#include "runtime/physics/Rigidbody.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsWorld.h"

namespace bw {

// Passes forces, velocities and settings to a Bullet body that the physics world builds. Calls
// that touch that body go through BuildIfNeeded first; with no body to be had they return zero or
// the transform's position, or do nothing. The public fields are plain values: ApplySettings
// compares them with the values last applied and hands Bullet only what differs. The setters for
// velocity, force and torque skip kinematic bodies, which follow their transform, and wake the
// body they change.
BW_REGISTER_COMPONENT(Rigidbody);

namespace {
// A NaN let into Bullet would stay in the body's velocity and spread through contacts, so callers
// must return on false.
bool CheckFinite(Vector3 v, const char* what) {
  if (IsFinite(v)) return true;
  Debug::LogWarning(std::string("Rigidbody.") + what + ": ignored a non-finite value");
  return false;
}
}  // namespace

Rigidbody::Rigidbody() : proxy_(std::make_unique<PhysicsProxy>()) {
  proxy_->kind = PhysicsProxy::Kind::Body;
  proxy_->body = this;
}

Rigidbody::~Rigidbody() {
  // Must run before the members go: Bullet's world holds a raw pointer to body_, which is freed
  // right after this.
  if (registered_ || inWorld_) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::Fields(FieldVisitor& v) {
  v.Field("mass", mass);
  v.Field("drag", drag);
  v.Field("angularDrag", angularDrag);
  v.Field("useGravity", useGravity);
  v.Field("isKinematic", isKinematic);
  v.Field("constraints", constraints);
  v.Field("automaticCenterOfMass", automaticCenterOfMass);
  v.Field("centerOfMass", centerOfMass);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }
void Rigidbody::OnDestroy() {
  if (registered_) PhysicsWorld::Get().RemoveBody(this);
}

// Callers may use body_ only after true. Although const, so that getters can call it, this can
// make the world sync; the sync may still leave no body, hence the test afterwards.
bool Rigidbody::BuildIfNeeded() const {
  if (!registered_) return false;
  if (shapeDirty_ || !inWorld_) PhysicsWorld::Get().SyncTopology();
  return body_ && inWorld_;
}

btRigidBody* Rigidbody::bulletBody() const { return BuildIfNeeded() ? body_.get() : nullptr; }

void Rigidbody::RebuildColliders() {
  shapeDirty_ = true;
  PhysicsWorld::Get().MarkDirty();
}

void Rigidbody::ApplySettings() {
  if (!body_) return;
  PhysicsWorld& w = PhysicsWorld::Get();
  btDiscreteDynamicsWorld* world = w.dynamics();
  // The floor keeps a dynamic body off mass 0, which Bullet takes as static: -5 becomes 0.0001,
  // and NaN becomes 1.
  float m = std::isfinite(mass) ? std::max(mass, 1e-4f) : 1.0f;
  bool kin = isKinematic;
  if (kin != appliedKinematic_ || m != appliedMass_) {
    // Bullet chooses the default collision group from the static and kinematic flags when a body
    // is added, so a body that switches must leave the world and come back. A new mass alone needs
    // no re-adding.
    bool reAdd = inWorld_ && kin != appliedKinematic_;
    if (reAdd) world->removeRigidBody(body_.get());
    if (kin) {
      body_->setMassProps(0, btVector3(0, 0, 0));
      // Mass 0 marks a body static in Bullet; a kinematic one must stay non-static so
      // the world derives its velocity from its motion and it pushes dynamic bodies.
      body_->setCollisionFlags((body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
      body_->setLinearVelocity(btVector3(0, 0, 0));
      body_->setAngularVelocity(btVector3(0, 0, 0));
      body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      // With no colliders there is no shape to measure, so 10 kg gets an inertia of 1 on each
      // axis; zero would stop Bullet from turning the body at all.
      if (compound_ && !compoundColliders_.empty()) compound_->calculateLocalInertia(m, inertia);
      else inertia = btVector3(m, m, m) * 0.1f;
      inertia_ = FromBt(inertia);
      body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      body_->setMassProps(m, inertia);
      body_->updateInertiaTensor();
      // Forced, because setActivationState cannot leave the DISABLE_DEACTIVATION that the
      // kinematic branch sets.
      body_->forceActivationState(vehicle_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
      body_->activate(true);
    }
    if (reAdd) world->addRigidBody(body_.get());
    appliedKinematic_ = kin;
    appliedMass_ = m;
    appliedGravity_ = !useGravity;  // gravity is reset by addRigidBody: apply it again
  }
  if (useGravity != appliedGravity_) {
    int flags = body_->getFlags();
    // Without the flag, adding the body to the world would give it the world's gravity again.
    body_->setFlags(useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(useGravity ? ToBt(w.gravity()) : btVector3(0, 0, 0));
    appliedGravity_ = useGravity;
  }
  if (drag != appliedDrag_ || angularDrag != appliedAngularDrag_) {
    // Negative or non-finite drag counts as 0. A drag of 1 gives damping 0.632, so a 0.02 s step
    // keeps 0.368^0.02 = 0.98 of the velocity.
    float d = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
    float a = std::isfinite(angularDrag) ? std::max(angularDrag, 0.0f) : 0.0f;
    // Bullet scales velocity by (1 - damping)^dt each step; this gives e^(-drag·dt).
    body_->setDamping(1.0f - std::exp(-d), 1.0f - std::exp(-a));
    appliedDrag_ = drag;
    appliedAngularDrag_ = angularDrag;
  }
  if (constraints != appliedConstraints_) {
    auto free = [this](int bit) { return (constraints & bit) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                     free(RigidbodyConstraints::FreezePositionZ)));
    body_->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                      free(RigidbodyConstraints::FreezeRotationZ)));
    appliedConstraints_ = constraints;
  }
  // SettingsApplied compares the raw field: a mass of 0 is applied as 0.0001 and would never equal
  // appliedMass_.
  appliedRawMass_ = mass;
}

void Rigidbody::EndRestForRead() const {
  if (proxy_ && proxy_->resting) PhysicsWorld::Get().WakeResting(const_cast<Rigidbody*>(this));
}

Vector3 Rigidbody::velocity() const {
  if (!BuildIfNeeded()) return {};
  EndRestForRead();
  return FromBt(body_->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!CheckFinite(v, "velocity") || !BuildIfNeeded() || isKinematic) return;
  // setLinearVelocity ignores the linear factor, so frozen axes are zeroed here: with Y frozen,
  // (1, 5, 2) becomes (1, 0, 2).
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  if (!BuildIfNeeded()) return {};
  EndRestForRead();
  return FromBt(body_->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!CheckFinite(w, "angularVelocity") || !BuildIfNeeded() || isKinematic) return;
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  body_->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (!BuildIfNeeded()) return transform()->position();
  EndRestForRead();
  return FromBt(body_->getCenterOfMassPosition());
}

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
  if (!BuildIfNeeded()) return {};
  EndRestForRead();
  // Bullet wants the offset from the centre of mass in world axes; a point 3 m off the axis of a 2
  // rad/s spin gains 6 m/s.
  return FromBt(body_->getVelocityInLocalPoint(ToBt(p) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(Vector3 p) {
  if (!CheckFinite(p, "MovePosition")) return;
  transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!IsFinite(q)) {
    Debug::LogWarning("Rigidbody.MoveRotation: ignored a non-finite rotation");
    return;
  }
  transform()->SetRotation(q.Normalized());
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  if (!CheckFinite(f, "AddForce") || !BuildIfNeeded() || isKinematic) return;
  btVector3 v = ToBt(f);
  // Forces add up until the next step, while impulses change the velocity now. The mass-free modes
  // multiply by appliedMass_, the mass Bullet divides by, and not by the field, which may have
  // changed since: at 1000 kg a VelocityChange of 2 is an impulse of 2000.
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(v); break;
    case ForceMode::Acceleration: body_->applyCentralForce(v * appliedMass_); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(v * appliedMass_); break;
  }
  body_->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(transform()->rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  if (!CheckFinite(f, "AddForceAtPosition") || !CheckFinite(p, "AddForceAtPosition") || !BuildIfNeeded() || isKinematic)
    return;
  btVector3 rel = ToBt(p) - body_->getCenterOfMassPosition();
  btVector3 v = ToBt(f);
  // Off-centre pushes also turn the body. The mass-free modes cancel the mass only, so the spin
  // gained still depends on the inertia.
  switch (mode) {
    case ForceMode::Force: body_->applyForce(v, rel); break;
    case ForceMode::Acceleration: body_->applyForce(v * appliedMass_, rel); break;
    case ForceMode::Impulse: body_->applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: body_->applyImpulse(v * appliedMass_, rel); break;
  }
  body_->activate(true);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (!CheckFinite(t, "AddTorque") || !BuildIfNeeded() || isKinematic) return;
  btVector3 v = ToBt(t);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Mass-free modes: turn the angular acceleration into a torque through the inertia.
    const btMatrix3x3& r = body_->getWorldTransform().getBasis();
    // Scaling the columns of r and multiplying by its transpose brings the body-axis inertia into
    // world axes, where t is given. Bullet's inverse inertia then cancels it: inertia 2 and 3
    // rad/s² make a torque of 6.
    btMatrix3x3 inertia = r.scaled(ToBt(inertia_)) * r.transpose();
    v = inertia * v;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) body_->applyTorque(v);
  else body_->applyTorqueImpulse(v);
  body_->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(transform()->rotation() * t, mode); }

void Rigidbody::SetKinematic(bool on) {
  isKinematic = on;
  if (BuildIfNeeded()) ApplySettings();
}

bool Rigidbody::IsSleeping() const {
  return BuildIfNeeded() && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!BuildIfNeeded() || isKinematic || vehicle_) return;
  // Stopped first, or the old velocity would return when the body wakes.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (BuildIfNeeded()) body_->activate(true);
}

}  // namespace bw
