// Bullet-side pieces shared by the physics and vehicle modules: shapes with their data,
// the proxy that ties a Bullet object to its components, conversions.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <memory>
#include <vector>

#include "runtime/core/Math.h"

namespace bw {

class Collider;
class Rigidbody;
class WheelCollider;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }

inline bool IsFinite(float f) { return std::isfinite(f); }
inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
         q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
}

// A Bullet shape with whatever data it points into (triangles, heights).
struct BulletShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::vector<float> heights;
  // Offset of the shape inside the collider's local frame (height fields are centred
  // on their height range by Bullet).
  Vector3 offset;
};

// Tied to every Bullet object through its user pointer.
struct PhysicsProxy {
  enum class Kind { StaticCollider, Body, BodyTrigger };
  Kind kind = Kind::StaticCollider;
  Collider* collider = nullptr;  // StaticCollider and BodyTrigger
  Rigidbody* body = nullptr;     // Body, and the owner of a BodyTrigger
  int pairs = 0;                 // broadphase pairs the object is in now
  // A kinematic body at rest (see KinematicRest.cpp): the poses Bullet would have been
  // given at the last two steps, the step count when they were last followed, the
  // transform's pose version restTo was made from and its parent's when the rest began.
  bool resting = false;
  btTransform restFrom = btTransform::getIdentity(), restTo = btTransform::getIdentity();
  uint64_t restFollowed = 0;
  uint64_t restToVersion = 0, restParentVersion = 0;
};

// Layers of the colliders behind a Bullet object, bit 1 << layer; bit 32 for a layer
// outside 0..31, which pairs with (and is seen by) everything.
uint64_t LayerBits(const Collider* c);
uint64_t LayerBits(const PhysicsProxy* p);

// The broadphase callback that keeps PhysicsProxy::pairs (KinematicRest.cpp).
std::unique_ptr<btOverlappingPairCallback> MakePairCounter();

inline PhysicsProxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

// The ray-cast vehicle of a body with wheel colliders; the world updates it before
// each step (not as a Bullet action).
struct VehicleState {
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelCollider*> wheels;  // by wheel index
};

}  // namespace bw
