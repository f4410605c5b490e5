// Ray casts and overlap queries over the Bullet world, filtered by layer and triggers.
#include "runtime/physics/Physics.h"

#include <algorithm>
#include <set>

#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/QueryFilter.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {

namespace {

// Longest ray Bullet is asked to trace, metres.
constexpr float kMaxRayLength = 1.0e5f;

using query::Accepts;
using query::ColliderAt;
using query::WantTriggers;

// Gathers what Bullet's ray test reports, in one of two modes. With `all` false it shortens the
// ray at each accepted hit and `hits` holds at most one entry; with `all` true the ray keeps its
// full length and `hits` fills in Bullet's order, unsorted.
struct RayCallback : btCollisionWorld::RayResultCallback {
  int mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  struct Hit {
    Collider* collider;
    float fraction;
    btVector3 normal;
  };
  std::vector<Hit> hits;  // every hit when `all`, else the nearest

  RayCallback(btVector3 f, btVector3 t, int m, bool trig, bool everyHit)
      : mask(m), triggers(trig), all(everyHit), from(f), to(t) {
    // Has Bullet trace convex shapes with its GJK convex cast instead of the default subsimplex
    // one.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysicsProxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    // One body can carry several colliders with different layers and trigger settings, so it
    // passes here if it has any; addSingleResult filters by the collider actually struck.
    if (p->kind == PhysicsProxy::Kind::Body) return !p->body->colliders().empty();
    return Accepts(p->collider, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet puts the child's index in m_triangleIndex; without shape info,
    // -1 goes to ColliderAt.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderAt(r.m_collisionObject, child);
    // Returning the fraction unchanged keeps the ray as long as it was, so a refused collider does
    // not hide one behind it.
    if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      hits.push_back({c, float(r.m_hitFraction), n});
      return m_closestHitFraction;
    }
    // An equal fraction also replaces the held hit, so of two hits at the same distance the one
    // reported last wins.
    if (r.m_hitFraction <= m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hits.assign(1, {c, float(r.m_hitFraction), n});
    }
    return m_closestHitFraction;
  }
};

// `dir` must be unit length and `length` the clamped one the ray was traced with, as PrepareRay
// leaves them: a fraction of 0.25 on a 40 m ray gives a distance of 10 m.
RaycastHit MakeHit(const RayCallback::Hit& h, Vector3 origin, Vector3 dir, float length) {
  RaycastHit out;
  out.distance = h.fraction * length;
  out.point = origin + dir * out.distance;
  out.normal = FromBt(h.normal).normalized();
  out.collider = h.collider;
  out.rigidbody = h.collider->attachedRigidbody();
  out.transform = h.collider->transform();
  return out;
}

// Normalizes `dir` and clamps `maxDistance` in place, so callers must build the end point
// afterwards. NaN needs its own test because it would pass `<= 0`.
bool PrepareRay(Vector3 origin, Vector3& dir, float& maxDistance) {
  if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance) || maxDistance <= 0) return false;
  dir = dir.normalized();
  // A unit vector has a squared length of 1, so this catches a direction that could not be
  // normalized.
  if (dir.sqrMagnitude() < 0.5f) return false;
  // The default distance is infinite, and infinity times a zero direction component would make the
  // end point NaN.
  maxDistance = std::min(maxDistance, kMaxRayLength);
  PhysicsWorld::Get().SyncTopology();
  return true;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                      QueryTriggerInteraction q) {
  if (!PrepareRay(origin, direction, maxDistance)) return false;
  // Must come before the trace: a resting body's pose in Bullet is stale, and waking it puts in
  // its present pose and exact bounds.
  PhysicsWorld::Get().WakeRestingFor(layerMask);
  btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
  RayCallback cb(from, to, layerMask, WantTriggers(q), false);
  PhysicsWorld::Get().dynamics()->rayTest(from, to, cb);
  if (cb.hits.empty()) return false;
  if (hit) *hit = MakeHit(cb.hits[0], origin, direction, maxDistance);
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (!PrepareRay(origin, direction, maxDistance)) return out;
  PhysicsWorld::Get().WakeRestingFor(layerMask);
  btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
  RayCallback cb(from, to, layerMask, WantTriggers(q), true);
  PhysicsWorld::Get().dynamics()->rayTest(from, to, cb);
  // Nearest first; a collider reported twice (planes are) keeps its nearest hit.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) {
    // Equal fractions fall back to physicsId, so the order does not depend on how Bullet walked
    // the world.
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->physicsId() < b.collider->physicsId();
  });
  std::set<const Collider*> seen;
  for (auto& h : cb.hits)
    if (seen.insert(h.collider).second) out.push_back(MakeHit(h, origin, direction, maxDistance));
  return out;
}

namespace {
// Collects colliders in a set, since one collider can yield several contact points. `query`,
// `mask` and `triggers` have no initial values and must be set before the test.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query;
  int mask;
  bool triggers;
  std::set<Collider*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    PhysicsProxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    if (p->kind == PhysicsProxy::Kind::Body) return !p->body->colliders().empty();
    return Accepts(p->collider, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports pairs that are close but apart.
    if (cp.getDistance() > 0) return 0;
    // The probe may be on either side of the pair, so it is recognised by its address.
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
    int index = firstIsQuery ? index1 : index0;
    // With no index reported, the wrapper's own is used: -1 here and 3 on the wrapper looks up
    // child 3.
    if (index < 0) index = other->m_index;
    Collider* c = ColliderAt(other->getCollisionObject(), index);
    if (Accepts(c, mask, triggers)) found.insert(c);
    return 0;
  }
};
}  // namespace

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  // Written as `!(radius > 0)` so that NaN is refused along with zero and negative radii.
  if (!IsFinite(center) || !(radius > 0) || !std::isfinite(radius)) return out;
  PhysicsWorld& w = PhysicsWorld::Get();
  w.SyncTopology();
  w.WakeRestingFor(layerMask);
  btSphereShape sphere(radius);
  // The probe lives on the stack and is never added to the world; contactTest only needs its shape
  // and pose.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCallback cb;
  cb.query = &probe;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(q);
  w.dynamics()->contactTest(&probe, cb);
  out.assign(cb.found.begin(), cb.found.end());
  // The set is ordered by pointer, which can differ between runs; physicsId gives a repeatable
  // order.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->physicsId() < b->physicsId(); });
  return out;
}

// Runs the whole overlap query, so it costs as much as OverlapSphere and is false for input that
// one refuses.
bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  return !OverlapSphere(center, radius, layerMask, q).empty();
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(Vector3 g) { PhysicsWorld::Get().SetGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { PhysicsWorld::Get().queriesHitTriggers = on; }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }
// Layer numbers are passed on as given, with no range check at this level.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace bw

