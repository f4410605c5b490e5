// Animator's limb-target pass: hands and feet pulled onto world goals after the pose.
#include <algorithm>

#include "runtime/components/Animator.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"

namespace bw {

namespace {
// Pulls hand and foot objects toward world goals and can later undo it. LimbTargetPass zeroes the
// weights, raises onAnimatorIK so listeners can fill goals_ through the setters, then saves each
// weighted limb's local pose and blends it. RestoreLimbs writes the saved poses back; a second
// pass before it would save the already pulled pose instead.
int Index(AvatarIKGoal g) { return std::clamp(static_cast<int>(g), 0, 3); }
}  // namespace

void Animator::SetIKPosition(AvatarIKGoal g, Vector3 p) { goals_[Index(g)].position = p; }
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) { goals_[Index(g)].positionWeight = Mathf::Clamp01(w); }
void Animator::SetIKRotation(AvatarIKGoal g, Quaternion q) { goals_[Index(g)].rotation = q; }
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) { goals_[Index(g)].rotationWeight = Mathf::Clamp01(w); }
Vector3 Animator::GetIKPosition(AvatarIKGoal g) const { return goals_[Index(g)].position; }
float Animator::GetIKPositionWeight(AvatarIKGoal g) const { return goals_[Index(g)].positionWeight; }

GameObject* Animator::Limb(int goal) const {
  switch (goal) {
    case 0: return leftFoot.get();
    case 1: return rightFoot.get();
    case 2: return leftHand.get();
    default: return rightHand.get();
  }
}

void Animator::RestoreLimbs() {
  for (int i = 0; i < 4; ++i) {
    Goal& g = goals_[i];
    if (!g.saved) continue;
    // Cleared even when the limb is gone, so the old pose is not written to an object assigned
    // later.
    g.saved = false;
    if (GameObject* limb = Limb(i)) {
      limb->transform()->SetLocalPosition(g.savedPosition);
      limb->transform()->SetLocalRotation(g.savedRotation);
    }
  }
}

void Animator::LimbTargetPass() {
  // Most animators (doors, panels) have no limbs and nobody listening: nothing to do.
  if (onAnimatorIK.count() == 0) return;
  // Weights last one pass: listeners must set them again in each, while goal positions and
  // rotations persist.
  for (Goal& g : goals_) g.positionWeight = g.rotationWeight = 0;
  onAnimatorIK.Raise(0);
  for (int i = 0; i < 4; ++i) {
    Goal& g = goals_[i];
    GameObject* limb = Limb(i);
    if (!limb || (g.positionWeight <= 0 && g.rotationWeight <= 0)) continue;
    Transform* t = limb->transform();
    g.savedPosition = t->localPosition();
    g.savedRotation = t->localRotation();
    g.saved = true;
    // Blends from the pose as it stands: weight 0.25 covers a quarter of the way to the goal.
    if (g.positionWeight > 0) t->SetPosition(Vector3::Lerp(t->position(), g.position, g.positionWeight));
    if (g.rotationWeight > 0) t->SetRotation(Quaternion::Slerp(t->rotation(), g.rotation, g.rotationWeight));
  }
}

}  // namespace bw
