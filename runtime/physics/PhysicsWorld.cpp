// The Bullet world: building bodies from colliders, the fixed step and the transform
// sync around it.
#include "runtime/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <bit>

#include "runtime/core/Engine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"

namespace bw {

uint64_t LayerBits(const Collider* c) {
  const int layer = c->gameObject()->layer;
  return layer >= 0 && layer < 32 ? uint64_t(1) << layer : uint64_t(1) << 32;
}

uint64_t LayerBits(const PhysicsProxy* p) {
  if (p->kind != PhysicsProxy::Kind::Body) return LayerBits(p->collider);
  uint64_t bits = 0;
  for (const Collider* c : p->body->colliders()) bits |= LayerBits(c);
  return bits;
}

namespace {

// Whether the layer matrix lets two objects pair: when any collider of one may pair
// with any collider of the other. (A body whose colliders are on several layers pairs
// as a whole; PartsMayPair then keeps its parts apart one by one.)
bool LayersMayPair(const PhysicsWorld& world, uint64_t a, uint64_t b) {
  if ((a | b) >> 32) return true;
  for (auto m = uint32_t(a); m; m &= m - 1)
    if (world.CollidingLayers(std::countr_zero(m)) & uint32_t(b)) return true;
  return false;
}

// Which pairs Bullet should look at: a body on at least one side, never two parts of
// one body, and for solid pairs at least one dynamic body (kinematic and static things
// do not push each other). Trigger pairs need a body, kinematic or not. Layers the
// matrix keeps apart never pair.
bool ShouldPair(const PhysicsWorld& world, const btCollisionObject* o0, const btCollisionObject* o1) {
  const PhysicsProxy* a = ProxyOf(o0);
  const PhysicsProxy* b = ProxyOf(o1);
  if (!a || !b) return false;
  if (!a->body && !b->body) return false;
  if (a->body == b->body) return false;
  if (a->kind == PhysicsProxy::Kind::Body && a->body->colliders().empty()) return false;
  if (b->kind == PhysicsProxy::Kind::Body && b->body->colliders().empty()) return false;
  bool trigger = (a->kind != PhysicsProxy::Kind::Body && a->collider->isTrigger) ||
                 (b->kind != PhysicsProxy::Kind::Body && b->collider->isTrigger);
  if (!trigger) {
    bool dynA = a->kind == PhysicsProxy::Kind::Body && !o0->isStaticOrKinematicObject();
    bool dynB = b->kind == PhysicsProxy::Kind::Body && !o1->isStaticOrKinematicObject();
    if (!dynA && !dynB) return false;
  }
  return LayersMayPair(world, LayerBits(a), LayerBits(b));
}

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld* world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return ShouldPair(*world_, static_cast<btCollisionObject*>(p0->m_clientObject),
                      static_cast<btCollisionObject*>(p1->m_clientObject));
  }

 private:
  const PhysicsWorld* world_;
};

// Within a pair that the broadphase let through, the parts of a body on layers kept apart
// from the other side: Bullet asks before it looks at each part of a compound shape.
// Each shape's user pointer is its collider (see BuildBody, PlaceStatic, AttachTrigger).
bool PartsMayPair(const btCollisionShape* s0, const btCollisionShape* s1) {
  const auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  const auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  if (!c0 || !c1) return true;
  return PhysicsWorld::Get().LayersCollide(c0->gameObject()->layer, c1->gameObject()->layer);
}

// A body whose colliders are on more than one layer.
bool MixedLayers(const btCollisionObject* o) {
  const PhysicsProxy* p = ProxyOf(o);
  if (!p || p->kind != PhysicsProxy::Kind::Body) return false;
  const uint64_t bits = LayerBits(p);
  return (bits & (bits - 1)) != 0;
}

// Drops the pairs the filter now refuses (with their contact caches). A pair kept with a
// body of several layers loses its contact cache too: the parts now kept apart must not
// hold on to their last contacts.
class PairDropper : public btOverlapCallback {
 public:
  PairDropper(const PhysicsWorld* world, btOverlappingPairCache* cache, btDispatcher* dispatcher)
      : world_(world), cache_(cache), dispatcher_(dispatcher) {}
  bool processOverlap(btBroadphasePair& pair) override {
    const auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!ShouldPair(*world_, o0, o1)) return true;
    if (MixedLayers(o0) || MixedLayers(o1)) cache_->cleanOverlappingPair(pair, dispatcher_);
    return false;
  }

 private:
  const PhysicsWorld* world_;
  btOverlappingPairCache* cache_;
  btDispatcher* dispatcher_;
};

// Offers every overlap of broadphase bounds to the pair cache, which keeps the pairs
// it holds and asks the filter about the others.
class PairFinder : public btDbvt::ICollide {
 public:
  explicit PairFinder(btOverlappingPairCache* cache) : cache_(cache) {}
  void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
    if (na == nb) return;
    auto* pa = static_cast<btDbvtProxy*>(na->data);
    auto* pb = static_cast<btDbvtProxy*>(nb->data);
    cache_->addOverlappingPair(pa, pb);
  }

 private:
  btOverlappingPairCache* cache_;
};

// Wheel rays: the nearest solid thing that is not part of the vehicle itself.
//
// Four rays a step went through the whole broadphase: the city's ground plane and
// building mesh have bounds as large as the city, so every ray walked through much of
// the tree of a few hundred trigger volumes. Before each vehicle update Prepare() picks,
// in one walk, the objects whose broadphase bounds meet a box around all the wheels'
// rays; each ray then applies Bullet's own ray test of bounds to those, in the order the
// broadphase walk visits them (both walks go depth first, second child first, moving
// objects before resting ones), so it meets the same objects in the same order and
// finds the same hit. A ray outside the box (none is) goes through the broadphase.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld* world, btDbvtBroadphase* broadphase, Rigidbody* self)
      : world_(world), broadphase_(broadphase), self_(self) {}

  void Prepare(const btRaycastVehicle& vehicle) {
    const btTransform& chassis = vehicle.getChassisWorldTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle.getWheelInfo(i);
      btVector3 top = chassis(w.m_chassisConnectionPointCS);
      btVector3 down = chassis.getBasis() * w.m_wheelDirectionCS;
      btVector3 bottom = top + down * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      lo.setMin(top);
      lo.setMin(bottom);
      hi.setMax(top);
      hi.setMax(bottom);
    }
    const btVector3 margin(kBoxMargin, kBoxMargin, kBoxMargin);
    box_ = btDbvtVolume::FromMM(lo - margin, hi + margin);
    nearby_.clear();
    Collector collect{&nearby_};
    for (const btDbvt& set : broadphase_->m_sets) set.collideTVNoStackAlloc(set.m_root, box_, stack_, collect);
    // A mesh as big as the city is near every wheel by its bounds; with none of its
    // triangles in the box none of the rays can hit it.
    std::erase_if(nearby_, [this](btDbvtProxy* proxy) { return !TrianglesInBox(proxy); });
    prepared_ = true;
  }
  void Finish() { prepared_ = false; }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    Callback cb(from, to, self_);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    if (prepared_ && Inside(from) && Inside(to))
      CastAmongNearby(from, to, cb);
    else
      world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

 private:
  // Metres around the wheels' rays.
  static constexpr btScalar kBoxMargin = 0.5f;

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Rigidbody* self;
    Callback(const btVector3& f, const btVector3& t, Rigidbody* s) : ClosestRayResultCallback(f, t), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const PhysicsProxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
      if (!p || p->body == self) return false;
      if (p->kind == PhysicsProxy::Kind::Body) return !p->body->colliders().empty();
      return !p->collider->isTrigger;
    }
  };
  struct Collector : btDbvt::ICollide {
    std::vector<btDbvtProxy*>* out;
    explicit Collector(std::vector<btDbvtProxy*>* o) : out(o) {}
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<btDbvtProxy*>(leaf->data)); }
  };

  struct AnyTriangle : btTriangleCallback {
    bool found = false;
    void processTriangle(btVector3*, int, int) override { found = true; }
  };
  // False when the object is a triangle mesh or height field none of whose triangles
  // (by their bounds, as its own queries go) comes into the box.
  bool TrianglesInBox(const btDbvtProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape->isConcave() || shape->getShapeType() == STATIC_PLANE_PROXYTYPE) return true;
    // The box in the object's frame.
    const btTransform toLocal = object->getWorldTransform().inverse();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < 8; ++i) {
      btVector3 corner((i & 1 ? box_.Maxs() : box_.Mins()).x(), (i & 2 ? box_.Maxs() : box_.Mins()).y(),
                       (i & 4 ? box_.Maxs() : box_.Mins()).z());
      btVector3 local = toLocal(corner);
      lo.setMin(local);
      hi.setMax(local);
    }
    AnyTriangle any;
    static_cast<const btConcaveShape*>(shape)->processAllTriangles(&any, lo, hi);
    return any.found;
  }

  bool Inside(const btVector3& p) const {
    const btVector3& lo = box_.Mins();
    const btVector3& hi = box_.Maxs();
    return p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() && p.x() <= hi.x() && p.y() <= hi.y() &&
           p.z() <= hi.z();
  }

  // What btCollisionWorld::rayTest does over the broadphase, over the nearby objects.
  void CastAmongNearby(const btVector3& from, const btVector3& to, Callback& cb) const {
    btTransform fromTr, toTr;
    fromTr.setIdentity();
    fromTr.setOrigin(from);
    toTr.setIdentity();
    toTr.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      signs[i] = inverse[i] < btScalar(0);
    }
    const btScalar lambdaMax = dir.dot(to - from);
    for (btDbvtProxy* proxy : nearby_) {
      const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
      btScalar tmin = 1;
      if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
      if (cb.m_closestHitFraction == btScalar(0)) continue;
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!cb.needsCollision(object->getBroadphaseHandle())) continue;
      btCollisionWorld::rayTestSingle(fromTr, toTr, object, object->getCollisionShape(), object->getWorldTransform(),
                                      cb);
    }
  }

  btCollisionWorld* world_;
  btDbvtBroadphase* broadphase_;
  Rigidbody* self_;
  btDbvtVolume box_;
  std::vector<btDbvtProxy*> nearby_;
  btNodeStack stack_;
  bool prepared_ = false;
};

// Fraction of a body's bounds size added ahead of its motion in the broad phase.
constexpr float kBoundsPrediction = 0.5f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// World pose of a collider's shape: its centre, plus the shape's own offset.
void ColliderPose(const Collider* c, const BulletShape* shape, Vector3* pos, Quaternion* rot) {
  Transform* t = c->transform();
  *rot = t->rotation().Normalized();
  *pos = t->TransformPoint(c->center);
  if (shape) *pos += *rot * shape->offset;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: components may unregister during static destruction at exit.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

PhysicsWorld::PhysicsWorld() {
  CreateWorld();
  Engine::Get().AddHook(Engine::Hook::Physics, [this](double dt) { Step(static_cast<float>(dt)); });
  Engine::Get().AddHook(Engine::Hook::Shutdown, [this](double) { ResetWorld(); });
  Transform::parentChanged().Subscribe([this](Transform* t) { OnParentChanged(t); });
}

void PhysicsWorld::CreateWorld() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  // Several contact points from the first touch: a box landing flat stays flat instead
  // of rocking on the one corner a single point would give.
  config_->setConvexConvexMultipointIterations(3, 3);
  config_->setPlaneConvexMultipointIterations(3, 3);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  PlaneContactAlgorithm::Register(dispatcher_.get(), config_.get(), &planeFuncs_);
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  // A moving body leaves its 5 cm fat bounds every step (traffic at 9 m/s goes 18 cm) and
  // is then re-inserted into the tree and tested against everything. Bounds stretched
  // ahead of the motion by a quarter of the body's size let it run several steps in
  // one. Only the candidate pairs change: contacts and reports come from the exact
  // narrow phase.
  broadphase->setVelocityPrediction(kBoundsPrediction);
  broadphase_ = std::move(broadphase);
  filter_ = std::make_unique<PairFilter>(this);
  // Parts of compound bodies on layers kept apart (one world per process: Bullet's hooks
  // are global). Query probes name no collider and are never kept apart.
  gCompoundChildShapePairCallback = &PartsMayPair;
  gCompoundCompoundChildShapePairCallback = &PartsMayPair;
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  pairCounter_ = MakePairCounter();
  broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(pairCounter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Static colliders update their bounds when moved; the rest of the time they cost nothing.
  world_->setForceUpdateAllAabbs(false);
}

void PhysicsWorld::DestroyWorld() {
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  filter_.reset();
  dispatcher_.reset();
  planeFuncs_.clear();
  config_.reset();
}

void PhysicsWorld::ResetWorld() {
  movableDirty_ = true;
  for (Rigidbody* rb : bodies_) {
    RemoveBodyObject(rb);
    rb->registered_ = false;
    rb->shapeDirty_ = true;
  }
  for (Collider* c : colliders_) {
    RemoveStaticObject(c);
    c->registered_ = false;
    c->owner_ = nullptr;
    c->compoundIndex_ = -1;
  }
  for (WheelCollider* w : wheels_) {
    w->owner_ = nullptr;
    w->index_ = -1;
  }
  colliders_.clear();
  bodies_.clear();
  wheels_.clear();
  pairs_.clear();
  topologyDirty_ = false;
  steps_ = 0;
  std::fill(std::begin(ignoredLayers_), std::end(ignoredLayers_), 0u);
  layersChanged_ = false;
  gravity_ = {0, -9.81f, 0};
  queriesHitTriggers = true;
  kinematicRest = true;
  resting_ = 0;
  // A fresh world: Bullet's caches and solver state carry nothing from the last run.
  DestroyWorld();
  CreateWorld();
}

void PhysicsWorld::SetGravity(Vector3 g) {
  if (!IsFinite(g)) return;
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_)
    if (rb->body_ && rb->inWorld_ && rb->useGravity && !rb->isKinematic) rb->body_->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return;
  if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
  const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
  if (ignore) {
    ignoredLayers_[layer1] |= bit2;
    ignoredLayers_[layer2] |= bit1;
  } else {
    ignoredLayers_[layer1] &= ~bit2;
    ignoredLayers_[layer2] &= ~bit1;
  }
  layersChanged_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  return !LayersCollide(layer1, layer2);
}

void PhysicsWorld::RefilterPairs() {
  layersChanged_ = false;
  btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
  PairDropper drop(this, cache, dispatcher_.get());
  cache->processAllOverlappingPairs(&drop, dispatcher_.get());
  // The broadphase finds overlaps only as bounds move: the ones the matrix kept apart
  // until now are looked for over both of its trees (moving and resting objects).
  auto* dbvt = static_cast<btDbvtBroadphase*>(broadphase_.get());
  PairFinder find(cache);
  btDbvt& moving = dbvt->m_sets[0];
  btDbvt& resting = dbvt->m_sets[1];
  moving.collideTT(moving.m_root, moving.m_root, find);
  moving.collideTT(moving.m_root, resting.m_root, find);
  resting.collideTT(resting.m_root, resting.m_root, find);
}

// ---- registration ---------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
  movableDirty_ = true;
  if (c->registered_) return;
  c->registered_ = true;
  colliders_.push_back(c);
  topologyDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  movableDirty_ = true;
  if (!c->registered_) return;
  c->registered_ = false;
  std::erase(colliders_, c);
  DetachFromOwner(c);
  RemoveStaticObject(c);
  ForgetPairsOf(c);
  topologyDirty_ = true;
}

void PhysicsWorld::RefreshCollider(Collider* c) {
  if (!c->registered_) return;
  if (c->owner_) c->owner_->shapeDirty_ = true;
  else RemoveStaticObject(c);
  topologyDirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->registered_) return;
  rb->registered_ = true;
  rb->shapeDirty_ = true;
  bodies_.push_back(rb);
  topologyDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  movableDirty_ = true;
  RemoveBodyObject(rb);
  if (!rb->registered_) return;
  rb->registered_ = false;
  std::erase(bodies_, rb);
  for (Collider* c : colliders_)
    if (c->owner_ == rb) {
      c->owner_ = nullptr;
      c->compoundIndex_ = -1;
    }
  for (WheelCollider* w : wheels_)
    if (w->owner_ == rb) {
      w->owner_ = nullptr;
      w->index_ = -1;
    }
  rb->shapeDirty_ = true;
  topologyDirty_ = true;
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
  if (std::find(wheels_.begin(), wheels_.end(), w) != wheels_.end()) return;
  wheels_.push_back(w);
  topologyDirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  auto it = std::find(wheels_.begin(), wheels_.end(), w);
  if (it == wheels_.end()) return;
  wheels_.erase(it);
  DetachFromOwner(w);
  topologyDirty_ = true;
}

void PhysicsWorld::DetachFromOwner(Collider* c) {
  Rigidbody* rb = c->owner_;
  c->owner_ = nullptr;
  c->compoundIndex_ = -1;
  if (!rb) return;
  topologyDirty_ = true;
  movableDirty_ = true;
  // Taken out of the lists at once: the body must never reach a collider that went.
  if (std::erase(rb->triggerColliders_, c) > 0) RemoveStaticObject(c);
  // A solid part leaves a hole in the body's shape that only a rebuild closes; until
  // then its shape stays in the body but no longer names it.
  for (auto& shape : rb->childShapes_)
    if (shape->shape && shape->shape->getUserPointer() == c) shape->shape->setUserPointer(nullptr);
  if (std::erase(rb->compoundColliders_, c) > 0 || !c->isTrigger) rb->shapeDirty_ = true;
}

void PhysicsWorld::DetachFromOwner(WheelCollider* w) {
  Rigidbody* rb = w->owner_;
  w->owner_ = nullptr;
  w->index_ = -1;
  if (!rb) return;
  topologyDirty_ = true;
  if (rb->vehicle_) std::erase(rb->vehicle_->wheels, w);
  rb->shapeDirty_ = true;
}

void PhysicsWorld::OnParentChanged(Transform* t) {
  if (colliders_.empty() && wheels_.empty()) return;
  ReattachBelow(t, t);
}

void PhysicsWorld::ReattachBelow(Transform* moved, Transform* t) {
  // A part of a body that moved along with it (the body at or below `moved`) keeps its
  // place in it: a bus put under another parent is not rebuilt, wheels and all.
  auto movedAlong = [moved](const Rigidbody* rb) { return rb && rb->transform()->IsChildOf(moved); };
  for (const auto& comp : t->gameObject()->components()) {
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      if (!c->registered_ || movedAlong(c->owner_)) continue;
      // Static ones are placed afresh too: their scenery flag may have changed.
      DetachFromOwner(c);
      RemoveStaticObject(c);
      topologyDirty_ = true;
    } else if (auto* w = dynamic_cast<WheelCollider*>(comp.get())) {
      if (movedAlong(w->owner_)) continue;
      if (w->owner_) DetachFromOwner(w);
      topologyDirty_ = true;
    }
  }
  for (Transform* child : t->children()) ReattachBelow(moved, child);
}

// ---- building -------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(GameObject* go) const {
  // The nearest body the world knows, on the object or above it.
  for (Transform* t = go->transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->registered_) return rb;
  return nullptr;
}

void PhysicsWorld::ResolveTopology() {
  movableDirty_ = true;
  topologyDirty_ = false;
  for (Collider* c : colliders_) {
    Rigidbody* rb = FindBody(c->gameObject());
    if (rb != c->owner_) {
      DetachFromOwner(c);
      RemoveStaticObject(c);
      c->owner_ = rb;
      if (rb && c->isTrigger && rb->inWorld_ && !rb->shapeDirty_) {
        Transform* t = rb->transform();
        Quaternion trot = t->rotation().Normalized();
        AttachTrigger(rb, c, c->MakeShape(Abs(c->transform()->lossyScale())),
                      ToBt(t->position() + trot * rb->comLocal_, trot));
      } else if (rb) {
        rb->shapeDirty_ = true;
      }
    }
    if (!rb && !c->inWorld_) PlaceStatic(c);
  }
  for (WheelCollider* w : wheels_) {
    Rigidbody* rb = FindBody(w->gameObject());
    if (rb != w->owner_) {
      DetachFromOwner(w);
      w->owner_ = rb;
      if (rb) rb->shapeDirty_ = true;
    }
  }
  for (Rigidbody* rb : bodies_)
    if (rb->shapeDirty_ || !rb->inWorld_) BuildBody(rb);
}

btCollisionObject* PhysicsWorld::NewColliderObject(Collider* c, std::unique_ptr<BulletShape> shape,
                                                   PhysicsProxy::Kind kind, Rigidbody* body) {
  c->shape_ = std::move(shape);
  c->object_ = std::make_unique<btCollisionObject>();
  if (!c->proxy_) c->proxy_ = std::make_unique<PhysicsProxy>();
  c->proxy_->kind = kind;
  c->proxy_->collider = c;
  c->proxy_->body = body;
  btCollisionObject* o = c->object_.get();
  c->shape_->shape->setUserPointer(c);
  o->setCollisionShape(c->shape_->shape.get());
  o->setUserPointer(c->proxy_.get());
  return o;
}

void PhysicsWorld::PlaceStatic(Collider* c) {
  movableDirty_ = true;
  auto shape = c->MakeShape(Abs(c->transform()->lossyScale()));
  if (!shape || !shape->shape) return;
  btCollisionObject* o = NewColliderObject(c, std::move(shape), PhysicsProxy::Kind::StaticCollider, nullptr);
  o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                       (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  o->setFriction(c->friction);
  o->setRestitution(c->bounciness);
  Vector3 pos;
  Quaternion rot;
  ColliderPose(c, c->shape_.get(), &pos, &rot);
  o->setWorldTransform(ToBt(pos, rot));
  o->setActivationState(ISLAND_SLEEPING);
  world_->addCollisionObject(o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  c->inWorld_ = true;
  c->static_ = c->gameObject()->IsStaticInHierarchy();
  c->placedVersion_ = c->transform()->poseVersion();
}

void PhysicsWorld::RemoveStaticObject(Collider* c) {
  movableDirty_ = true;
  if (c->inWorld_ && c->object_ && world_) world_->removeCollisionObject(c->object_.get());
  c->inWorld_ = false;
  c->object_.reset();
  c->shape_.reset();
}

void PhysicsWorld::RemoveBodyObject(Rigidbody* rb) {
  RemoveVehicle(rb);
  if (rb->proxy_ && rb->proxy_->resting) {
    // Out of the world it is no longer at rest; building it again sets its state afresh.
    rb->proxy_->resting = false;
    --resting_;
  }
  // Joints on the body (ragdolls) leave the world with it, so none points at a dead body.
  if (rb->body_ && world_)
    while (rb->body_->getNumConstraintRefs() > 0) world_->removeConstraint(rb->body_->getConstraintRef(0));
  if (rb->inWorld_ && rb->body_ && world_) world_->removeRigidBody(rb->body_.get());
  rb->inWorld_ = false;
  for (Collider* c : rb->triggerColliders_) RemoveStaticObject(c);
  for (Collider* c : rb->compoundColliders_) c->compoundIndex_ = -1;
  rb->triggerColliders_.clear();
  rb->compoundColliders_.clear();
}

void PhysicsWorld::BuildBody(Rigidbody* rb) {
  movableDirty_ = true;
  RemoveBodyObject(rb);
  Transform* t = rb->transform();
  Vector3 tpos = t->position();
  Quaternion trot = t->rotation().Normalized();

  std::vector<Collider*> mine;
  for (Collider* c : colliders_)
    if (c->owner_ == rb) mine.push_back(c);

  // Centre of mass: volume-weighted over the solid colliders, or as set.
  Vector3 comLocal = rb->centerOfMass;
  if (rb->automaticCenterOfMass) {
    Vector3 sum;
    float total = 0;
    for (Collider* c : mine) {
      if (c->isTrigger || c->concave()) continue;
      Vector3 s = Abs(c->transform()->lossyScale());
      float w = std::max(c->volume() * s.x * s.y * s.z, 1e-6f);
      sum += c->transform()->TransformPoint(c->center) * w;
      total += w;
    }
    comLocal = total > 0 ? trot.Inverse() * (sum / total - tpos) : Vector3{};
  }
  rb->comLocal_ = comLocal;
  btTransform bodyTr = ToBt(tpos + trot * comLocal, trot);
  btTransform toBody = bodyTr.inverse();

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(mine.size()) + 1);
  std::vector<std::unique_ptr<BulletShape>> shapes;
  for (Collider* c : mine) {
    auto shape = c->MakeShape(Abs(c->transform()->lossyScale()));
    if (!shape || !shape->shape) continue;
    if (c->concave() && !c->isTrigger && !rb->isKinematic) {
      Debug::LogError("'" + c->gameObject()->path() + "': a " + c->TypeName() +
                      " cannot move with a dynamic Rigidbody (use a convex MeshCollider); ignored");
      continue;
    }
    if (c->isTrigger) {
      AttachTrigger(rb, c, std::move(shape), bodyTr);
    } else {
      Vector3 pos;
      Quaternion rot;
      ColliderPose(c, shape.get(), &pos, &rot);
      btTransform local = toBody * ToBt(pos, rot);
      shape->shape->setUserPointer(c);
      compound->addChildShape(local, shape->shape.get());
      c->compoundIndex_ = static_cast<int>(rb->compoundColliders_.size());
      rb->compoundColliders_.push_back(c);
      shapes.push_back(std::move(shape));
    }
  }
  if (rb->compoundColliders_.empty()) {
    // Bullet wants a shape; this one never collides (the pair filter skips bodies
    // without colliders).
    auto s = std::make_unique<BulletShape>();
    s->shape = std::make_unique<btSphereShape>(0.1f);
    compound->addChildShape(btTransform::getIdentity(), s->shape.get());
    shapes.push_back(std::move(s));
  }

  if (!rb->body_) {
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, compound.get());
    rb->body_ = std::make_unique<btRigidBody>(ci);
  } else {
    rb->body_->setCollisionShape(compound.get());
  }
  // The old shapes go only now that the body no longer points at them.
  rb->compound_ = std::move(compound);
  rb->childShapes_ = std::move(shapes);

  btRigidBody* body = rb->body_.get();
  body->setUserPointer(rb->proxy_.get());
  const Collider* first = rb->compoundColliders_.empty() ? nullptr : rb->compoundColliders_[0];
  body->setFriction(first ? first->friction : 0.6f);
  body->setRestitution(first ? first->bounciness : 0.0f);
  body->setWorldTransform(bodyTr);
  body->setInterpolationWorldTransform(bodyTr);
  // Apply every setting afresh.
  rb->appliedMass_ = -1;
  rb->appliedKinematic_ = !rb->isKinematic;
  rb->appliedDrag_ = rb->appliedAngularDrag_ = -1;
  rb->appliedConstraints_ = -1;
  rb->ApplySettings();
  world_->addRigidBody(body);
  rb->inWorld_ = true;
  rb->appliedGravity_ = !rb->useGravity;  // addRigidBody set the world's gravity
  rb->ApplySettings();
  rb->shapeDirty_ = false;
  rb->placedVersion_ = t->poseVersion();
  rb->pushedVersion_ = 0;
  BuildVehicle(rb);
}

void PhysicsWorld::AttachTrigger(Rigidbody* rb, Collider* c, std::unique_ptr<BulletShape> shape,
                                 const btTransform& bodyTr) {
  if (!shape || !shape->shape) return;
  movableDirty_ = true;
  Vector3 pos;
  Quaternion rot;
  ColliderPose(c, shape.get(), &pos, &rot);
  btTransform local = bodyTr.inverse() * ToBt(pos, rot);
  // A trigger cannot be part of a solid body: it gets its own object that rides along.
  btCollisionObject* o = NewColliderObject(c, std::move(shape), PhysicsProxy::Kind::BodyTrigger, rb);
  o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
  o->forceActivationState(DISABLE_DEACTIVATION);
  o->setWorldTransform(bodyTr * local);
  c->offsetPos_ = FromBt(local.getOrigin());
  c->offsetRot_ = FromBt(local.getRotation());
  world_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  c->inWorld_ = true;
  rb->triggerColliders_.push_back(c);
}

void PhysicsWorld::BuildVehicle(Rigidbody* rb) {
  RemoveVehicle(rb);
  std::vector<WheelCollider*> ws;
  for (WheelCollider* w : wheels_)
    if (w->owner_ == rb) ws.push_back(w);
  if (ws.empty()) return;
  auto v = std::make_unique<VehicleState>();
  v->raycaster =
      std::make_unique<WheelRaycaster>(world_.get(), static_cast<btDbvtBroadphase*>(broadphase_.get()), rb);
  v->vehicle = std::make_unique<btRaycastVehicle>(v->tuning, rb->body_.get(), v->raycaster.get());
  v->vehicle->setCoordinateSystem(0, 1, 2);
  btTransform toBody = rb->body_->getWorldTransform().inverse();
  for (size_t i = 0; i < ws.size(); ++i) {
    WheelCollider* w = ws[i];
    btVector3 top = toBody * ToBt(w->transform()->TransformPoint(w->center));
    // Down the body's up axis; the axle along -x makes +z the rolling direction.
    v->vehicle->addWheel(top, btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionDistance, w->radius, v->tuning,
                         top.z() > 0);
    w->index_ = static_cast<int>(i);
  }
  v->wheels = std::move(ws);
  rb->vehicle_ = std::move(v);
  rb->body_->forceActivationState(DISABLE_DEACTIVATION);
  SyncWheelParams(rb);
  rb->vehicle_->vehicle->resetSuspension();
}

void PhysicsWorld::RemoveVehicle(Rigidbody* rb) {
  if (!rb->vehicle_) return;
  for (WheelCollider* w : rb->vehicle_->wheels) w->index_ = -1;
  rb->vehicle_.reset();
}

void PhysicsWorld::SyncWheelParams(Rigidbody* rb) {
  VehicleState* v = rb->vehicle_.get();
  if (!v) return;
  const float mass = std::max(rb->appliedMass_, 1e-3f);
  const float dt = Time::fixedDeltaTime();
  const float g = gravity_.magnitude();
  const int n = static_cast<int>(v->wheels.size());
  auto finite = [](float x, float fallback) { return std::isfinite(x) ? x : fallback; };
  for (int i = 0; i < n; ++i) {
    WheelCollider* w = v->wheels[size_t(i)];
    btWheelInfo& wi = v->vehicle->getWheelInfo(i);
    float r = std::clamp(finite(w->radius, 0.5f), 0.05f, 5.0f);
    float travel = std::clamp(finite(w->suspensionDistance, 0.3f), 0.01f, 5.0f);
    float target = std::clamp(finite(w->suspensionSpring.targetPosition, 0.5f), 0.0f, 0.95f);
    // Bullet's wheel never hangs below its rest length, where its spring is relaxed:
    // the relaxed point is the target position, and the wheel may rise to the top.
    float rest = travel * (1 - target);
    wi.m_wheelsRadius = r;
    wi.m_suspensionRestLength1 = rest;
    wi.m_maxSuspensionTravelCm = rest * 100;
    // Bullet's spring and damper are per kilogram of chassis.
    wi.m_suspensionStiffness = std::max(finite(w->suspensionSpring.spring, 0), 0.0f) / mass;
    float damper = std::max(finite(w->suspensionSpring.damper, 0), 0.0f) / mass;
    wi.m_wheelsDampingCompression = damper;
    wi.m_wheelsDampingRelaxation = damper;
    wi.m_frictionSlip = std::max(finite(w->frictionSlip, 1), 0.0f);
    wi.m_rollInfluence = std::clamp(finite(w->rollInfluence, 0.3f), 0.0f, 1.0f);
    float maxForce = finite(w->maxSuspensionForce, 0);
    wi.m_maxSuspensionForce = maxForce > 0 ? maxForce : std::max(3.0f * mass * g / float(n), 6000.0f);
    wi.m_steering = std::clamp(finite(w->steerAngle, 0), -80.0f, 80.0f) * kDeg2Rad;
    wi.m_engineForce = std::clamp(finite(w->motorTorque, 0), -1e7f, 1e7f) / r;
    // Bullet's brake is the most impulse a wheel may take from rolling per step.
    wi.m_brake = std::clamp(finite(w->brakeTorque, 0), 0.0f, 1e7f) / r * dt;
  }
}

// ---- the step -------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
  SyncTopology();
  PushBeforeStep();
}

void PhysicsWorld::UpdateBodyTriggers(Rigidbody* rb) {
  if (rb->triggerColliders_.empty()) return;
  const btTransform& bodyTr = rb->body_->getWorldTransform();
  for (Collider* c : rb->triggerColliders_)
    if (c->object_) c->object_->setWorldTransform(bodyTr * ToBt(c->offsetPos_, c->offsetRot_));
}

btTransform PhysicsWorld::PushedPose(const Rigidbody* rb) {
  const Transform* t = rb->transform();
  const Quaternion rot = t->rotation().Normalized();
  return ToBt(t->position() + rot * rb->comLocal_, rot);
}

void PhysicsWorld::PushBeforeStep() {
  GatherRestObstacles();
  for (Rigidbody* rb : bodies_) {
    if (!rb->inWorld_) continue;
    if (rb->proxy_->resting) {
      if (!FollowRest(rb)) continue;
      EndRest(rb, true);
    }
    if (!rb->SettingsApplied()) rb->ApplySettings();
    btRigidBody* body = rb->body_.get();
    Transform* t = rb->transform();
    // A kinematic body is placed every step, unless its transform has not moved since
    // the last time: then Bullet already holds that very pose. A dynamic one only when
    // something else than the world moved it.
    const uint64_t version = t->poseVersion();
    if (version != (rb->isKinematic ? rb->pushedVersion_ : rb->placedVersion_)) {
      const btTransform tr = PushedPose(rb);
      body->setWorldTransform(tr);
      // A kinematic body keeps its previous pose here so the step derives its velocity;
      // a dynamic one is placed (teleported) with its velocity kept.
      if (!rb->isKinematic) {
        body->setInterpolationWorldTransform(tr);
        body->activate(true);
      }
      rb->placedVersion_ = version;
      if (rb->isKinematic) rb->pushedVersion_ = version;
      UpdateBodyTriggers(rb);
    }
    // A dynamic body moves by itself: should it turn kinematic, it is placed afresh.
    if (!rb->isKinematic) rb->pushedVersion_ = 0;
    if (rb->vehicle_) SyncWheelParams(rb);
    rb->preVel_ = FromBt(body->getLinearVelocity());
    rb->preAngVel_ = FromBt(body->getAngularVelocity());
    rb->preCom_ = FromBt(body->getCenterOfMassPosition());
    if (rb->isKinematic) RestIfAlone(rb);
  }
  if (movableDirty_) {
    // Colliders without a body that may move, in registration order (the order their
    // bounds are updated in): the rest never need a look here.
    movable_.clear();
    for (Collider* c : colliders_)
      if (!c->owner_ && c->inWorld_ && !c->static_) movable_.push_back(c);
    movableDirty_ = false;
  }
  for (Collider* c : movable_) {
    Transform* t = c->transform();
    const uint64_t version = t->poseVersion();
    if (version == c->placedVersion_) continue;
    c->placedVersion_ = version;
    Vector3 pos;
    Quaternion rot;
    ColliderPose(c, c->shape_.get(), &pos, &rot);
    c->object_->setWorldTransform(ToBt(pos, rot));
    world_->updateSingleAabb(c->object_.get());
  }
}

void PhysicsWorld::PoseWheelModels(Rigidbody* rb) {
  VehicleState* v = rb->vehicle_.get();
  Quaternion bodyRot = FromBt(rb->body_->getWorldTransform().getRotation());
  for (WheelCollider* w : v->wheels) {
    Vector3 pos;
    Quaternion rot;
    Transform* model = w->wheelModel.get();
    w->PoseAfterStep(bodyRot, &pos, model ? &rot : nullptr);
    if (model) model->SetPositionAndRotation(pos, rot);
  }
}

void PhysicsWorld::PullAfterStep() {
  for (Rigidbody* rb : bodies_) {
    if (!rb->inWorld_) continue;
    btRigidBody* body = rb->body_.get();
    if (!rb->isKinematic && body->isActive()) {
      const btTransform& tr = body->getWorldTransform();
      Quaternion rot = FromBt(tr.getRotation());
      Vector3 pos = rb->BodyToTransformPos(FromBt(tr.getOrigin()), rot);
      Transform* t = rb->transform();
      if (!IsFinite(pos) || !IsFinite(rot) || !IsFinite(FromBt(body->getLinearVelocity()))) {
        // Never let a blown-up body poison the scene: put it back where it was, at rest.
        Debug::LogError("'" + rb->gameObject()->path() + "': physics state became non-finite; body reset");
        Vector3 p0 = t->position();
        Quaternion q0 = t->rotation().Normalized();
        btTransform back = ToBt(p0 + q0 * rb->comLocal_, q0);
        body->setWorldTransform(back);
        body->setInterpolationWorldTransform(back);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        continue;
      }
      t->SetPosition(pos);
      t->SetRotation(rot);
      rb->placedVersion_ = t->poseVersion();
      UpdateBodyTriggers(rb);
    }
    if (rb->vehicle_) PoseWheelModels(rb);
  }
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  SyncTopology();
  lastDt_ = dt;
  PushBeforeStep();
  if (layersChanged_) {
    // Pairs the matrix allows again are looked for now, and examined in this step.
    EndAllRests();
    RefilterPairs();
  }
  // Wheels first: their suspension and tyre impulses then go through the same
  // integration as gravity, so a vehicle at rest reads zero velocity.
  for (Rigidbody* rb : bodies_) {
    if (!rb->inWorld_ || !rb->vehicle_ || rb->isKinematic) continue;
    auto* rays = static_cast<WheelRaycaster*>(rb->vehicle_->raycaster.get());
    rays->Prepare(*rb->vehicle_->vehicle);
    rb->vehicle_->vehicle->updateVehicle(dt);
    rays->Finish();
  }
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  PullAfterStep();
  CollectAndDeliverReports();
}

}  // namespace bw
