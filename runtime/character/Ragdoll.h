// Ragdoll: a figure gone limp. Spawn copies a RagdollTemplate's object (with whatever
// it shows) at a place, optionally takes the pose of a live figure's bones of the same
// names (the walker as it was hit), and turns every part's bone into a rigid body
// joined to its parent part by a Bullet cone-twist or hinge joint. The bodies are
// siblings under the ragdoll's object, so each moves on its own.
#pragma once

#include <memory>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/physics/PhysicsTypes.h"

class btTypedConstraint;
class btRigidBody;

namespace bw {

class RagdollTemplate;
class Rigidbody;
class Transform;

class Ragdoll : public Component {
  BW_COMPONENT(Ragdoll)
 public:
  // The ragdoll of `tpl` at `position`/`rotation` (the template's object's pose), posed
  // like the bones under `pose` when given. A missing template or one whose parts are
  // wrong (no bodies among them) logs an error and makes nothing: null.
  static Ragdoll* Spawn(RagdollTemplate* tpl, Vector3 position, Quaternion rotation, const Transform* pose = nullptr);

  ~Ragdoll() override;

  const std::vector<Ref<Rigidbody>>& bodies() const { return bodies_; }
  // Where the root part's body is (the hips), world metres.
  Vector3 rootPosition() const;
  // The same impulse (N·s) on every body.
  void AddImpulse(Vector3 impulse);
  // True when every body moves slower than `speed` m/s.
  bool Settled(float speed = 0.1f) const;
  // Joints in the physics world now.
  int jointCount() const;

  void FixedUpdate() override;
  void OnDisable() override;

 private:
  struct Joint {
    int part = 0, parent = 0;
    bool hinge = false;
    Vector3 limits;  // degrees
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody *a = nullptr, *b = nullptr;  // the bodies it was made for
  };
  // Builds the joints that are missing or whose bodies were rebuilt.
  void EnsureJoints();
  void Drop(Joint& j);
  bool InWorld(const btTypedConstraint* c) const;

  std::vector<Ref<Rigidbody>> bodies_;   // by part
  std::vector<Vector3> twistAxes_;       // per part, bone frame: towards its body's centre
  std::vector<Joint> joints_;
};

}  // namespace bw
