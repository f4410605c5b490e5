// What the world queries (rays, overlaps, shape sweeps) keep of what Bullet finds: the
// trigger setting, the layer mask, an ignored subtree, and the collider behind a
// Bullet object at a compound child index. Internal to the physics module.
#pragma once

#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsInternal.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace bw::query {

inline bool WantTriggers(QueryTriggerInteraction q) {
  if (q == QueryTriggerInteraction::UseGlobal) return PhysicsWorld::Get().queriesHitTriggers;
  return q == QueryTriggerInteraction::Collide;
}

// A collider the query keeps: on a layer of the mask, a trigger only when asked for,
// and not inside `ignore` (the mover's own colliders), when given.
inline bool Accepts(const Collider* c, int mask, bool triggers, const Transform* ignore = nullptr) {
  if (!c) return false;
  if (c->isTrigger && !triggers) return false;
  if (ignore && c->transform()->IsChildOf(ignore)) return false;
  int layer = c->gameObject()->layer;
  return layer >= 0 && layer < 32 && (mask & (1 << layer));
}

// The collider of a Bullet object at a compound child index.
inline Collider* ColliderAt(const btCollisionObject* o, int child) {
  PhysicsProxy* p = ProxyOf(o);
  if (!p) return nullptr;
  if (p->kind != PhysicsProxy::Kind::Body) return p->collider;
  const auto& cols = p->body->colliders();
  if (cols.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(cols.size())) return cols.size() == 1 ? cols[0] : nullptr;
  return cols[size_t(child)];
}

}  // namespace bw::query
