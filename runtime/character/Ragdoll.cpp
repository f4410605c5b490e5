// Ragdolls: bodies per part, Bullet joints between them, kept valid as bodies change.
#include "runtime/character/Ragdoll.h"

#include <cmath>
#include <string>

#include "runtime/character/HumanoidGait.h"
#include "runtime/character/RagdollTemplate.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {
// Spawn copies a template's object, poses the copy, flattens its bones into siblings and gives
// each a body, then leaves the joints to EnsureJoints. That runs again on every fixed step and
// rebuilds joints whose bodies were replaced, switched off or taken out of the world. bodies_ and
// twistAxes_ share the template's part index, which each Joint uses to find its two ends. The
// ragdoll owns its constraints while the physics world only points at them, so they are removed
// there before being freed.
BW_REGISTER_COMPONENT(Ragdoll);

namespace {

// `t`'s path below `root` ("Hips/Torso/LeftArm"); empty when it is not below it.
std::string PathBelow(const Transform* t, const Transform* root) {
  // Walks up from `t`, putting each name in front. If `root` is never met, `t` ends as null and
  // the partial path is thrown away.
  std::string path;
  for (; t && t != root; t = t->parent()) path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
  return t == root ? path : std::string();
}

// A frame whose x axis is `axis` (world), at `pivot`.
btTransform JointFrame(Vector3 pivot, Vector3 axis) {
  btVector3 x = ToBt(axis.normalized());
  // The cross product collapses when both vectors are nearly parallel, so an axis close to
  // vertical takes x as its helper. For an axis of (0,-1,0) this gives z = (0,0,1) and y =
  // (1,0,0).
  btVector3 helper = std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
  btVector3 z = x.cross(helper).normalized();
  btVector3 y = z.cross(x);
  // btMatrix3x3 takes its values row by row, so this lays the three axes out as columns.
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, ToBt(pivot));
}

}  // namespace

Ragdoll* Ragdoll::Spawn(RagdollTemplate* tpl, Vector3 position, Quaternion rotation, const Transform* pose) {
  if (!tpl) {
    Debug::LogError("Ragdoll: no template; nothing made");
    return nullptr;
  }
  // The code below uses bones and parent indices unchecked and relies on this test having passed.
  if (auto problems = tpl->Problems(); !problems.empty()) {
    Debug::LogErrorf("Ragdoll: {}; nothing made", problems.front());
    return nullptr;
  }
  GameObject* go = Instantiate(tpl->gameObject(), position, rotation);
  go->name = tpl->gameObject()->name + " (ragdoll)";
  RagdollTemplate* copy = go->GetComponent<RagdollTemplate>();
  // What animated the figure would fight the bodies.
  for (HumanoidGait* g : go->GetComponentsInChildren<HumanoidGait>(true)) g->SetEnabled(false);
  for (Animator* a : go->GetComponentsInChildren<Animator>(true)) a->SetEnabled(false);
  for (ThirdPersonController* c : go->GetComponentsInChildren<ThirdPersonController>(true)) c->SetEnabled(false);
  copy->SetEnabled(false);

  Ragdoll* rd = go->AddComponent<Ragdoll>();
  const auto& parts = copy->parts;
  // The pose first, while the bones still hang from each other.
  if (pose)
    for (size_t i = 0; i < parts.size(); ++i) {
      // Paths leave out the root's own name, so the live figure's root may be called something
      // else. A bone with no match keeps the template's pose.
      std::string path = PathBelow(tpl->parts[i].bone.get(), tpl->transform());
      if (const Transform* src = path.empty() ? nullptr : pose->Find(path))
        parts[i].bone->SetLocalRotation(src->localRotation());
    }
  // Then every bone on its own under the ragdoll, where it is now.
  std::vector<Transform*> bones;
  for (const RagdollPart& p : parts) bones.push_back(p.bone.get());
  // `true` keeps the world pose, so the limbs stay where the copied pose put them as the hierarchy
  // is flattened.
  for (Transform* b : bones) b->SetParent(go->transform(), true);
  for (size_t i = 0; i < parts.size(); ++i) {
    const RagdollPart& p = parts[i];
    GameObject* bone = bones[i]->gameObject();
    auto* box = bone->AddComponent<BoxCollider>();
    box->size = p.size;
    box->center = p.center;
    auto* rb = bone->AddComponent<Rigidbody>();
    rb->mass = p.mass;
    rb->angularDrag = 0.5f;  // limbs come to rest instead of spinning on the ground
    rd->bodies_.emplace_back(rb);
    // The twist axis runs from the joint to the body's centre. A centre within 1 mm of the joint
    // gives no usable direction, so straight down is taken.
    rd->twistAxes_.push_back(p.center.sqrMagnitude() > 1e-6f ? p.center.normalized() : Vector3{0, -1, 0});
    if (p.parent >= 0) {
      Joint j;
      j.part = static_cast<int>(i);
      j.parent = p.parent;
      j.hinge = p.joint == "hinge";
      j.limits = p.limits;
      rd->joints_.push_back(std::move(j));
    }
  }
  // EnsureJoints skips bodies that are not active and enabled, so the object has to be active
  // first.
  go->SetActive(true);
  rd->EnsureJoints();
  return rd;
}

Ragdoll::~Ragdoll() {
  for (Joint& j : joints_) Drop(j);
}

// Compares addresses only and never reads through `c`.
bool Ragdoll::InWorld(const btTypedConstraint* c) const {
  btDiscreteDynamicsWorld* w = PhysicsWorld::Get().dynamics();
  if (!c || !w) return false;
  for (int i = 0; i < w->getNumConstraints(); ++i)
    if (w->getConstraint(i) == c) return true;
  return false;
}

void Ragdoll::Drop(Joint& j) {
  if (!j.constraint) return;
  // A body that left the world took its joints out with it; then only ours is left to free.
  if (InWorld(j.constraint.get())) PhysicsWorld::Get().dynamics()->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void Ragdoll::EnsureJoints() {
  btDiscreteDynamicsWorld* w = PhysicsWorld::Get().dynamics();
  if (!w) return;
  for (Joint& j : joints_) {
    Rigidbody* pa = bodies_[size_t(j.parent)].get();
    Rigidbody* pb = bodies_[size_t(j.part)].get();
    btRigidBody* a = pa && pa->isActiveAndEnabled() ? pa->bulletBody() : nullptr;
    btRigidBody* b = pb && pb->isActiveAndEnabled() ? pb->bulletBody() : nullptr;
    // A constraint refers to the exact Bullet bodies it was made with, so a change of either one
    // means a new joint.
    if (j.constraint && (a != j.a || b != j.b || !InWorld(j.constraint.get()))) Drop(j);
    if (j.constraint || !a || !b) continue;
    Transform* bone = pb->transform();
    Vector3 pivot = bone->position();
    Vector3 twist = bone->rotation() * twistAxes_[size_t(j.part)];
    btTransform frame = j.hinge ? JointFrame(pivot, bone->right()) : JointFrame(pivot, twist);
    // The same world frame is expressed in each body's space. Both ends therefore coincide when
    // the joint is made, and its limits count from the pose at that moment.
    btTransform inA = a->getWorldTransform().inverse() * frame;
    btTransform inB = b->getWorldTransform().inverse() * frame;
    if (j.hinge) {
      // Bullet's hinge turns about the frame's z: put the bone's x there.
      btTransform rot(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
      // A quarter turn about y carries the local z axis onto the frame's x, which is the bone's
      // right.
      auto* h = new btHingeConstraint(*a, *b, inA * rot, inB * rot);
      h->setLimit(j.limits.x * kDeg2Rad, j.limits.y * kDeg2Rad);
      j.constraint.reset(h);
    } else {
      auto* c = new btConeTwistConstraint(*a, *b, inA, inB);
      c->setLimit(j.limits.x * kDeg2Rad, j.limits.y * kDeg2Rad, j.limits.z * kDeg2Rad);
      j.constraint.reset(c);
    }
    // Remembered so that the next call can tell whether either body was replaced.
    j.a = a;
    j.b = b;
    w->addConstraint(j.constraint.get(), true);  // joined parts do not collide
  }
}

void Ragdoll::FixedUpdate() { EnsureJoints(); }

void Ragdoll::OnDisable() {
  for (Joint& j : joints_) Drop(j);
}

// Falls back to the ragdoll object's own position when there is no root body.
Vector3 Ragdoll::rootPosition() const {
  Rigidbody* r = bodies_.empty() ? nullptr : bodies_[0].get();
  return r ? r->worldCenterOfMass() : transform()->position();
}

void Ragdoll::AddImpulse(Vector3 impulse) {
  for (const Ref<Rigidbody>& r : bodies_)
    if (Rigidbody* rb = r.get()) rb->AddForce(impulse, ForceMode::Impulse);
}

// Bodies that are gone are skipped, so with none left the answer is true.
bool Ragdoll::Settled(float speed) const {
  for (const Ref<Rigidbody>& r : bodies_)
    if (Rigidbody* rb = r.get(); rb && rb->velocity().magnitude() >= speed) return false;
  return true;
}

int Ragdoll::jointCount() const {
  int n = 0;
  for (const Joint& j : joints_) n += InWorld(j.constraint.get()) ? 1 : 0;
  return n;
}

}  // namespace bw
