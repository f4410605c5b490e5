// The phone-booth passers-by: the acts at the booth's waypoints, and a single walker
// that sets off again only after its path and the next 11 to 13 s wait.
#include "game/menu/PhoneLine.h"
#include "game/menu/PhonePerson.h"
#include "runtime/components/PathMover.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
struct PhoneLineTest : MenuTest {
  PhoneLine* line = nullptr;
  Animator* door = nullptr;
  PathMover* mover = nullptr;
  Animator* walker = nullptr;

  // One passer-by on a straight path of five waypoints 2 m apart.
  void Make(float speed) {
    GameObject* root = Child("PhoneLine", nullptr, false);
    line = root->AddComponent<PhoneLine>();
    door = WithAnimator(Child("BoothDoor", root));
    line->door = door;
    GameObject* path = Child("Path", root);
    for (int i = 0; i < 5; ++i) Child(Name("p", i), path)->transform()->SetLocalPosition({2.0f * i, 0, 0});
    GameObject* person = Child("Person", root, false);
    mover = person->AddComponent<PathMover>();
    mover->pathContainer = path;
    mover->speed = speed;
    walker = WithAnimator(Child("Figure", person));
    auto* p = person->AddComponent<PhonePerson>();
    p->sms = mover;
    p->ama = walker;
    line->sm.push_back(mover);
    root->SetActive(true);
    Step();
  }
  bool Walking() { return mover->gameObject()->activeSelf(); }
};
}  // namespace

TEST_F(PhoneLineTest, WalkerOpensTheDoorCallsAndWalksOn) {
  Make(2);
  line->StartCoroutine(line->StartCalling());
  EXPECT_TRUE(Walking());
  EXPECT_TRUE(line->sm.empty());
  EXPECT_EQ(walker->GetInteger("state"), PhonePerson::kWalk);
  Seconds(2.05);  // waypoint 2: pauses a second, opens the door
  EXPECT_EQ(walker->GetInteger("state"), PhonePerson::kOpenDoor);
  EXPECT_TRUE(door->GetBool("open"));
  EXPECT_TRUE(mover->isPaused());
  Seconds(1);
  EXPECT_FALSE(mover->isPaused());
  Seconds(1);  // waypoint 3 (in the booth): door shut, a four-second call
  EXPECT_FALSE(door->GetBool("open"));
  EXPECT_TRUE(mover->isPaused());
  EXPECT_EQ(walker->GetInteger("state"), PhonePerson::kStand);
  Seconds(4);  // out again: walking, door opened for it
  EXPECT_EQ(walker->GetInteger("state"), PhonePerson::kWalk);
  EXPECT_TRUE(door->GetBool("open"));
  Seconds(1.1);  // waypoint 4 shuts the door; the path ends there
  EXPECT_FALSE(door->GetBool("open"));
  EXPECT_FALSE(Walking());
  EXPECT_EQ(line->sm.size(), 1u);
}

TEST_F(PhoneLineTest, SingleWalkerWaitsForItsPathAndTheNextPause) {
  Make(0.5f);  // a path of about 21 s: longer than one pause
  line->StartCoroutine(line->StartCalling());
  ASSERT_TRUE(Walking());
  ASSERT_TRUE(StepUntil([&] { return !Walking(); }, 30));
  const double back = Time::time();
  EXPECT_GT(back, 13);  // the first pause ended while it was still out
  ASSERT_TRUE(StepUntil([&] { return Walking(); }, 30));
  const double again = Time::time();
  // It sets off when the second pause ends: 22 to 26 s after the start.
  EXPECT_GE(again, 22 - 1e-6);
  EXPECT_LE(again, 26 + 0.05);
  EXPECT_GT(again, back);
}
