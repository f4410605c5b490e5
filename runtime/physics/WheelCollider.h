// WheelCollider: one suspended wheel of the body above it, simulated by casting a ray
// down from the wheel's top (Bullet's ray-cast vehicle).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {

class Collider;
class Rigidbody;
class Transform;

// The suspension spring. `targetPosition` is where along the travel the spring is
// relaxed: 0 at full extension, 1 at full compression. Raising it lowers the body.
struct JointSpring {
  float spring = 35000;       // N/m
  float damper = 4500;        // N·s/m
  float targetPosition = 0.5f;
  void Fields(FieldVisitor& v) {
    v.Field("spring", spring);
    v.Field("damper", damper);
    v.Field("targetPosition", targetPosition);
  }
};

struct WheelHit {
  Vector3 point;
  Vector3 normal;
  float force = 0;  // suspension force, N
  Collider* collider = nullptr;
};

// The wheel's transform position (plus `center`) is the top of its travel: the wheel
// centre at full compression. The suspension extends down the body's up axis.
class WheelCollider : public Component {
  BW_COMPONENT(WheelCollider)
 public:
  float radius = 0.5f;              // m
  float suspensionDistance = 0.3f;  // m of travel
  JointSpring suspensionSpring;
  Vector3 center;
  float frictionSlip = 1.5f;        // tyre grip: friction force / load
  float rollInfluence = 0.3f;       // 0 no body roll from side forces, 1 full
  float maxSuspensionForce = 0;     // N; 0 = three times the wheel's share of the weight
  Ref<Transform> wheelModel;        // posed at the wheel after every step, when set

  // Inputs, applied at each step.
  float motorTorque = 0;  // N·m, positive drives forward
  float brakeTorque = 0;  // N·m, non-negative
  float steerAngle = 0;   // degrees, positive steers right

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  Rigidbody* attachedRigidbody() const;
  bool isGrounded() const;
  // Revolutions per minute, signed (positive rolling forward).
  float rpm() const;
  // 0 at full extension, 1 at full compression.
  float suspensionCompression() const;
  bool GetGroundHit(WheelHit* hit) const;
  // World pose of the wheel (centre and rotation including steer and spin). The spin
  // follows how far the hub actually travelled, so a wheel rolls when its body is
  // moved by hand (kinematic or placed) as well as when it drives.
  void GetWorldPose(Vector3* pos, Quaternion* rot) const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  // Advances the spin from the hub's travel since the last step.
  void UpdateSpin(Vector3 hub, Vector3 forward);
  // After a step: the hub position, the spin advanced to it (`bodyRot` is the body's
  // rotation as Bullet holds it, FromBt(getWorldTransform().getRotation())), then the rotation with that spin when `rot` is wanted. The same as
  // GetWorldPose(&pos), UpdateSpin, GetWorldPose(&rot) in turn.
  void PoseAfterStep(Quaternion bodyRot, Vector3* pos, Quaternion* rot);
  Rigidbody* owner_ = nullptr;
  int index_ = -1;     // wheel index in the owner's vehicle
  float spin_ = 0;     // radians about the axle
  Vector3 lastHub_;
  bool hubKnown_ = false;
};

}  // namespace bw
