// The animator's limb-target pass: after the motions pose a figure, goals set by its
// listeners pull the hands onto world points by their weight, and the posed hand comes
// back as soon as nobody sets a goal.
#include "runtime/components/Animator.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "tests/components/EngineFramesTest.h"

using namespace bw;

namespace {

struct LimbTargetTest : EngineFramesTest {
  GameObject* figure = nullptr;
  GameObject* hand = nullptr;
  Animator* animator = nullptr;
  void SetUp() override {
    EngineFramesTest::SetUp();
    figure = GameObject::Create("Doctor");
    figure->SetActive(false);
    GameObject* arm = GameObject::Create("Arm", figure->transform());
    hand = GameObject::Create("RightHand", arm->transform());
    hand->transform()->SetLocalPosition({0.4f, 1.0f, 0.2f});
    animator = figure->AddComponent<Animator>();
    animator->rightHand = hand;
    // The walk swings the arm forward by 30° about x while "walk" is on.
    AnimatorMotion swing;
    swing.parameter = "walk";
    swing.target = arm;
    swing.on = {30, 0, 0};
    swing.duration = 0;
    animator->motions.push_back(swing);
    figure->SetActive(true);
  }
};

}  // namespace

TEST_F(LimbTargetTest, GoalsMoveTheHandByTheirWeightAfterThePoseAndLapseWhenNotSet) {
  animator->SetBool("walk", true);
  Run(1.0 / 60);
  const Vector3 posed = hand->transform()->position();  // where the walk puts the hand
  ASSERT_GT(Vector3::Distance(posed, {0.4f, 1.0f, 0.2f}), 0.05f) << "the motion moved it";

  const Vector3 grip{1, 0.8f, 1.5f};
  const Quaternion gripTurn = Quaternion::Euler(0, 90, 0);
  float weight = 1;
  bool holding = true;
  int calls = 0;
  animator->onAnimatorIK.Subscribe([&](int layer) {
    EXPECT_EQ(layer, 0);
    ++calls;
    if (!holding) return;
    animator->SetIKPosition(AvatarIKGoal::RightHand, grip);
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    animator->SetIKRotation(AvatarIKGoal::RightHand, gripTurn);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, weight);
  });
  for (int frame = 0; frame < 3; ++frame) {
    Run(1.0 / 60);
    EXPECT_LT(Vector3::Distance(hand->transform()->position(), grip), 1e-4f) << "on the grip, frame " << frame;
    EXPECT_LT(Quaternion::Angle(hand->transform()->rotation(), gripTurn), 0.1f);
  }
  EXPECT_EQ(calls, 3);

  weight = 0.5f;
  Run(1.0 / 60);
  // Half way from the pose the motions gave (not from last frame's grip).
  EXPECT_LT(Vector3::Distance(hand->transform()->position(), Vector3::Lerp(posed, grip, 0.5f)), 1e-4f);

  holding = false;
  Run(1.0 / 60);
  EXPECT_LT(Vector3::Distance(hand->transform()->position(), posed), 1e-4f) << "back to the pose";
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
}
