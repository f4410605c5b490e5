// One small scene with everything the walking character meets in town: the player's
// figure with its follow camera walks up a flight of steps onto a platform, into the
// wall at its end (stopped, the camera pulled in by the wall behind when it turns
// round), down again and into a parked bus (slid along, never through), and then falls
// as a ragdoll made at its pose that comes to rest on the ground.
#include <cmath>

#include "runtime/character/HumanoidFigure.h"
#include "runtime/character/HumanoidGait.h"
#include "runtime/character/Ragdoll.h"
#include "runtime/character/ThirdPersonCamera.h"
#include "runtime/components/Animator.h"
#include "runtime/input/ActionShortcut.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "tests/character/CharacterTestUtil.h"

using namespace bw;

namespace {

struct StreetCorner : test::CharacterTest {
  ThirdPersonController* walker = nullptr;
  ThirdPersonCamera* cam = nullptr;
  HumanoidFigure figure;
  HumanoidFigure deadBody;

  void SetUp() override {
    test::CharacterTest::SetUp();
    test::MakeGround();
    // Five 0.2 m steps from z = 2, then a platform 1 m up to a wall at z = 8.
    for (int i = 0; i < 5; ++i) {
      float top = 0.2f * float(i + 1), depth = i == 4 ? 4.6f : 0.35f;
      test::MakeBlock("Step", {0, top / 2, 2 + 0.35f * i + depth / 2}, {3, top, depth});
    }
    test::MakeBlock("Wall", {0, 2.5f, 8.25f}, {8, 5, 0.5f});
    // A bus parked beside the steps, its long side along z.
    test::MakeBlock("Bus", {-5, 1.65f, 3}, {2.5f, 3, 11});
    walker = test::MakeWalker();
    figure = HumanoidFigure::Build("Model", walker->transform());
    walker->animator = figure.animator;
    GameObject* c = GameObject::Create("Camera");
    cam = c->AddComponent<ThirdPersonCamera>();
    cam->target = walker->transform();
    walker->cameraTransform = c->transform();
    deadBody = HumanoidFigure::Build("DeadBody");
    deadBody.root->SetActive(false);
  }
  Vector3 Feet() const { return walker->transform()->position(); }
};

TEST_F(StreetCorner, WalksStepsIsStoppedByWallAndBusThenFallsAsARagdoll) {
  // Up the steps and on to the wall.
  Walk(0, 1);
  Seconds(6);
  EXPECT_NEAR(Feet().y, 1.0f, 0.03f);
  EXPECT_LT(Feet().z, 8 - walker->radius + 0.01f);
  EXPECT_GT(Feet().z, 7.5f);
  EXPECT_LT(walker->speed(), 0.1f);
  EXPECT_GT(cam->currentDistance(), cam->distance - 0.01f);  // the view back down is clear

  // Turn the camera round to face away from the wall: it is now behind the walker, so
  // the wall pulls it in and it stays on the walker's side.
  cam->Orbit(180, 0);
  Steps(2);
  EXPECT_LT(cam->currentDistance(), 1.0f);
  EXPECT_LT(cam->transform()->position().z, 8);

  // Forward is now back down the steps (the camera looks along -z), then left is
  // towards the bus; the walker slides along its side and never gets in.
  Walk(0, 1);
  Seconds(4);
  EXPECT_NEAR(Feet().y, 0, 0.03f);
  Walk(1, 0.3f, true);  // camera right is world -x here: the bus
  for (int i = 0; i < 100; ++i) {  // about 1.3 m along the bus's side, not to its end
    Steps(1);
    ASSERT_GT(Feet().x, -5 + 1.25f + walker->radius - 0.01f) << "inside the bus at step " << i;
  }
  EXPECT_NEAR(Feet().x, -5 + 1.25f + walker->radius + walker->skinWidth, 0.05f);
  EXPECT_GT(figure.animator->GetFloat("speed"), 0.5f);  // sliding along, the legs going

  // Hit: a ragdoll in its pose, thrown away from the bus, lying still in the end.
  Ragdoll* rd = Ragdoll::Spawn(deadBody.ragdoll, Feet(), walker->transform()->rotation(), figure.root->transform());
  ASSERT_NE(rd, nullptr);
  walker->gameObject()->SetActive(false);
  rd->AddImpulse({20, 8, 0});
  Seconds(6);
  EXPECT_TRUE(rd->Settled(0.2f));
  EXPECT_EQ(rd->jointCount(), 6);
  EXPECT_LT(rd->rootPosition().y, 0.5f);
  for (const Ref<Rigidbody>& b : rd->bodies()) EXPECT_GT(b->worldCenterOfMass().y, 0);
}

TEST_F(StreetCorner, TheEnterButtonTakesTheInteractAction) {
  InputAction a = InputAction::Count;
  EXPECT_TRUE(ActionShortcut::ParseAction("Interact", &a));
  EXPECT_EQ(a, InputAction::Interact);
}

}  // namespace
