// Colliders: the shapes bodies collide with and the trigger volumes that report overlaps.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/physics/PhysicsTypes.h"

class btCollisionObject;

namespace bw {

class Rigidbody;
struct BulletShape;
struct PhysicsProxy;

// A collider on an object with a Rigidbody (or below one) moves with that body; without
// one it is static and follows its transform when moved. A trigger collider reports
// enter, stay and exit to both sides and pushes nothing. Reports need a Rigidbody on at
// least one side, kinematic or not, and go to the enabled components of the collider's
// object and of its body's object.
class Collider : public Component {
 public:
  static constexpr const char* kTypeName = "Collider";
  ~Collider() override;

  bool isTrigger = false;
  Vector3 center;          // shape centre in the object's local space
  float friction = 0.6f;   // Coulomb coefficient, combined by multiplication
  float bounciness = 0;    // restitution 0..1

  // The body this collider belongs to, null when static.
  Rigidbody* attachedRigidbody() const;
  // Unique in the process, rising in creation order: the order of contact reports.
  uint64_t physicsId() const { return id_; }

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The shape at this world scale (absolute lossy scale of the transform). Concave shapes
  // (mesh, plane, height field) return concave() true and serve static and kinematic
  // bodies only.
  virtual std::unique_ptr<BulletShape> MakeShape(Vector3 scale) const = 0;
  virtual bool concave() const { return false; }
  // Volume in m³ at scale 1, for the automatic centre of mass.
  virtual float volume() const { return 1.0f; }

  // Re-reads the fields into the physics world (after changing size, radius ...).
  void Refresh();

 protected:
  Collider();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  uint64_t id_;
  bool registered_ = false;            // enabled and known to the world
  Rigidbody* owner_ = nullptr;         // resolved body, null when static
  // Own Bullet object: static colliders and triggers on a body.
  std::unique_ptr<BulletShape> shape_;
  std::unique_ptr<btCollisionObject> object_;
  std::unique_ptr<PhysicsProxy> proxy_;
  bool inWorld_ = false;
  int compoundIndex_ = -1;             // child index in the owner's compound shape
  bool static_ = false;                // static scenery: the pose is read once
  uint64_t placedVersion_ = 0;         // the transform's pose version last written to the object
  Vector3 lastScale_;
  Vector3 offsetPos_;                  // pose relative to the owner's body frame
  Quaternion offsetRot_;
};

}  // namespace bw
