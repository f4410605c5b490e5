// A humanoid built from simple parts, feet at its origin, facing +z: hips, torso, head,
// two arms and two legs, each a bone object whose origin is its joint (hip, shoulder,
// neck), with an Animator, a HumanoidGait that swings the limbs and plays the emotes
// "Wave", "Cheer" and "Bow", and a RagdollTemplate of seven boxes. `dress`, when given,
// is called for every part with the box it fills (bone frame) to add what shows it.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/Math.h"

namespace bw {

class Animator;
class GameObject;
class HumanoidGait;
class RagdollTemplate;
class Transform;

struct HumanoidFigure {
  GameObject* root = nullptr;
  Animator* animator = nullptr;
  HumanoidGait* gait = nullptr;
  RagdollTemplate* ragdoll = nullptr;

  using Dress = std::function<void(GameObject* bone, Vector3 center, Vector3 size)>;
  static HumanoidFigure Build(const std::string& name, Transform* parent = nullptr, const Dress& dress = {});
};

}  // namespace bw
