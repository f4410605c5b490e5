// The Bullet world behind the physics components: registration, the fixed step, the
// two-way transform sync and the contact reports.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/physics/DynamicsWorld.h"
#include "runtime/physics/PhysicsInternal.h"
#include "runtime/physics/PlaneContactAlgorithm.h"

namespace bw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

class PhysicsWorld {
 public:
  // Created on first use; steps in the engine's Physics hook once per fixed step and
  // starts afresh when the engine resets, so every run begins from the same state.
  static PhysicsWorld& Get();

  btDiscreteDynamicsWorld* dynamics() { return world_.get(); }
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = true;
  // Lets kinematic bodies that nothing can touch rest (KinematicRest.cpp); the world
  // acts the same either way, only the cost differs.
  bool kinematicRest = true;

  // One step of `dt` seconds: push transform and field changes to Bullet, simulate,
  // write dynamic bodies back to their transforms, deliver contact reports.
  void Step(float dt);
  // Pushes pending changes (new or moved colliders, teleported bodies) to Bullet; the
  // queries call it so they see the scene as it is now.
  void SyncTransforms();
  // Builds what registration changed (new colliders, bodies, wheels) without moving
  // anything; the queries and the body accessors call it.
  void SyncTopology() {
    if (topologyDirty_) ResolveTopology();
  }
  // The layer collision matrix (see Physics::IgnoreLayerCollision).
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  // Whether colliders on these layers may pair (out-of-range layers always may).
  bool LayersCollide(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return true;
    return !(ignoredLayers_[layer1] & (1u << layer2));
  }
  // The layers `layer` (0..31) may pair with, bit 1 << layer.
  uint32_t CollidingLayers(int layer) const { return ~ignoredLayers_[layer]; }

  // Before a query that may see objects on `layerMask`: kinematic bodies at rest on those
  // layers take their pose now (KinematicRest.cpp).
  void WakeRestingFor(int layerMask);
  // Before a body's velocity or centre of mass is read.
  void WakeResting(Rigidbody* rb);
  // Kinematic bodies at rest now (for tests and statistics).
  int restingBodies() const { return resting_; }

  // Steps taken since the world was made.
  uint64_t stepCount() const { return steps_; }

  // Registration, called by the components.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void MarkDirty() { topologyDirty_ = true; }
  // Rebuilds one collider's shape from its fields, keeping its contacts.
  void RefreshCollider(Collider* c);

  uint64_t NextColliderId() { return ++lastId_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }

  // Rebuilds a body's Bullet object from its current colliders and wheels.
  void BuildBody(Rigidbody* rb);

 private:
  PhysicsWorld();
  void ResetWorld();
  void CreateWorld();
  void DestroyWorld();
  void ResolveTopology();
  Rigidbody* FindBody(GameObject* go) const;
  // An object moved in the hierarchy: its colliders and wheels, and those below it,
  // are attached again at the next topology pass, as if they had been created there.
  void OnParentChanged(Transform* t);
  void ReattachBelow(Transform* moved, Transform* t);
  // Out of its body's lists (a solid one leaves the body to be rebuilt).
  void DetachFromOwner(Collider* c);
  void DetachFromOwner(WheelCollider* w);
  // A trigger joining a built body rides along without a rebuild of the body.
  void AttachTrigger(Rigidbody* rb, Collider* c, std::unique_ptr<BulletShape> shape, const btTransform& bodyTr);
  void PlaceStatic(Collider* c);
  // The collider's own Bullet object (static scenery or a trigger riding on `body`) for
  // `shape`, which it takes; the object's and the shape's user pointers lead back to it.
  btCollisionObject* NewColliderObject(Collider* c, std::unique_ptr<BulletShape> shape, PhysicsProxy::Kind kind,
                                       Rigidbody* body);
  void RemoveStaticObject(Collider* c);
  void RemoveBodyObject(Rigidbody* rb);
  void BuildVehicle(Rigidbody* rb);
  void RemoveVehicle(Rigidbody* rb);
  void PushBeforeStep();
  void PullAfterStep();
  void UpdateBodyTriggers(Rigidbody* rb);
  void SyncWheelParams(Rigidbody* rb);
  void PoseWheelModels(Rigidbody* rb);
  void CollectAndDeliverReports();
  // After a change of the layer matrix: drops the broadphase pairs it now forbids and
  // looks for the overlaps it now allows.
  void RefilterPairs();
  void ForgetPairsOf(const Collider* c);

  // The body's pose in Bullet for its transform's world pose (the centre of mass placed).
  static btTransform PushedPose(const Rigidbody* rb);
  // Kinematic bodies at rest (KinematicRest.cpp).
  void GatherRestObstacles();
  void RestIfAlone(Rigidbody* rb);
  bool FollowRest(Rigidbody* rb);
  void EndRest(Rigidbody* rb, bool inStep);
  void EndAllRests();

  struct PairState {
    Ref<Collider> a, b;  // a has the lower id
    bool trigger = false;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::vector<std::unique_ptr<PlaneContactAlgorithm::CreateFunc>> planeFuncs_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> world_;

  std::vector<Collider*> colliders_;  // registered, in registration order
  std::vector<Rigidbody*> bodies_;    // registered, in registration order
  std::vector<WheelCollider*> wheels_;
  std::vector<std::pair<PairKey, PairState>> pairs_;  // touching pairs after the last step, by key
  struct ReportScratch;  // defined with the reports
  struct ReportScratchDelete {
    void operator()(ReportScratch* p) const;
  };
  std::unique_ptr<ReportScratch, ReportScratchDelete> scratch_;  // reused by every step's reports
  std::vector<Collider*> movable_;  // static colliders that are not scenery: followed each step
  bool movableDirty_ = true;        // registration or placement changed: gather movable_ again
  // Bit b of ignoredLayers_[a]: layers a and b do not pair (kept symmetric).
  uint32_t ignoredLayers_[32] = {};
  bool layersChanged_ = false;  // the matrix changed since the last step
  Vector3 gravity_{0, -9.81f, 0};
  bool topologyDirty_ = false;
  std::unique_ptr<btOverlappingPairCallback> pairCounter_;  // keeps PhysicsProxy::pairs
  std::vector<btVector3> restObstacles_;  // bounds (min, max) of the dynamic bodies this step
  int resting_ = 0;
  float lastDt_ = 0;  // of the step under way, or the last one
  uint64_t lastId_ = 0;
  uint64_t steps_ = 0;
};

}  // namespace bw
