// Capsule sweeps, overlaps and penetration over the Bullet world: what a kinematic mover
// (the walking character) needs to slide along walls and stand on steps.
#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/QueryFilter.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {

namespace {

using query::Accepts;
using query::ColliderAt;
using query::WantTriggers;

// Broadphase test, run before a compound's child is known. A body passes as long as it has
// colliders and lies outside `ignore`, because its colliders can sit on different layers; both
// callbacks apply the mask per child later through Accepts. Other proxies carry a single collider
// and are decided here.
bool Wanted(btBroadphaseProxy* proxy, int mask, bool triggers, const Transform* ignore) {
  PhysicsProxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
  if (!p) return false;
  if (p->kind == PhysicsProxy::Kind::Body) {
    if (p->body->colliders().empty()) return false;
    return !ignore || !p->body->transform()->IsChildOf(ignore);
  }
  return Accepts(p->collider, mask, triggers, ignore);
}

// A Bullet capsule (along its y) and the pose that puts it on p1..p2.
struct Capsule {
  btCapsuleShape shape;
  btTransform pose;
  // Bullet's capsule height leaves out the round ends, so it is the distance between the end
  // centres. With p1 = (0, 0.5, 0), p2 = (0, 1.5, 0) and radius 0.5 the height is 1, the whole
  // length 2 and the pose origin (0, 1, 0).
  Capsule(Vector3 p1, Vector3 p2, float radius) : shape(radius, std::max(0.0f, (p2 - p1).magnitude())) {
    Vector3 axis = p2 - p1;
    btQuaternion q = btQuaternion::getIdentity();
    // End points closer than about 1e-5 have no usable axis and keep the identity rotation; the
    // shape is then practically a sphere.
    if (axis.sqrMagnitude() > 1e-10f) {
      btVector3 a = ToBt(axis.normalized()), up(0, 1, 0);
      btVector3 c = up.cross(a);
      float d = up.dot(a);
      // For an axis along +x the cross product is -z and the angle 90 degrees, which turns +y onto
      // +x. The cross product vanishes when the axis is parallel to y: pointing up needs no turn,
      // pointing down a half turn about x. The clamp keeps a dot product rounded past 1 from
      // making acos return NaN.
      if (c.length2() > 1e-12f) q = btQuaternion(c.normalized(), std::acos(std::clamp(d, -1.0f, 1.0f)));
      else if (d < 0) q = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    }
    pose = btTransform(q, ToBt((p1 + p2) * 0.5f));
  }
};

bool ValidCapsule(Vector3 p1, Vector3 p2, float radius) {
  return IsFinite(p1) && IsFinite(p2) && std::isfinite(radius) && radius > 0;
}

// Keeps the nearest accepted hit of a sweep. A rejected hit returns the current fraction
// unchanged, so it does not shorten the search and hide a collider behind it.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  int mask;
  bool triggers;
  const Transform* ignore;
  btVector3 dir;
  Collider* collider = nullptr;
  btVector3 point, normal;
  SweepCallback(int m, bool t, const Transform* ig, btVector3 d) : mask(m), triggers(t), ignore(ig), dir(d) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wanted(proxy, mask, triggers, ignore); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // With -1 ColliderAt can still name the collider of a body that has just one; for a body with
    // several it gives null, which Accepts rejects.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderAt(r.m_hitCollisionObject, child);
    if (!Accepts(c, mask, triggers, ignore)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the capsule leaves does not hold it back.
    if (n.dot(dir) >= 0) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      collider = c;
      point = r.m_hitPointLocal;  // world space for convex sweeps
      normal = n;
    }
    return m_closestHitFraction;
  }
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query;
  int mask;
  bool triggers;
  const Transform* ignore;
  // A set, since one collider can report several contact points.
  std::set<Collider*> found;
  btVector3 push{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Wanted(proxy, mask, triggers, ignore); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    float dist = cp.getDistance();
    // Exact touching (distance 0) still counts as an overlap, though it adds no push.
    if (dist > 0) return 0;  // close but apart
    // The probe can come as either object of the pair, so the other object, its child index and
    // the sign of the normal all depend on this.
    bool firstIsQuery = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
    int index = firstIsQuery ? index1 : index0;
    if (index < 0) index = other->m_index;
    Collider* c = ColliderAt(other->getCollisionObject(), index);
    if (!Accepts(c, mask, triggers, ignore)) return 0;
    found.insert(c);
    // The normal points from the second object to the first.
    btVector3 out = (firstIsQuery ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -dist;
    // Takes the largest push per axis instead of a sum, so several contacts on one floor do not
    // add up: depths 0.02 and 0.03 along y give 0.03. A wall pushing 0.1 along x then makes it
    // (0.1, 0.03, 0).
    for (int i = 0; i < 3; ++i)
      if (std::fabs(out[i]) > std::fabs(push[i])) push[i] = out[i];
    return 0;
  }
};

// Shared by the overlap and penetration queries. The probe is never added to the world, and
// `cb.query` points at this local object, so callers may read only `found` and `push` from the
// result.
ContactCallback Contacts(Vector3 p1, Vector3 p2, float radius, int mask, bool triggers, const Transform* ignore) {
  PhysicsWorld& w = PhysicsWorld::Get();
  w.SyncTopology();
  w.WakeRestingFor(mask);
  Capsule cap(p1, p2, radius);
  btCollisionObject probe;
  probe.setCollisionShape(&cap.shape);
  probe.setWorldTransform(cap.pose);
  ContactCallback cb;
  cb.query = &probe;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.ignore = ignore;
  w.dynamics()->contactTest(&probe, cb);
  return cb;
}

}  // namespace

bool Physics::CapsuleCast(Vector3 p1, Vector3 p2, float radius, Vector3 direction, RaycastHit* hit, float maxDistance,
                          int layerMask, QueryTriggerInteraction q, const Transform* ignore) {
  // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
  if (!ValidCapsule(p1, p2, radius) || !IsFinite(direction) || !(maxDistance > 0)) return false;
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() < 0.5f) return false;
  // Gives an infinite distance a finite end point for the sweep.
  maxDistance = std::min(maxDistance, 1.0e4f);
  PhysicsWorld& w = PhysicsWorld::Get();
  w.SyncTopology();
  w.WakeRestingFor(layerMask);
  Capsule cap(p1, p2, radius);
  btTransform from = cap.pose, to = cap.pose;
  to.setOrigin(from.getOrigin() + ToBt(dir * maxDistance));
  SweepCallback cb(layerMask, WantTriggers(q), ignore, ToBt(dir));
  w.dynamics()->convexSweepTest(&cap.shape, from, to, cb, 0);
  // On a miss `*hit` is left untouched.
  if (!cb.collider) return false;
  if (hit) {
    // The fraction is of the capped distance: 0.25 of a sweep of 8 is 2.
    hit->distance = cb.m_closestHitFraction * maxDistance;
    hit->point = FromBt(cb.point);
    hit->normal = FromBt(cb.normal).normalized();
    hit->collider = cb.collider;
    hit->rigidbody = cb.collider->attachedRigidbody();
    hit->transform = cb.collider->transform();
  }
  return true;
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 p1, Vector3 p2, float radius, int layerMask,
                                               QueryTriggerInteraction q, const Transform* ignore) {
  std::vector<Collider*> out;
  if (!ValidCapsule(p1, p2, radius)) return out;
  ContactCallback cb = Contacts(p1, p2, radius, layerMask, WantTriggers(q), ignore);
  out.assign(cb.found.begin(), cb.found.end());
  // The set is ordered by pointer value, which can differ between runs; sorting by id makes the
  // result independent of addresses.
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->physicsId() < b->physicsId(); });
  return out;
}

// Triggers never push. A zero result can mean an invalid capsule as well as one that touches
// nothing.
Vector3 Physics::CapsulePenetration(Vector3 p1, Vector3 p2, float radius, int layerMask, const Transform* ignore) {
  if (!ValidCapsule(p1, p2, radius)) return {};
  return FromBt(Contacts(p1, p2, radius, layerMask, false, ignore).push);
}

}  // namespace bw
