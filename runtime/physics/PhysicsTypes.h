// Plain types of the physics API: contact reports, ray hits, force modes and flags.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/Math.h"

namespace bw {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce/AddTorque change a body: Force (N, over the step) and Acceleration
// (m/s², over the step, mass ignored) act through the next step; Impulse (N·s) and
// VelocityChange (m/s, mass ignored) change the velocity at once.
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// Whether queries see trigger volumes; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Axes a body may not move or turn along (bit flags, combine with |).
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// One point of a contact, seen from the side that receives the report.
struct ContactPoint {
  Vector3 point;       // world position, metres
  Vector3 normal;      // unit, pointing out of the other collider towards this one
  float separation = 0;  // metres; negative while the two overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A collision report. Pointers are valid during the callback only.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body; null for a static collider
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // Velocity of the other side minus this side's at the first contact point, taken
  // before the step resolved the contact (m/s): what the impact felt like.
  Vector3 relativeVelocity;
  // Total impulse the step applied to this side (N·s), along the contact normals.
  Vector3 impulse;
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;  // metres from the ray origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the collider's transform
  GameObject* gameObject() const;
};

}  // namespace bw
