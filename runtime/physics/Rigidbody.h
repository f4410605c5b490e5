// Rigidbody: a simulated (or kinematic) body made of the colliders on its object and
// below it.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace bw {

class Collider;
class WheelCollider;
struct BulletShape;
struct PhysicsProxy;
struct VehicleState;

class Rigidbody : public Component {
  BW_COMPONENT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  // Fields: changes take effect at the next step (or at once through the setters).
  float mass = 1;            // kg
  float drag = 0;            // 1/s: velocity falls by e^(-drag·t)
  float angularDrag = 0.05f; // 1/s, the same for spin
  bool useGravity = true;
  bool isKinematic = false;  // moved by its transform only; pushes dynamic bodies
  int constraints = RigidbodyConstraints::None;
  // The centre of mass follows the colliders (volume-weighted) unless this is false;
  // then `centerOfMass` (local, metres) is used.
  bool automaticCenterOfMass = true;
  Vector3 centerOfMass;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // World velocity of the centre of mass, m/s.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // World angular velocity, rad/s.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 worldCenterOfMass() const;

  // Body pose (the transform's position and rotation).
  Vector3 position() const;
  Quaternion rotation() const;
  // Moves the body to a pose: a kinematic body travels there during the next step
  // (pushing what is in the way); a dynamic body is placed there at once and keeps
  // its velocity.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void AddForce(Vector3 f, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localF, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 f, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 t, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vector3 localT, ForceMode mode = ForceMode::Force);

  void SetKinematic(bool on);
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // The colliders making up the body, in compound order (triggers excluded).
  const std::vector<Collider*>& colliders() const { return compoundColliders_; }
  // Rebuilds the body's shape (after moving child colliders relative to the body).
  void RebuildColliders();

  // Bullet handles for the vehicle module; null until the body is built.
  btRigidBody* bulletBody() const;
  VehicleState* vehicle() const { return vehicle_.get(); }

 private:
  friend class PhysicsWorld;
  friend class Collider;
  bool BuildIfNeeded() const;
  // A kinematic body at rest takes its pose and velocity before they are read.
  void EndRestForRead() const;
  void ApplySettings();
  // True when the fields are the ones last applied to Bullet, so that ApplySettings
  // would change nothing (the world asks every body before every step).
  bool SettingsApplied() const {
    return isKinematic == appliedKinematic_ && mass == appliedRawMass_ && useGravity == appliedGravity_ &&
           drag == appliedDrag_ && angularDrag == appliedAngularDrag_ && constraints == appliedConstraints_;
  }
  Vector3 BodyToTransformPos(Vector3 bodyPos, Quaternion rot) const { return bodyPos - rot * comLocal_; }

  bool registered_ = false;
  bool shapeDirty_ = true;
  bool inWorld_ = false;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<std::unique_ptr<BulletShape>> childShapes_;
  std::vector<Collider*> compoundColliders_;
  std::vector<Collider*> triggerColliders_;
  std::vector<WheelCollider*> wheels_;
  std::unique_ptr<VehicleState> vehicle_;
  std::unique_ptr<PhysicsProxy> proxy_;
  Vector3 comLocal_;  // centre of mass from the transform origin, body axes, metres
  // Settings as applied to Bullet, to notice field changes.
  float appliedMass_ = -1, appliedDrag_ = -1, appliedAngularDrag_ = -1;
  float appliedRawMass_ = std::numeric_limits<float>::quiet_NaN();  // `mass` when appliedMass_ was derived
  bool appliedGravity_ = true, appliedKinematic_ = false;
  int appliedConstraints_ = -1;
  Vector3 inertia_;
  // The transform's pose version when the world last placed the body from it or it
  // from the body: any other is a teleport.
  uint64_t placedVersion_ = 0;
  // A kinematic body's pose version when its pose was last pushed to Bullet (0: never).
  uint64_t pushedVersion_ = 0;
  // Velocities before the step, for impact velocities of contact reports.
  Vector3 preVel_, preAngVel_, preCom_;
  // At rest (see KinematicRest.cpp): the world position where it was laid to rest, and
  // the first step at which it may try again after a try that found company.
  Vector3 restOrigin_;
  uint64_t restRetryStep_ = 0;
};

}  // namespace bw
