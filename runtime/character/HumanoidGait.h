// HumanoidGait: walk, run, idle and emote motion of a figure built from simple parts,
// driven by its Animator's parameters: "speed" (m/s, the controller sets it) swings each
// limb about its axis, a stride every `strideLength` metres, wider the faster; standing,
// the limbs sway with a slow breath; the "emote" trigger plays clip number "emoteClip"
// (or PlayEmote by name) once, blending in and out over its length, and then the gait
// goes on. Limb rotations are applied on top of the pose each limb had at start.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"

namespace bw {

class Animator;
class Transform;

struct GaitLimb {
  Ref<Transform> bone;
  Vector3 axis{1, 0, 0};      // local axis it swings about
  float phase = 0;            // of the stride, 0..1 (opposite limbs 0.5 apart)
  float swingPerSpeed = 14;   // degrees of swing per m/s
  float maxSwing = 50;        // degrees
  float breath = 0;           // degrees of idle sway
  Quaternion rest;            // taken at start
  bool restTaken = false;
  void Fields(FieldVisitor& v) {
    v.Field("bone", bone);
    v.Field("axis", axis);
    v.Field("phase", phase);
    v.Field("swingPerSpeed", swingPerSpeed);
    v.Field("maxSwing", maxSwing);
    v.Field("breath", breath);
  }
};

// One emote key: at the clip's middle, limb `limb` is turned by `euler` degrees (local).
struct EmoteKey {
  int limb = 0;
  Vector3 euler;
  float wave = 0;  // Hz: the turn also swings back and forth (a wave of the hand); 0 holds
  void Fields(FieldVisitor& v) {
    v.Field("limb", limb);
    v.Field("euler", euler);
    v.Field("wave", wave);
  }
};

struct EmoteClip {
  std::string name;
  float length = 2;  // seconds
  std::vector<EmoteKey> keys;
  void Fields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("length", length);
    v.Field("keys", keys);
  }
};

class HumanoidGait : public Component {
  BW_COMPONENT(HumanoidGait)
 public:
  Ref<Animator> animator;     // unset: the one on this object
  float strideLength = 1.4f;  // metres per full stride (two steps)
  float breathRate = 0.25f;   // breaths per second
  std::vector<GaitLimb> limbs;
  std::vector<EmoteClip> emotes;

  // Starts the named clip; false (and an error line) when there is none.
  bool PlayEmote(const std::string& name);
  void StopEmote();
  // The clip playing, or empty.
  std::string playingEmote() const;
  float stridePhase() const { return stride_; }  // 0..1
  // Degrees limb `i` swings at `speed` m/s.
  float SwingAt(int i, float speed) const;
  // Poses the limbs after `dt` seconds (LateUpdate does it every frame).
  void Animate(float dt);

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void LateUpdate() override;

 private:
  Animator* Anim();
  int emote_ = -1;
  float emoteTime_ = 0;
  float stride_ = 0, breath_ = 0;
  float walkBlend_ = 0;  // 0 standing .. 1 walking, eased
};

}  // namespace bw
