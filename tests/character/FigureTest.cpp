// The simple-part humanoid: gait by speed, breath, emotes played once; its ragdoll made
// at the walker's pose, falling and settling with its joints holding; bad templates
// refused with an error, never a crash.
#include <cmath>

#include "runtime/character/HumanoidFigure.h"
#include "runtime/character/HumanoidGait.h"
#include "runtime/character/Ragdoll.h"
#include "runtime/character/RagdollTemplate.h"
#include "runtime/components/Animator.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Rigidbody.h"
#include "tests/character/CharacterTestUtil.h"

using namespace bw;

namespace {

constexpr int kRightArm = 4, kLeftLeg = 5, kRightLeg = 6;

bool LoggedError(const std::string& needle) {
  for (const std::string& l : Debug::TakeCaptured())
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

float SwingDegrees(const GaitLimb& l) {
  Transform* t = l.bone.get();
  return Quaternion::Angle(l.rest, t->localRotation());
}

using FigureTest = test::CharacterTest;

TEST_F(FigureTest, LegsSwingAgainstEachOtherWiderWhenFaster) {
  HumanoidFigure f = HumanoidFigure::Build("Walker");
  auto& limbs = f.gait->limbs;
  // Standing: the legs keep still (only the upper body breathes).
  f.animator->SetFloat("speed", 0);
  float maxLeg = 0, maxArm = 0;
  for (int i = 0; i < 200; ++i) {
    f.gait->Animate(0.02f);
    maxLeg = std::max(maxLeg, SwingDegrees(limbs[kLeftLeg]));
    maxArm = std::max(maxArm, SwingDegrees(limbs[kRightArm]));
  }
  EXPECT_LT(maxLeg, 1e-3f);
  EXPECT_GT(maxArm, 0.5f);  // the breath
  EXPECT_LT(maxArm, limbs[kRightArm].breath + 0.1f);

  float widest[2] = {};
  for (float speed : {1.5f, 4.5f}) {
    f.animator->SetFloat("speed", speed);
    float most = 0;
    bool opposite = true;
    for (int i = 0; i < 150; ++i) {
      f.gait->Animate(0.02f);
      float l = (limbs[kLeftLeg].bone->localRotation() * Vector3{0, -1, 0}).z;
      float r = (limbs[kRightLeg].bone->localRotation() * Vector3{0, -1, 0}).z;
      if (std::fabs(l) > 0.1f && l * r > 0) opposite = false;  // both feet forward at once
      most = std::max(most, SwingDegrees(limbs[kLeftLeg]));
    }
    EXPECT_TRUE(opposite) << "speed " << speed;
    widest[speed > 2] = most;
  }
  EXPECT_NEAR(widest[0], f.gait->SwingAt(kLeftLeg, 1.5f), 1);
  EXPECT_NEAR(widest[1], limbs[kLeftLeg].maxSwing, 1);  // capped
  EXPECT_GT(widest[1], widest[0] * 1.5f);
}

TEST_F(FigureTest, EmoteTriggerPlaysItsClipOnceThenWalksOn) {
  HumanoidFigure f = HumanoidFigure::Build("Walker");
  GaitLimb& arm = f.gait->limbs[kRightArm];
  f.animator->SetInteger("emoteClip", 0);  // "Wave": the right arm up
  f.animator->SetTrigger("emote");
  f.gait->Animate(0.02f);
  EXPECT_EQ(f.gait->playingEmote(), "Wave");
  EXPECT_FALSE(f.animator->IsTriggerSet("emote"));
  float peak = 0;
  float length = f.gait->emotes[0].length;
  for (float t = 0; t < length; t += 0.02f) {
    f.gait->Animate(0.02f);
    peak = std::max(peak, (arm.bone->localRotation() * Vector3{0, -1, 0}).y);
  }
  EXPECT_GT(peak, 0.5f) << "the hand should go above the shoulder";
  EXPECT_EQ(f.gait->playingEmote(), "");
  f.gait->Animate(0.02f);
  EXPECT_LT((arm.bone->localRotation() * Vector3{0, -1, 0}).y, -0.9f);  // down again

  EXPECT_TRUE(f.gait->PlayEmote("Bow"));
  EXPECT_EQ(f.gait->playingEmote(), "Bow");
  EXPECT_FALSE(f.gait->PlayEmote("Dance"));
  EXPECT_TRUE(LoggedError("no emote \"Dance\""));
  f.animator->SetInteger("emoteClip", 9);
  f.animator->SetTrigger("emote");
  f.gait->Animate(0.02f);
  EXPECT_TRUE(LoggedError("emote clip 9"));
  EXPECT_EQ(f.gait->playingEmote(), "Bow");  // the bad trigger changed nothing
}

TEST_F(FigureTest, ControllerSpeedDrivesTheGait) {
  test::MakeGround();
  ThirdPersonController* walker = test::MakeWalker();
  HumanoidFigure f = HumanoidFigure::Build("Model", walker->transform());
  walker->animator = f.animator;
  Walk(0, 1, true);
  Seconds(1);
  EXPECT_NEAR(f.animator->GetFloat("speed"), walker->runSpeed, 0.05f);
  EXPECT_TRUE(f.animator->GetBool("grounded"));
  EXPECT_GT(SwingDegrees(f.gait->limbs[kLeftLeg]) + SwingDegrees(f.gait->limbs[kRightLeg]), 5);
}

TEST_F(FigureTest, RagdollFromTheWalkersPoseFallsAndSettles) {
  test::MakeGround();
  // The template: a figure kept out of the world; the walker: another, mid-stride.
  HumanoidFigure tpl = HumanoidFigure::Build("DeadBody");
  tpl.root->SetActive(false);
  HumanoidFigure walker = HumanoidFigure::Build("Pedestrian");
  walker.root->transform()->SetPosition({0, 0, 0});
  walker.animator->SetFloat("speed", 1.5f);
  for (int i = 0; i < 20; ++i) walker.gait->Animate(0.02f);
  Quaternion leg = walker.gait->limbs[kLeftLeg].bone->localRotation();

  Ragdoll* rd = Ragdoll::Spawn(tpl.ragdoll, {0, 0.05f, 0}, Quaternion::Euler(0, 90, 0), walker.root->transform());
  ASSERT_NE(rd, nullptr);
  ASSERT_EQ(rd->bodies().size(), 7u);
  EXPECT_EQ(rd->jointCount(), 6);
  // The leg's body starts as the walker's leg was, turned with the ragdoll.
  Quaternion legWorld = Quaternion::Euler(0, 90, 0) * walker.gait->limbs[kLeftLeg].bone->parent()->localRotation() * leg;
  EXPECT_LT(Quaternion::Angle(rd->bodies()[kLeftLeg]->transform()->rotation(), legWorld), 1);
  EXPECT_TRUE(tpl.root->activeSelf() == false);  // the template stays as it was

  rd->AddImpulse({30, 10, 0});
  Vector3 start = rd->rootPosition();
  Seconds(6);
  EXPECT_TRUE(rd->Settled(0.2f));
  EXPECT_GT(rd->rootPosition().x, start.x + 0.3f);  // thrown along +x
  EXPECT_LT(rd->rootPosition().y, 0.5f);          // lying down
  for (const Ref<Rigidbody>& b : rd->bodies()) {
    EXPECT_GT(b->worldCenterOfMass().y, 0.0f);  // on the ground, not through it
    // Joints hold: no part strays from the hips further than a limb's length.
    EXPECT_LT(Vector3::Distance(b->worldCenterOfMass(), rd->rootPosition()), 1.2f);
  }
}

TEST_F(FigureTest, ALimbLostMidFallTakesItsJointWithoutACrash) {
  test::MakeGround();
  HumanoidFigure tpl = HumanoidFigure::Build("DeadBody");
  Ragdoll* rd = Ragdoll::Spawn(tpl.ragdoll, {3, 0.1f, 0}, Quaternion::identity());
  ASSERT_NE(rd, nullptr);
  Steps(5);
  Object::Destroy(rd->bodies()[kRightArm]->gameObject());
  Steps(5);
  EXPECT_EQ(rd->jointCount(), 5);
  rd->bodies()[2]->gameObject()->AddComponent<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
  Steps(5);  // the head's body is rebuilt with the new collider: its joint is made again
  EXPECT_EQ(rd->jointCount(), 5);
  Object::Destroy(rd->gameObject());
  Steps(5);
}

// A leg of two parts with a knee hinge: the shin turns about the thigh's x axis only,
// within the knee's limits, and stays hung at the knee.
TEST_F(FigureTest, HingeJointBendsAboutItsAxisOnlyAndHolds) {
  test::MakeGround();
  GameObject* leg = GameObject::Create("Leg");
  GameObject* thigh = GameObject::Create("Thigh", leg->transform());
  thigh->transform()->SetLocalPosition({0, 1.2f, 0});
  GameObject* shin = GameObject::Create("Shin", thigh->transform());
  shin->transform()->SetLocalPosition({0, -0.5f, 0});
  shin->transform()->SetLocalRotation(Quaternion::Euler(30, 0, 0));  // bent a little, so it folds
  auto* tpl = leg->AddComponent<RagdollTemplate>();
  RagdollPart a;
  a.bone = thigh->transform();
  a.center = {0, -0.25f, 0};
  a.size = {0.15f, 0.5f, 0.15f};
  RagdollPart b = a;
  b.bone = shin->transform();
  b.parent = 0;
  b.joint = "hinge";
  b.limits = {0, 120, 0};
  tpl->parts = {a, b};
  leg->SetActive(false);
  Ragdoll* rd = Ragdoll::Spawn(tpl, {0, 0, 0}, Quaternion::identity());
  ASSERT_NE(rd, nullptr);
  EXPECT_EQ(rd->jointCount(), 1);
  Transform* t0 = rd->bodies()[0]->transform();
  Transform* t1 = rd->bodies()[1]->transform();
  rd->bodies()[1]->AddForce({0, 0, 3}, ForceMode::Impulse);  // kick the shin forward
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    Vector3 knee = t0->position() + t0->rotation() * Vector3{0, -0.5f, 0};
    ASSERT_LT(Vector3::Distance(knee, t1->position()), 0.05f) << "the knee came apart at step " << i;
    Quaternion rel = t0->rotation().Inverse() * t1->rotation();
    float angle = Quaternion::Angle(Quaternion::identity(), rel);
    ASSERT_LT(angle, 125) << "bent past its limit at step " << i;
    if (angle > 5) {
      Vector3 axis = Vector3{rel.x, rel.y, rel.z}.normalized();
      ASSERT_GT(std::fabs(axis.x), 0.95f) << "turned off its hinge axis at step " << i;
    }
  }
}

TEST_F(FigureTest, BadTemplatesAreContentErrorsAndMakeNothing) {
  struct Case {
    const char* what;
    void (*spoil)(RagdollTemplate*);
    const char* expect;
  };
  const Case cases[] = {
      {"no bodies", [](RagdollTemplate* t) { t->parts.clear(); }, "no bodies"},
      {"no bone", [](RagdollTemplate* t) { t->parts[2].bone = nullptr; }, "no bone"},
      {"bone elsewhere", [](RagdollTemplate* t) { t->parts[2].bone = GameObject::Create("Stray")->transform(); },
       "below the template"},
      {"later parent", [](RagdollTemplate* t) { t->parts[1].parent = 3; }, "earlier part"},
      {"no mass", [](RagdollTemplate* t) { t->parts[0].mass = 0; }, "mass"},
      {"joint", [](RagdollTemplate* t) { t->parts[3].joint = "ball"; }, "joint must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HumanoidFigure f = HumanoidFigure::Build("Template");
    std::vector<std::string> problems;
    f.ragdoll->Validate(problems);
    EXPECT_TRUE(problems.empty());
    c.spoil(f.ragdoll);
    f.ragdoll->Validate(problems);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find(c.expect), std::string::npos) << problems[0];
    Debug::TakeCaptured();
    EXPECT_EQ(Ragdoll::Spawn(f.ragdoll, {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(LoggedError(c.expect));
  }
  EXPECT_EQ(Ragdoll::Spawn(nullptr, {}, Quaternion::identity()), nullptr);
  EXPECT_TRUE(LoggedError("no template"));
}

}  // namespace
