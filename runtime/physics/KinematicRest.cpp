// Kinematic bodies at rest: a kinematic body that nothing can touch is left out of the
// step until something may.
//
// A city's traffic is kinematic and mostly far from the one dynamic body, the player's
// bus. Kinematic bodies pair with nothing but dynamic bodies and triggers (ShouldPair),
// so a car with no broadphase pair is touched by nothing: its pose in Bullet, its bounds
// and its derived velocity are seen by no one. Such a body is laid to rest: its
// broadphase bounds are widened to a box that holds it wherever it goes within
// kRestTravel of where it was laid down (any way it turns), and the step leaves it alone
// (DISABLE_SIMULATION: no bounds update, no velocity derivation). The broadphase keeps
// testing the wide box against everything that moves, so the rest ends, before the next
// step, when
//  - anything that may pair with the body comes into the box (a pair appears: the body
//    itself is still at least kRestTravel / 2 inside the box, too far for a contact or an
//    overlap that step),
//  - the body has travelled kRestTravel / 2 from where it was laid down,
//  - its settings change, or a query may see it (WakeRestingFor).
// While at rest the body's pose is followed each step (as the push would read it, and
// only when its transform moved), so that when the rest ends Bullet is handed what it
// would have held all along: the pose, the last step's pose to derive the velocity from,
// and the last derived velocity (a read of the velocity or centre of mass ends the rest
// first). A body carried by a moving ancestor is woken (a group carries all its bodies
// along, every step: they would be woken again and again). The difference from a body
// that never rests: a query or read between steps finds the body at its pose of the
// moment instead of the last step's.
#include <algorithm>
#include <cmath>

#include <LinearMath/btAabbUtil2.h>

#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {

namespace {

// Metres a body at rest may travel before it takes its pose again; its broadphase box
// reaches this far beyond it, so something entering the box is still this far away.
constexpr float kRestTravel = 16.0f;
// A body does not go to rest with a dynamic body this close to its box (metres): it
// would only be woken again at once.
constexpr float kRestClearance = 1.5f * kRestTravel;
// Steps before trying again when laying a body down found something in its box.
constexpr uint64_t kRestRetrySteps = 16;

// Keeps PhysicsProxy::pairs: Bullet's pair cache reports each pair it adds and removes.
class PairCounter : public btOverlappingPairCallback {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    Count(a, 1);
    Count(b, 1);
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override {
    Count(a, -1);
    Count(b, -1);
    return nullptr;
  }
  // The cache removes such pairs one by one through removeOverlappingPair.
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

 private:
  static void Count(btBroadphaseProxy* p, int d) {
    if (PhysicsProxy* proxy = ProxyOf(static_cast<btCollisionObject*>(p->m_clientObject))) proxy->pairs += d;
  }
};

}  // namespace

std::unique_ptr<btOverlappingPairCallback> MakePairCounter() { return std::make_unique<PairCounter>(); }

void PhysicsWorld::GatherRestObstacles() {
  restObstacles_.clear();
  for (Rigidbody* rb : bodies_) {
    if (!rb->inWorld_ || rb->isKinematic || !rb->body_->getBroadphaseHandle()) continue;
    const btBroadphaseProxy* h = rb->body_->getBroadphaseHandle();
    restObstacles_.push_back(h->m_aabbMin);
    restObstacles_.push_back(h->m_aabbMax);
  }
}

void PhysicsWorld::RestIfAlone(Rigidbody* rb) {
  PhysicsProxy* proxy = rb->proxy_.get();
  btRigidBody* body = rb->body_.get();
  if (!kinematicRest || proxy->resting || proxy->pairs != 0 || !rb->isKinematic || rb->vehicle_ ||
      !rb->triggerColliders_.empty() || rb->compoundColliders_.empty() || steps_ < rb->restRetryStep_ ||
      !body->getBroadphaseHandle())
    return;
  // The box: every point of the shape, turned any way, within kRestTravel of its place.
  btVector3 lo, hi;
  body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
  Transform* t = rb->transform();
  const Vector3 at = t->position();
  const btVector3 origin = ToBt(at);
  btVector3 corner = (lo - origin).absolute();
  corner.setMax((hi - origin).absolute());
  const btScalar reach = corner.length() + kRestTravel;
  const btVector3 boxMin = origin - btVector3(reach, reach, reach), boxMax = origin + btVector3(reach, reach, reach);
  const btVector3 clear(kRestClearance, kRestClearance, kRestClearance);
  for (size_t i = 0; i < restObstacles_.size(); i += 2)
    if (TestAabbAgainstAabb2(boxMin - clear, boxMax + clear, restObstacles_[i], restObstacles_[i + 1])) return;
  broadphase_->setAabb(body->getBroadphaseHandle(), boxMin, boxMax, dispatcher_.get());
  if (proxy->pairs != 0) {
    // A trigger or a resting dynamic body is in the box. The step puts the exact
    // bounds back, as the body is still awake.
    rb->restRetryStep_ = steps_ + kRestRetrySteps;
    return;
  }
  proxy->resting = true;
  // What this step's velocity derivation would start from and go to: the pose of the
  // last step (Bullet's interpolation pose) and the one pushed now.
  proxy->restFrom = body->getInterpolationWorldTransform();
  proxy->restTo = body->getWorldTransform();
  proxy->restToVersion = t->poseVersion();
  proxy->restParentVersion = t->parent() ? t->parent()->poseVersion() : 0;
  proxy->restFollowed = steps_;
  rb->restOrigin_ = at;
  body->forceActivationState(DISABLE_SIMULATION);
  ++resting_;
}

bool PhysicsWorld::FollowRest(Rigidbody* rb) {
  PhysicsProxy* proxy = rb->proxy_.get();
  Transform* t = rb->transform();
  // The pose the step would be given, as PushBeforeStep reads it; the one before moves
  // back once a step (SyncTransforms may push again between steps).
  if (proxy->restFollowed != steps_) {
    proxy->restFrom = proxy->restTo;
    proxy->restFollowed = steps_;
  }
  const uint64_t version = t->poseVersion();
  if (version != proxy->restToVersion) {
    proxy->restTo = PushedPose(rb);
    proxy->restToVersion = version;
  }
  if (proxy->pairs != 0 || !rb->SettingsApplied() || !kinematicRest) return true;
  if (t->parent() && t->parent()->poseVersion() != proxy->restParentVersion) {
    rb->restRetryStep_ = steps_ + kRestRetrySteps;  // it stays awake a while
    return true;
  }
  const float half = kRestTravel * 0.5f;
  const float travel = (t->position() - rb->restOrigin_).magnitude();
  return !(travel <= half);
}

void PhysicsWorld::EndRest(Rigidbody* rb, bool inStep) {
  PhysicsProxy* proxy = rb->proxy_.get();
  if (!proxy->resting) return;
  proxy->resting = false;
  --resting_;
  btRigidBody* body = rb->body_.get();
  body->forceActivationState(DISABLE_DEACTIVATION);
  Transform* t = rb->transform();
  // Bullet is handed what it would have held had the body never rested: in a step, the
  // pose of now with the last step's as the start of the velocity derivation; between
  // steps, the last step's pose and velocity, except that the pose is the one of now (a
  // query or a read wants the body where it is).
  const btTransform now = PushedPose(rb);
  const btTransform& from = proxy->restFrom;
  const btTransform& to = proxy->restTo;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  btTransformUtil::calculateVelocity(from, to, lastDt_ > 0 ? lastDt_ : 1, linear, angular);
  body->setWorldTransform(inStep ? to : now);
  body->setInterpolationWorldTransform(inStep ? from : to);
  body->setLinearVelocity(linear);
  body->setAngularVelocity(angular);
  body->setInterpolationLinearVelocity(linear);
  body->setInterpolationAngularVelocity(angular);
  rb->pushedVersion_ = rb->placedVersion_ = t->poseVersion();
  // Exact bounds again: the step brings them up to date itself; between steps at once.
  if (!inStep) world_->updateSingleAabb(body);
}

void PhysicsWorld::EndAllRests() {
  if (resting_ == 0) return;
  for (Rigidbody* rb : bodies_)
    if (rb->proxy_ && rb->proxy_->resting) EndRest(rb, false);
}

void PhysicsWorld::WakeResting(Rigidbody* rb) {
  if (rb->proxy_ && rb->proxy_->resting) EndRest(rb, false);
}

void PhysicsWorld::WakeRestingFor(int layerMask) {
  if (resting_ == 0) return;
  for (Rigidbody* rb : bodies_) {
    if (!rb->proxy_ || !rb->proxy_->resting) continue;
    const uint64_t bits = LayerBits(rb->proxy_.get());
    if ((bits >> 32) || (uint32_t(bits) & uint32_t(layerMask))) EndRest(rb, false);
  }
}

}  // namespace bw
