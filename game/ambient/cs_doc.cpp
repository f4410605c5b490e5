// cs_doc: hands on the grips, the stretcher placed ahead of the carrier.
#include "game/ambient/cs_doc.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"

using namespace bw;

BW_REGISTER_COMPONENT(cs_doc);

void cs_doc::Fields(FieldVisitor& v) {
  v.Field("animator", animator);
  v.Field("streacher", streacher);
  v.Field("right", right);
  v.Field("left", left);
}

void cs_doc::OnEnable() {
  if (!animator) animator = gameObject()->GetComponent<Animator>();
  if (!animator || subscription_) return;
  listening_ = animator.get();
  subscription_ = animator->onAnimatorIK.Subscribe([this](int layer) { OnAnimatorIK(layer); });
}

void cs_doc::OnDisable() {
  if (listening_ && subscription_) listening_->onAnimatorIK.Unsubscribe(subscription_);
  subscription_ = 0;
  listening_ = nullptr;
}

void cs_doc::OnAnimatorIK(int) {
  if (!animator) return;
  if (right) {
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKPosition(AvatarIKGoal::RightHand, right->position());
    animator->SetIKRotation(AvatarIKGoal::RightHand, right->rotation());
  }
  if (left) {
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
    animator->SetIKPosition(AvatarIKGoal::LeftHand, left->position());
    animator->SetIKRotation(AvatarIKGoal::LeftHand, left->rotation());
  }
}

void cs_doc::Update() {
  if (!streacher) return;
  Vector3 at = streacher->position();
  Transform* carrier = transform();
  streacher->SetPosition({at.x, at.y, carrier->position().z + kCarryAhead * carrier->forward().z});
  // The carrier's rotation quaternion's x and z read as degrees: a fraction of a degree
  // of tilt at most, so the stretcher rides (nearly) level, with yaw 0.
  Quaternion q = carrier->rotation();
  streacher->SetRotation(Quaternion::Euler(q.x, 0, q.z));
}
