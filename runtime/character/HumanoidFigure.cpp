// The simple-part humanoid: bones, gait limbs, emote clips and ragdoll parts.
#include "runtime/character/HumanoidFigure.h"

#include "runtime/character/HumanoidGait.h"
#include "runtime/character/RagdollTemplate.h"
#include "runtime/components/Animator.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"

namespace bw {

namespace {
struct Bone {
  const char* name;
  int parent;       // index in this table, -1: the figure's root
  Vector3 at;       // joint, parent bone's frame, metres
  Vector3 center;   // body box centre, own frame
  Vector3 size;     // body box, metres
  float mass;       // kg
  int ragdollParent;
  const char* joint;
  Vector3 limits;   // degrees
};
// Proportions of a 1.8 m adult.
const Bone kBones[] = {
    {"Hips", -1, {0, 0.95f, 0}, {0, 0.1f, 0}, {0.32f, 0.25f, 0.2f}, 10, -1, "cone", {0, 0, 0}},
    {"Torso", 0, {0, 0.2f, 0}, {0, 0.25f, 0}, {0.36f, 0.5f, 0.22f}, 15, 0, "cone", {20, 20, 15}},
    {"Head", 1, {0, 0.55f, 0}, {0, 0.12f, 0}, {0.22f, 0.24f, 0.22f}, 4, 1, "cone", {30, 30, 40}},
    {"LeftArm", 1, {-0.24f, 0.48f, 0}, {0, -0.3f, 0}, {0.1f, 0.6f, 0.1f}, 3, 1, "cone", {70, 70, 40}},
    {"RightArm", 1, {0.24f, 0.48f, 0}, {0, -0.3f, 0}, {0.1f, 0.6f, 0.1f}, 3, 1, "cone", {70, 70, 40}},
    {"LeftLeg", 0, {-0.1f, 0, 0}, {0, -0.45f, 0}, {0.14f, 0.9f, 0.14f}, 8, 0, "cone", {50, 30, 15}},
    {"RightLeg", 0, {0.1f, 0, 0}, {0, -0.45f, 0}, {0.14f, 0.9f, 0.14f}, 8, 0, "cone", {50, 30, 15}},
};
enum { kHips, kTorso, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg };
}  // namespace

HumanoidFigure HumanoidFigure::Build(const std::string& name, Transform* parent, const Dress& dress) {
  HumanoidFigure f;
  f.root = GameObject::Create(name, parent);
  Transform* bones[std::size(kBones)] = {};
  for (size_t i = 0; i < std::size(kBones); ++i) {
    const Bone& b = kBones[i];
    GameObject* go = GameObject::Create(b.name, b.parent < 0 ? f.root->transform() : bones[b.parent]);
    go->transform()->SetLocalPosition(b.at);
    bones[i] = go->transform();
    if (dress) dress(go, b.center, b.size);
  }
  f.animator = f.root->AddComponent<Animator>();
  f.gait = f.root->AddComponent<HumanoidGait>();
  f.gait->animator = f.animator;
  auto limb = [&](int bone, float phase, float perSpeed, float maxSwing, float breath) {
    GaitLimb l;
    l.bone = bones[bone];
    l.phase = phase;
    l.swingPerSpeed = perSpeed;
    l.maxSwing = maxSwing;
    l.breath = breath;
    f.gait->limbs.push_back(l);
  };
  // Limb order is the bone order, so emote keys can name bones by index.
  limb(kHips, 0, 0, 0, 0);
  limb(kTorso, 0, 1, 4, 1.5f);  // a slight lean into the walk, and the breath
  limb(kHead, 0, 0, 0, 1);
  limb(kLeftArm, 0.5f, 10, 40, 2);  // arms swing against the legs
  limb(kRightArm, 0, 10, 40, 2);
  limb(kLeftLeg, 0, 14, 45, 0);
  limb(kRightLeg, 0.5f, 14, 45, 0);
  // Positive z lifts the right arm out to the side (and negative the left).
  f.gait->emotes = {
      {"Wave", 2.5f, {{kRightArm, {0, 0, 150}, 2}}},
      {"Cheer", 2, {{kLeftArm, {0, 0, -160}, 0}, {kRightArm, {0, 0, 160}, 0}}},
      {"Bow", 1.6f, {{kTorso, {40, 0, 0}, 0}, {kHead, {15, 0, 0}, 0}}},
  };
  f.ragdoll = f.root->AddComponent<RagdollTemplate>();
  for (size_t i = 0; i < std::size(kBones); ++i) {
    const Bone& b = kBones[i];
    RagdollPart p;
    p.bone = bones[i];
    p.center = b.center;
    p.size = b.size;
    p.mass = b.mass;
    p.parent = b.ragdollParent;
    p.joint = b.joint;
    p.limits = b.limits;
    f.ragdoll->parts.push_back(p);
  }
  return f;
}

}  // namespace bw
