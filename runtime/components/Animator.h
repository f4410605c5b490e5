// Animator parameters (bool, int, float, trigger) driving simple motions of child
// objects: a door swinging on "open", a figure bobbing while "state" is 1, a panel
// sliding in on "in". Clips are named lengths that game code can time itself by.
//
// After the motions have posed the figure, a limb-target pass can pull its hands and
// feet onto points in the world (a carried stretcher's grips): listeners of
// `onAnimatorIK` set goals and weights each frame, and the pass moves the objects named
// as `leftHand`, `rightHand`, `leftFoot`, `rightFoot` that far towards them. The pose the
// motions gave is restored before the next frame's motions, so goals never pile up.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"

namespace bw {

// One motion: while its parameter is "on", the target moves from `off` to `on`.
//   bool: on while true; int: on while the value equals `value`; float: weight = value;
//   trigger: a pulse from off to on and back.
// `property`: "localPosition", "localEuler", "localScale", or "bob" (vertical
// oscillation of `on.y` metres at `on.x` Hz around the start position).
struct AnimatorMotion {
  std::string parameter;
  int value = 1;
  Ref<GameObject> target;  // null: the animator's own object
  std::string property = "localEuler";
  Vector3 off, on;
  float duration = 0.5f;  // seconds of game time for a full change
  float weight = 0;       // current blend, 0..1
  Vector3 base;           // start position for "bob"
  bool baseTaken = false;
  // The last "localEuler" angles turned into a rotation, and that rotation: a motion
  // held fully on (or part way) sets the same angles frame after frame.
  Vector3 eulerAngles;
  Quaternion eulerRotation;
  bool eulerMade = false;
  void Fields(FieldVisitor& v) {
    v.Field("parameter", parameter);
    v.Field("value", value);
    v.Field("target", target);
    v.Field("property", property);
    v.Field("off", off);
    v.Field("on", on);
    v.Field("duration", duration);
  }
};

struct AnimationClipInfo {
  std::string name;
  float length = 0;  // seconds
  void Fields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("length", length);
  }
};

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

class Animator : public Component {
  BW_COMPONENT(Animator)
 public:
  // Limb-target goals (world space), valid for the pass of the frame they are set in:
  // weights go back to 0 before every pass, so call these from `onAnimatorIK`.
  void SetIKPosition(AvatarIKGoal goal, Vector3 worldPosition);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);  // 0 .. 1
  void SetIKRotation(AvatarIKGoal goal, Quaternion worldRotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);  // 0 .. 1
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  // Raised every frame after the motions, with the layer index (always 0).
  Signal<int> onAnimatorIK;
  // The limb objects the pass moves (null: that goal moves nothing).
  Ref<GameObject> leftFoot, rightFoot, leftHand, rightHand;

  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // True while a trigger is set and not yet consumed by a motion.
  bool IsTriggerSet(const std::string& name) const;
  // Plays a named state from its start: remembered for inspection, and "state" motions
  // whose parameter is the state's name pulse like a trigger.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
  const std::string& currentState() const { return currentState_; }
  // Clips of this animator (scene data), for callers that wait for a clip's end.
  const std::vector<AnimationClipInfo>& animationClips() const { return clips; }
  float speed = 1;

  std::vector<AnimatorMotion> motions;
  std::vector<AnimationClipInfo> clips;

  void Fields(FieldVisitor& v) override;
  void Update() override;
  void OnEnable() override;

 private:
  struct Param {
    char type = 'b';  // b, i, f, t
    float value = 0;
  };
  struct NamedParam {
    std::string name;
    Param param;
  };
  float Target(AnimatorMotion& m, Param* p);  // p: the motion's parameter, null if unset
  void Apply(AnimatorMotion& m);
  void Apply(AnimatorMotion& m, int kind);
  GameObject* Limb(int goal) const;
  void RestoreLimbs();  // back to the pose the motions gave, before they run again
  void LimbTargetPass();
  struct Goal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0, rotationWeight = 0;
    // The limb's local pose before the pass moved it.
    Vector3 savedPosition;
    Quaternion savedRotation;
    bool saved = false;
  };
  Goal goals_[4];
  Param* Find(const std::string& name);
  const Param* Find(const std::string& name) const;
  Param& Slot(const std::string& name);  // found, or added unset
  // An animator has a handful of parameters, looked up for every motion every frame: a
  // short list searched by length first beats a tree of string compares.
  std::vector<NamedParam> params_;
  std::string currentState_;
};

}  // namespace bw
