// DynamicsWorld: Bullet's discrete dynamics world with per-step passes that skip the
// work whose result is already in place.
#pragma once

#include <vector>

#include "runtime/physics/PhysicsInternal.h"

namespace bw {

// Each step Bullet walks every collision object several times: to refresh the broadphase
// bounds of the awake ones, to derive the velocity of the awake kinematic bodies from
// how far they moved, and twice to stamp islands. A city holds a few hundred resting trigger volumes and a few
// dozen things that move, many of which stood still this step. This world walks only
// the objects that can be awake (in the world's order, as Bullet does), and
//  - bounds: for an object whose pose is what it was when its bounds were last
//    computed, hands the broadphase those same bounds instead of computing them again
//    (the broadphase still does its own bookkeeping with them);
//  - kinematic velocity: when a body's pose did not change over the step and Bullet's
//    last derivation was from that same pair of poses, the velocities it would write
//    are the ones it holds, and the body is left alone; when only the position changed,
//    the turn rate derived for that pair of orientations is reused and only the
//    (o1 - o0) / dt part is worked out.
//  - sleep timers: Bullet's pass over the bodies does nothing at all to one that never
//    deactivates (the traffic, the player's vehicle), so it is not visited;
//  - islands: Bullet stamps every object with its island before solving, and static
//    scenery always gets the same stamp (no island, no solver slot). Once every object
//    has been through Bullet's own pass, later steps stamp only the objects that are not
//    scenery, in the same order with the same numbering, until objects come or go.
// Every skip is of a pure function of unchanged inputs: the results are Bullet's own.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);

  void updateAabbs() override;
  // (The defaults are the base's.)
  void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* o) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void updateActivationState(btScalar timeStep) override;

 private:
  // What the last bounds computation of an object was made from and gave.
  struct BoundsMemo {
    btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;
    btTransform world = btTransform::getIdentity(), interpolation = btTransform::getIdentity();
    btVector3 min{0, 0, 0}, max{0, 0, 0};
    bool valid = false;
  };
  // What the last velocity derivation of a kinematic body was made from and gave.
  struct KinematicMemo {
    btRigidBody* body = nullptr;
    // The interpolation and world transforms it was derived from.
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    btScalar timeStep = 0;
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
    bool valid = false;
  };

  void Gather();
  void UpdateBounds(BoundsMemo& m);
  void SaveKinematic(KinematicMemo& m, btScalar timeStep);

  class IslandManager;

  bool dirty_ = true;               // objects added or removed: gather the lists again
  unsigned generation_ = 0;         // counts additions and removals
  std::vector<BoundsMemo> movable_;  // objects that are not sleeping scenery, in world order
  std::vector<KinematicMemo> bodies_;  // rigid bodies, in world order
};

}  // namespace bw
