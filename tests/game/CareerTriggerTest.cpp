// Level trigger volumes and the driving HUD: hints with their arrows, one use per
// volume, other vehicles ignored, scripted acts; the speedometer and the brake hiss.
#include "game/career/LevelTriggers.h"
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

using Type = LevelTriggers::TriggerType;

// Start builds the career scene, Volume drops a trigger into it while it runs, and BusAt moves the
// bus in and out. Entering and leaving are separate steps, because a volume acts on both: it
// switches itself off when the bus leaves.
struct CareerTriggerTest : CareerTest {
  void Start(int level) {
    SharedPref::Set(SharedPref::Level, level);
    // The stops lie at z = 300 and beyond, far from the volumes at z = 50, so no stop sequence
    // interferes.
    std::vector<StopSpec> route = {StopSpec{{0, 0, 300}, 0, 0}, StopSpec{{0, 0, 400}}};
    MakeScene([&] { MakeLevels({route, route}); });
    Step(3);
  }
  LevelTriggers* Volume(Type type, Vector3 at, GameObject* objectToOff = nullptr) {
    GameObject* go = Child("Trigger", nullptr, at);
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Covers z from 2 m before to 2 m past its position. The bus reaches 5.5 m each way, so its
    // centre must be more than 7.5 m away to be outside.
    box->size = {8, 4, 4};
    box->center = {0, 2, 0};
    auto* t = go->AddComponent<LevelTriggers>();
    t->triggerType = type;
    t->objectToOff = objectToOff;
    return t;
  }
  void BusAt(Vector3 p) {
    // A jump, not a drive: going from z = 50 straight to 100 is how the tests make an exit. The
    // frames let the contacts catch up.
    Bus()->ResetVehicle(p + Vector3{0, 0.1f, 0}, Quaternion::identity());
    Step(3);
  }
};

TEST_F(CareerTriggerTest, TurnArrowShowsExactlyWhileTheBusIsInsideAndTheVolumeWorksOnce) {
  Start(1);
  GameObject* sign = Child("sign", nullptr);
  LevelTriggers* left = Volume(Type::leftTurn, {0, 0, 50}, sign);
  BusAt({0, 0, 50});
  EXPECT_TRUE(hud->leftTurn->activeSelf());
  EXPECT_FALSE(hud->rightTurn->activeSelf());
  EXPECT_TRUE(sign->activeSelf());  // a turn hides its object only on the way out
  BusAt({0, 0, 100});
  EXPECT_FALSE(hud->leftTurn->activeSelf());
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_FALSE(left->gameObject()->activeSelf());
  // Back through the same place: nothing.
  BusAt({0, 0, 50});
  EXPECT_FALSE(hud->leftTurn->activeSelf());
}

TEST_F(CareerTriggerTest, HintsHideTheirObjectOnEntry) {
  Start(1);
  // Both kinds use the same spot in turn. The first volume is already switched off when the second
  // is made, so the two do not mix.
  for (Type type : {Type::aboutToReach, Type::welcome}) {
    SCOPED_TRACE(static_cast<int>(type));
    GameObject* sign = Child("sign", nullptr);
    LevelTriggers* t = Volume(type, {0, 0, 50}, sign);
    BusAt({0, 0, 50});
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_TRUE(t->gameObject()->activeSelf());
    BusAt({0, 0, 100});
    EXPECT_FALSE(t->gameObject()->activeSelf());
  }
}

TEST_F(CareerTriggerTest, TrafficCarsAndPedestriansTriggerNothing) {
  Start(1);
  LevelTriggers* right = Volume(Type::rightTurn, {0, 0, 50});
  for (const char* tag : {"TrafficCar", "Untagged"}) {
    // Starts 30 m off, goes in and comes out again, so entry and exit are both tried. The volume
    // must still be active afterwards, as a foreign vehicle may not use it up.
    GameObject* car = Child(tag, nullptr, {0, 0.8f, 80});
    car->tag = tag;
    car->AddComponent<Rigidbody>()->isKinematic = true;
    car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    Step(2);
    car->transform()->SetPosition({0, 0.8f, 50});
    Step(3);
    car->transform()->SetPosition({0, 0.8f, 80});
    Step(3);
  }
  EXPECT_FALSE(hud->rightTurn->activeSelf());
  EXPECT_TRUE(right->gameObject()->activeSelf());
}

TEST_F(CareerTriggerTest, CustomSceneWithoutAnActStillHidesAndSwitchesOff) {
  Start(1);
  GameObject* barrier = Child("barrier", nullptr);
  // The second level has no act for this type, so the bus is not stopped, but the object is hidden
  // and the volume used up as usual.
  LevelTriggers* t = Volume(Type::customScene, {0, 0, 50}, barrier);
  BusAt({0, 0, 50});
  EXPECT_FALSE(barrier->activeSelf());
  EXPECT_FALSE(lm->stopBus);
  BusAt({0, 0, 100});
  EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(CareerTriggerTest, CustomSceneOnTheFirstLevelPlaysItsAct) {
  // Same trigger type on level index 0, where entering holds the bus and turns on the level's
  // action camera.
  Start(0);
  Volume(Type::customScene, {0, 0, 50});
  BusAt({0, 0, 50});
  EXPECT_TRUE(lm->stopBus);
  EXPECT_TRUE(lm->Levels[0]->actionCam->gameObject()->activeSelf());
}

TEST_F(CareerTriggerTest, SpeedometerFollowsTheBus) {
  Start(1);
  DrivingInput d;
  d.throttle = 1;
  Input::SetDrivingOverride(d);
  Seconds(4);
  float speed = Bus()->speed();  // as of the frame the HUD last drew
  ASSERT_GT(speed, 10);
  // The text is a whole number, hence a tolerance of just over half: at speed 20 it reads 30.
  EXPECT_NEAR(std::stof(hud->speedText->text), speed * 1.5f, 0.51f);
  float roll = hud->speedNeedle->localEulerAngles().z;
  // Angles come back as 0 to 360 while the needle turns the negative way, so 309.5 is read as
  // -50.5, the value for speed 20.
  EXPECT_NEAR(roll > 180 ? roll - 360 : roll, speed * -2.525f, 1.0f);
}

TEST_F(CareerTriggerTest, BrakeHissPlaysOnceWhenThePedalIsLetGo) {
  SharedPref::Set(SharedPref::music, 0.4f);
  SharedPref::Set(SharedPref::sfx, 0.85f);
  SoundManager* sound = MakeSound();
  Start(1);
  Button* pedal = Child("brake", nullptr)->AddComponent<Button>();
  hud->brakeBtn = pedal;
  AudioSource* hiss = sound->audios.at(4);
  PointerEventData e;
  // While the pedal is held, checking is set and there is no sound; the release starts the hiss
  // within one frame and clears the flag.
  pedal->OnPointerDown(e);
  Step(30);
  EXPECT_TRUE(hud->checking);
  EXPECT_FALSE(hiss->isPlaying());
  pedal->OnPointerUp(e);
  Step();
  EXPECT_TRUE(hiss->isPlaying());
  EXPECT_FALSE(hud->checking);
  // Stopped by hand, so that any sound in the next 30 frames would have to be a second start.
  hiss->Stop();
  Step(30);
  EXPECT_FALSE(hiss->isPlaying());
}

}  // namespace
}  // namespace careertest
