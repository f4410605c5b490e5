// Box against plane: the quick answer when the box is clear of the plane.
#include "runtime/physics/PlaneContactAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>

#include <cmath>
#include <new>
#include <utility>

namespace bw {

namespace {
// Metres beyond the contact distance from which a box counts as clear. Far more than
// the rounding of the corner distances (a few hundredths of a millimetre a kilometre
// from the origin), far less than a bus body's or a seated passenger's height.
constexpr btScalar kClearance = 0.01f;
}  // namespace

PlaneContactAlgorithm::PlaneContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             btCollisionAlgorithm* inner)
    : btCollisionAlgorithm(ci), inner_(inner) {
  // Bullet's convex-plane algorithm always makes its own manifold (when the pair needs
  // one) and keeps it for life.
  if (dynamic_cast<btConvexPlaneCollisionAlgorithm*>(inner)) {
    btManifoldArray own;
    inner->getAllContactManifolds(own);
    if (own.size() == 1) manifold_ = own[0];
  }
}

PlaneContactAlgorithm::~PlaneContactAlgorithm() {
  inner_->~btCollisionAlgorithm();
  m_dispatcher->freeCollisionAlgorithm(inner_);
}

void PlaneContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                             btManifoldResult* result) {
  const bool planeFirst = body0->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE;
  const btCollisionObjectWrapper* boxWrap = planeFirst ? body1 : body0;
  const btCollisionObjectWrapper* planeWrap = planeFirst ? body0 : body1;
  if (manifold_ && boxWrap->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
      planeWrap->getCollisionShape()->getShapeType() == STATIC_PLANE_PROXYTYPE) {
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
    // Height of the box's lowest corner (margin included, as Bullet's support point)
    // over the plane, in the plane's frame.
    const btTransform boxInPlane = planeWrap->getWorldTransform().inverse() * boxWrap->getWorldTransform();
    const btVector3& n = plane->getPlaneNormal();
    const btVector3 axes = boxInPlane.getBasis().transpose() * n;
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar reach =
        std::fabs(axes.x()) * half.x() + std::fabs(axes.y()) * half.y() + std::fabs(axes.z()) * half.z();
    const btScalar lowest = n.dot(boxInPlane.getOrigin()) - plane->getPlaneConstant() - reach;
    if (lowest > manifold_->getContactBreakingThreshold() + kClearance) {
      // What Bullet's algorithm comes to here: no new point, the kept ones refreshed
      // (and dropped, being out of reach).
      result->setPersistentManifold(manifold_);
      if (manifold_->getNumContacts()) result->refreshContactPoints();
      return;
    }
  }
  inner_->processCollision(body0, body1, info, result);
}

btCollisionAlgorithm* PlaneContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  btCollisionAlgorithm* inner = bullet_->CreateCollisionAlgorithm(ci, body0, body1);
  if (!inner) return nullptr;
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PlaneContactAlgorithm));
  return new (mem) PlaneContactAlgorithm(ci, inner);
}

void PlaneContactAlgorithm::Register(btCollisionDispatcher* dispatcher, btCollisionConfiguration* config,
                                     std::vector<std::unique_ptr<CreateFunc>>* funcs) {
  for (auto [a, b] : {std::pair{BOX_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE},
                      std::pair{STATIC_PLANE_PROXYTYPE, BOX_SHAPE_PROXYTYPE}}) {
    funcs->push_back(std::make_unique<CreateFunc>(config->getCollisionAlgorithmCreateFunc(a, b)));
    dispatcher->registerCollisionCreateFunc(a, b, funcs->back().get());
  }
}

}  // namespace bw
