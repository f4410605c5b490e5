// Collider base: registration with the physics world and the shared fields.
#include "runtime/physics/Collider.h"

#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {

// Ties a collider's life to PhysicsWorld: it takes an id on construction, is added on enable and
// removed on disable, destroy or destruction, with registered_ checked before the last two
// removals and before a refresh.
Collider::Collider() : id_(PhysicsWorld::Get().NextColliderId()) {}

Collider::~Collider() {
  if (registered_) PhysicsWorld::Get().RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const { return owner_; }

void Collider::Fields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger);
  v.Field("center", center);
  v.Field("friction", friction);
  v.Field("bounciness", bounciness);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(this); }
void Collider::OnDestroy() {
  if (registered_) PhysicsWorld::Get().RemoveCollider(this);
}

// Does nothing for an unregistered collider, so fields can be changed before it is enabled.
void Collider::Refresh() {
  if (registered_) PhysicsWorld::Get().RefreshCollider(this);
}

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

}  // namespace bw
