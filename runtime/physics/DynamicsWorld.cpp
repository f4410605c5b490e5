// DynamicsWorld: the bounds and kinematic-velocity passes over the objects that move.
#include "runtime/physics/DynamicsWorld.h"

#include <cstring>
#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace bw {

namespace {

// Bit for bit, so that a -0 never stands in for a +0: a skipped computation must be fed
// exactly what it was fed before. (x, y, z only: Bullet leaves the fourth lane as it
// happens to be.)
inline bool Same(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

inline bool Same(const btMatrix3x3& a, const btMatrix3x3& b) {
  return Same(a[0], b[0]) && Same(a[1], b[1]) && Same(a[2], b[2]);
}

inline bool Same(const btTransform& a, const btTransform& b) {
  return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis(), b.getBasis());
}

// Static scenery: flagged static and not kinematic (a kinematic body may carry the static
// flag too, from its zero mass). Bullet neither moves it nor gives it a solver slot; it is
// placed asleep and stays so (waking it takes an explicit forced activation, which
// nothing does).
inline bool Scenery(const btCollisionObject* o) {
  return o->isStaticObject() && !o->isKinematicObject();
}

}  // namespace

// Bullet's island stamping (update before the narrow phase's pairs are united, store
// after), over everything but scenery once the scenery carries its final stamp: no
// island (-1), no solver slot (-2), full hit fraction. Nothing else writes those fields
// of scenery (the solver maps all of it to one fixed body and never writes back to it).
class DynamicsWorld::IslandManager : public btSimulationIslandManager {
 public:
  explicit IslandManager(const DynamicsWorld* world) : world_(world) {}

  void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
    if (world_->generation_ != stampedGeneration_ || !stamped_) {
      // Objects came or went: Bullet's own pass over everything, then the list again.
      full_ = true;
      btSimulationIslandManager::updateActivationState(colWorld, dispatcher);
      return;
    }
    full_ = false;
    int index = 0;
    for (btCollisionObject* o : moving_) {
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1.));
    }
    initUnionFind(index);
    findUnions(dispatcher, colWorld);
  }

  void storeIslandActivationState(btCollisionWorld* colWorld) override {
    if (full_) {
      btSimulationIslandManager::storeIslandActivationState(colWorld);
      moving_.clear();
      const btCollisionObjectArray& all = colWorld->getCollisionObjectArray();
      for (int i = 0; i < all.size(); ++i)
        if (!Scenery(all[i])) moving_.push_back(all[i]);
      stampedGeneration_ = world_->generation_;
      stamped_ = true;
      return;
    }
    int index = 0;
    for (btCollisionObject* o : moving_) {
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        // Bullet keeps the object's place in the world's array here.
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  const DynamicsWorld* world_;
  std::vector<btCollisionObject*> moving_;  // all but scenery, in world order
  unsigned stampedGeneration_ = 0;
  bool stamped_ = false;
  bool full_ = true;
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // In place of the island manager the base made, allocated the way the base frees it.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager(this);
  m_ownsIslandManager = true;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  dirty_ = true;
  ++generation_;
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
  dirty_ = true;
  ++generation_;
  btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  dirty_ = true;
  ++generation_;
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  dirty_ = true;
  ++generation_;
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  dirty_ = true;
  ++generation_;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::Gather() {
  movable_.clear();
  bodies_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    // Bullet's own pass skips sleeping scenery.
    if (!Scenery(o) || o->isActive()) movable_.emplace_back().object = o;
    if (btRigidBody* body = btRigidBody::upcast(o)) bodies_.emplace_back().body = body;
  }
  dirty_ = false;
}

void DynamicsWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  if (dirty_) Gather();
  for (BoundsMemo& m : movable_)
    if (m.object->isActive()) UpdateBounds(m);
}

void DynamicsWorld::UpdateBounds(BoundsMemo& m) {
  btCollisionObject* o = m.object;
  // Bullet widens the bounds of a dynamic body over its motion in the step.
  const bool swept = getDispatchInfo().m_useContinuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                     !o->isStaticOrKinematicObject();
  if (m.valid && m.shape == o->getCollisionShape() && Same(m.world, o->getWorldTransform()) &&
      (!swept || Same(m.interpolation, o->getInterpolationWorldTransform()))) {
    m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), m.min, m.max, m_dispatcher1);
    return;
  }
  updateSingleAabb(o);
  // Bounds too large for a moving object switch it off without reaching the broadphase.
  m.valid = o->getActivationState() != DISABLE_SIMULATION;
  if (!m.valid) return;
  m.shape = o->getCollisionShape();
  m.world = o->getWorldTransform();
  m.interpolation = o->getInterpolationWorldTransform();
  // The broadphase keeps the bounds it was handed.
  m.min = o->getBroadphaseHandle()->m_aabbMin;
  m.max = o->getBroadphaseHandle()->m_aabbMax;
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  if (dirty_) Gather();
  for (KinematicMemo& m : bodies_) {
    if (m.body->getActivationState() == ISLAND_SLEEPING || !m.body->isKinematicObject()) continue;
    // A body at rest keeps the velocity it had (nothing sees it; see KinematicRest.cpp).
    if (const PhysicsProxy* p = ProxyOf(m.body); p && p->resting) continue;
    SaveKinematic(m, timeStep);
  }
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
  // Bullet's pass, without the bodies it leaves as they are: one that never deactivates
  // returns from the timer update at once, does not want to sleep, and keeps its state;
  // a kinematic body at rest keeps its timer as it was (see KinematicRest.cpp).
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body || body->getActivationState() == DISABLE_DEACTIVATION) continue;
    if (const PhysicsProxy* p = ProxyOf(body); p && p->resting) continue;
    body->updateDeactivation(timeStep);
    if (body->wantsSleeping()) {
      if (body->isStaticOrKinematicObject()) {
        body->setActivationState(ISLAND_SLEEPING);
      } else {
        if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
        if (body->getActivationState() == ISLAND_SLEEPING) {
          body->setAngularVelocity(btVector3(0, 0, 0));
          body->setLinearVelocity(btVector3(0, 0, 0));
        }
      }
    } else {
      body->setActivationState(ACTIVE_TAG);
    }
  }
}

void DynamicsWorld::SaveKinematic(KinematicMemo& m, btScalar timeStep) {
  btRigidBody* b = m.body;
  // Bullet's derivation: from the pose at the last save (the interpolation transform)
  // to the pose now, linear = (o1 - o0) / dt and angular from the turn between the two
  // orientations, both written as the body's velocities and interpolation velocities;
  // the pose now becomes the next starting pose.
  if (timeStep == btScalar(0) || b->getMotionState()) {
    b->saveKinematicState(timeStep);
    m.valid = false;
    return;
  }
  const btTransform from = b->getInterpolationWorldTransform();
  const btTransform& to = b->getWorldTransform();
  if (m.valid && m.timeStep == timeStep && Same(from.getBasis(), m.from.getBasis()) &&
      Same(to.getBasis(), m.to.getBasis())) {
    if (Same(from, to) && Same(m.from, from) && Same(m.to, to) && Same(b->getLinearVelocity(), m.linear) &&
        Same(b->getAngularVelocity(), m.angular) && Same(b->getInterpolationLinearVelocity(), m.linear) &&
        Same(b->getInterpolationAngularVelocity(), m.angular))
      return;  // standing still, and holding what this derivation writes
    // The same turn as last time: only the travel is new.
    const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
    b->setLinearVelocity(linear);
    b->setAngularVelocity(m.angular);
    b->setInterpolationLinearVelocity(linear);
    b->setInterpolationAngularVelocity(m.angular);
    b->setInterpolationWorldTransform(to);
    m.from = from;
    m.to = to;
    m.linear = linear;
    return;
  }
  b->saveKinematicState(timeStep);
  m.valid = true;
  m.timeStep = timeStep;
  m.from = from;
  m.to = to;
  m.linear = b->getLinearVelocity();
  m.angular = b->getAngularVelocity();
}

}  // namespace bw
