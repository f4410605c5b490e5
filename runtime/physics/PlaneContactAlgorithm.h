// PlaneContactAlgorithm: Bullet's convex-against-plane contacts, without the extra
// probing when the box is plainly clear of the plane.
#pragma once

#include <memory>
#include <vector>

#include "runtime/physics/PhysicsInternal.h"

namespace bw {

// Bullet's convex-plane algorithm, set up for several points, tilts the shape a few
// times whenever the manifold holds fewer points than it wants, even when the shape is
// nowhere near the plane: a bus body riding half a metre above the road on its wheels,
// or a passenger's trigger box on its seat, pays four support queries a step for
// nothing. A tilted query finds another corner of the same box, never one lower than
// the lowest, so when the lowest corner of a box is clearly beyond the contact
// distance none of them can add a point: then only the manifold's kept points are
// refreshed, as Bullet does after its queries. Everything else goes to Bullet's
// algorithm, which this one wraps.
class PlaneContactAlgorithm : public btCollisionAlgorithm {
 public:
  PlaneContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* inner);
  ~PlaneContactAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                 btManifoldResult* result) override {
    return inner_->calculateTimeOfImpact(body0, body1, info, result);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override { inner_->getAllContactManifolds(manifolds); }

  // Creates this algorithm around what `bullet` creates.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(btCollisionAlgorithmCreateFunc* bullet) : bullet_(bullet) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

   private:
    btCollisionAlgorithmCreateFunc* bullet_;
  };

  // Puts the algorithm in place for boxes against planes (either way round).
  static void Register(btCollisionDispatcher* dispatcher, btCollisionConfiguration* config,
                       std::vector<std::unique_ptr<CreateFunc>>* funcs);

 private:
  btCollisionAlgorithm* inner_;
  btPersistentManifold* manifold_ = nullptr;  // the one the inner algorithm owns, if any
};

}  // namespace bw
