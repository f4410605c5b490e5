// The walking character in small scenes: flat ground, steps and kerbs, slopes, a wall,
// a parked bus, a ledge, a trigger volume. The capsule must never end a step inside a
// collider, whatever it walks into.
#include <cmath>

#include "runtime/physics/CapsuleCollider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "tests/character/CharacterTestUtil.h"

using namespace bw;

namespace {

struct WalkingTest : test::CharacterTest {
  ThirdPersonController* walker = nullptr;
  void SetUp() override {
    test::CharacterTest::SetUp();
    test::MakeGround();
  }
  // Overlap depth of the capsule with the world now (0 when clear).
  float Penetration() const {
    Vector3 f = walker->transform()->position();
    Vector3 push = Physics::CapsulePenetration(f + Vector3{0, walker->radius, 0},
                                               f + Vector3{0, walker->height - walker->radius, 0}, walker->radius,
                                               Physics::DefaultRaycastLayers, walker->transform());
    return push.magnitude();
  }
  // Runs `s` seconds, failing at the first step that leaves the capsule inside something.
  void SecondsClear(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) {
      Steps(1);
      ASSERT_LT(Penetration(), 0.01f) << "inside a collider at step " << i << ", feet at "
                                      << walker->transform()->position().x << ", "
                                      << walker->transform()->position().y << ", "
                                      << walker->transform()->position().z;
    }
  }
  Vector3 Feet() const { return walker->transform()->position(); }
};

TEST_F(WalkingTest, WalksAndRunsOnFlatGroundAtItsSpeeds) {
  walker = test::MakeWalker();
  Steps(3);
  EXPECT_TRUE(walker->isGrounded());
  EXPECT_NEAR(Feet().y, 0, 0.03f);

  Walk(0, 1);
  Seconds(2);
  EXPECT_NEAR(walker->speed(), walker->walkSpeed, 0.05f);
  EXPECT_TRUE(walker->isGrounded());
  EXPECT_NEAR(Feet().y, 0, 0.03f);
  // About 2 s at walking speed less the short run-up, straight ahead (+z).
  EXPECT_NEAR(Feet().z, 2 * walker->walkSpeed, 0.3f);
  EXPECT_NEAR(Feet().x, 0, 1e-3f);
  EXPECT_NEAR(walker->heading(), 0, 1) ;

  Walk(1, 0, true);  // to the right, running: turns to face +x
  Seconds(1.5f);
  EXPECT_NEAR(walker->speed(), walker->runSpeed, 0.05f);
  EXPECT_NEAR(walker->heading(), 90, 1);

  WalkingControls::ClearOverride();
  Seconds(1);
  EXPECT_NEAR(walker->speed(), 0, 1e-3f);
}

TEST_F(WalkingTest, MovesInTheCameraFrame) {
  walker = test::MakeWalker();
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetRotation(Quaternion::Euler(20, 90, 0));  // looking down and along +x
  walker->cameraTransform = cam->transform();
  Walk(0, 1);
  Seconds(1);
  EXPECT_GT(Feet().x, 1);
  EXPECT_NEAR(Feet().z, 0, 1e-3f);
}

// Kerbs and stairs up to the step height are climbed; higher ones stop the walker.
TEST_F(WalkingTest, ClimbsStepsUpToItsStepHeight) {
  struct Case {
    float rise;  // metres per step
    int steps;
    bool climbs;
  };
  for (Case c : {Case{0.12f, 1, true}, Case{0.3f, 4, true}, Case{0.34f, 2, true}, Case{0.5f, 1, false}}) {
    SCOPED_TRACE("rise " + std::to_string(c.rise));
    ResetGlobals();
    test::MakeGround();
    // Each step a block 0.4 m deep from z = 2 on; the top one runs on for 10 m.
    for (int i = 0; i < c.steps; ++i) {
      float top = c.rise * float(i + 1), depth = i + 1 == c.steps ? 10.0f : 0.4f;
      test::MakeBlock("Step", {0, top / 2, 2 + 0.4f * i + depth / 2}, {4, top, depth});
    }
    walker = test::MakeWalker();
    Walk(0, 1);
    SecondsClear(4);
    float top = c.rise * c.steps;
    if (c.climbs) {
      EXPECT_NEAR(Feet().y, top, 0.03f);
      EXPECT_GT(Feet().z, 2 + 0.4f * c.steps);
      EXPECT_TRUE(walker->isGrounded());
    } else {
      EXPECT_NEAR(Feet().y, 0, 0.03f);
      EXPECT_LT(Feet().z, 2 - walker->radius + 0.01f);
    }
  }
}

TEST_F(WalkingTest, WalksDownStairsOnTheGround) {
  for (int i = 0; i < 4; ++i) test::MakeBlock("Step", {0, 0.6f - 0.15f * i, 0.4f * i + 0.2f}, {4, 1.2f - 0.3f * i, 0.4f});
  walker = test::MakeWalker({0, 1.2f, 0.2f});
  Steps(3);
  ASSERT_NEAR(Feet().y, 1.2f, 0.03f);
  Walk(0, 1);
  bool airborne = false;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    airborne = airborne || !walker->isGrounded();
  }
  EXPECT_FALSE(airborne) << "stepping down 0.3 m should keep the feet on the stairs";
  EXPECT_NEAR(Feet().y, 0, 0.03f);
}

TEST_F(WalkingTest, WalksUpGentleSlopesButNotSteepOnes) {
  for (float angle : {20.0f, 60.0f}) {
    SCOPED_TRACE("slope " + std::to_string(angle));
    ResetGlobals();
    test::MakeGround();
    // A long thin slab tilted up towards +z, its lower edge at z = 1 on the ground.
    float len = 8, rad = angle * kDeg2Rad;
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->transform()->SetPositionAndRotation({0, std::sin(rad) * len / 2 - 0.05f, 1 + std::cos(rad) * len / 2},
                                              Quaternion::Euler(-angle, 0, 0));
    ramp->AddComponent<BoxCollider>()->size = {4, 0.1f, len};
    walker = test::MakeWalker();
    Walk(0, 1);
    SecondsClear(3);
    if (angle < walker->slopeLimit) {
      EXPECT_GT(Feet().y, 0.8f);
      EXPECT_TRUE(walker->isGrounded());
    } else {
      EXPECT_LT(Feet().y, walker->stepHeight + 0.05f);
    }
  }
}

// A wall straight ahead stops it; a parked bus met at a slant is slid along, never entered.
TEST_F(WalkingTest, CannotWalkThroughAWallOrABus) {
  test::MakeBlock("Wall", {0, 1.5f, 3.25f}, {6, 3, 0.5f});
  walker = test::MakeWalker();
  Walk(0, 1, true);
  SecondsClear(3);
  EXPECT_LT(Feet().z, 3 - walker->radius + 0.01f);
  EXPECT_GT(Feet().z, 3 - walker->radius - 0.1f);
  EXPECT_LT(walker->speed(), 0.1f);

  ResetGlobals();
  test::MakeGround();
  // An 11 m x 3 m x 2.5 m bus body, turned 30 degrees, across the way.
  test::MakeBlock("Bus", {0, 1.65f, 5}, {11, 3, 2.5f}, 30);
  walker = test::MakeWalker();
  Walk(0.2f, 1, true);
  SecondsClear(4);
  EXPECT_NEAR(Feet().y, 0, 0.03f) << "a bus is too high to climb";
  // It kept moving, sideways along the bus, not through it.
  EXPECT_GT(std::fabs(Feet().x), 1);
}

TEST_F(WalkingTest, FallsOffALedgeAndLands) {
  test::MakeBlock("Ledge", {0, 1, 0}, {2, 2, 2});
  walker = test::MakeWalker({0, 2, 0});
  Steps(3);
  ASSERT_TRUE(walker->isGrounded());
  Walk(0, 1);
  bool fell = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    if (!walker->isGrounded()) {
      fell = true;
      EXPECT_LE(walker->velocity().y, 0);
    }
  }
  EXPECT_TRUE(fell);
  EXPECT_TRUE(walker->isGrounded());
  EXPECT_NEAR(Feet().y, 0, 0.03f);
  EXPECT_GT(Feet().z, 1 + walker->radius);
}

TEST_F(WalkingTest, KnowsTheBusTriggerItStandsIn) {
  GameObject* trig = test::MakeBlock("BusDoor", {0, 1, 3}, {2, 2, 2});
  trig->tag = "BusEnterTrigger";
  trig->GetComponent<BoxCollider>()->isTrigger = true;
  GameObject* other = test::MakeBlock("Other", {0, 1, 3}, {3, 2, 3});
  other->GetComponent<BoxCollider>()->isTrigger = true;
  walker = test::MakeWalker();
  Steps(2);
  EXPECT_EQ(walker->TriggerTagged("BusEnterTrigger"), nullptr);
  Walk(0, 1);
  Seconds(2);  // into both volumes (the trigger does not stop it)
  EXPECT_GT(Feet().z, 2.5f);
  ASSERT_NE(walker->TriggerTagged("BusEnterTrigger"), nullptr);
  EXPECT_EQ(walker->TriggerTagged("BusEnterTrigger")->gameObject(), trig);
  EXPECT_EQ(walker->triggers().size(), 2u);
  Seconds(3);  // and out the far side
  EXPECT_EQ(walker->TriggerTagged("BusEnterTrigger"), nullptr);
}

// Records the trigger reports its object receives.
class TriggerLog : public Component {
  BW_COMPONENT(TriggerLog)
 public:
  std::vector<std::string> lines;
  void OnTriggerEnter(Collider* o) override { lines.push_back("enter " + o->gameObject()->name); }
  void OnTriggerExit(Collider* o) override { lines.push_back("exit " + o->gameObject()->name); }
};

// With a kinematic body and a capsule of its own (for the physics reports other
// components listen to), the walker still walks: its sweeps skip its own collider.
TEST_F(WalkingTest, OwnKinematicCapsuleGetsTriggerReportsAndDoesNotBlockIt) {
  GameObject* trig = test::MakeBlock("BusDoor", {0, 1, 3}, {2, 2, 1});
  trig->GetComponent<BoxCollider>()->isTrigger = true;
  walker = test::MakeWalker();
  GameObject* go = walker->gameObject();
  go->AddComponent<Rigidbody>()->isKinematic = true;
  auto* cap = go->AddComponent<CapsuleCollider>();
  cap->radius = walker->radius;
  cap->height = walker->height;
  cap->center = {0, walker->height / 2, 0};
  auto* log = go->AddComponent<TriggerLog>();
  Walk(0, 1);
  SecondsClear(4);
  EXPECT_GT(Feet().z, 5);
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_EQ(log->lines[0], "enter BusDoor");
  EXPECT_EQ(log->lines[1], "exit BusDoor");
}

// Something moving into the walker (a bus pulling in, a door) pushes it aside.
TEST_F(WalkingTest, AMovingBlockPushesItAside) {
  GameObject* block = test::MakeBlock("Van", {-2, 1, 0}, {1, 2, 4});
  walker = test::MakeWalker();
  for (int i = 0; i < 100; ++i) {
    block->transform()->SetPosition({-2 + 0.03f * float(i), 1, 0});  // 1.5 m/s towards +x
    Steps(1);
  }
  // The block ends centred at x = 0.97, its face at 1.47: the capsule beside it.
  EXPECT_GT(Feet().x, 1.47f + walker->radius - 0.04f);
  EXPECT_LT(Penetration(), 0.05f);  // at most a step's travel behind
}

TEST_F(WalkingTest, PushedOutOfABoxThatAppearsAroundIt) {
  walker = test::MakeWalker();
  Steps(2);
  test::MakeBlock("Crate", {0.3f, 0.5f, 0}, {1, 1, 1});  // overlaps the capsule by 0.3 m
  Steps(2);
  EXPECT_LT(Penetration(), 0.01f);
}

TEST_F(WalkingTest, ActivePlayerIsTheLastEnabledPlayerCharacter) {
  EXPECT_EQ(ThirdPersonController::activePlayer(), nullptr);
  ThirdPersonController* a = test::MakeWalker({0, 0, 0}, "A");
  ThirdPersonController* b = test::MakeWalker({2, 0, 0}, "B");
  EXPECT_EQ(ThirdPersonController::activePlayer(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(ThirdPersonController::activePlayer(), a);
  a->playerControlled = false;
  EXPECT_EQ(ThirdPersonController::activePlayer(), nullptr);
}

TEST_F(WalkingTest, ContentChecksTheCapsule) {
  struct Case {
    const char* what;
    void (*spoil)(ThirdPersonController*);
    const char* expect;
  };
  const Case cases[] = {
      {"no radius", [](ThirdPersonController* c) { c->radius = 0; }, "radius"},
      {"short", [](ThirdPersonController* c) { c->height = 0.5f, c->stepHeight = 0.1f; }, "height"},
      {"step too high", [](ThirdPersonController* c) { c->stepHeight = 1.7f; }, "stepHeight"},
      {"slope", [](ThirdPersonController* c) { c->slopeLimit = 95; }, "slopeLimit"},
      {"skin", [](ThirdPersonController* c) { c->skinWidth = 0; }, "skinWidth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThirdPersonController* w = test::MakeWalker();
    std::vector<std::string> problems;
    w->Validate(problems);
    EXPECT_TRUE(problems.empty());
    c.spoil(w);
    w->Validate(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.expect), std::string::npos) << problems[0];
  }
}

}  // namespace
