// The career level script on a code-built scene with the real bus physics: level
// start, the scripted parking, doors and passengers at each stop, the fuel stop, the
// completion reward, and bad level data.
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

// Level 0: one passenger stop ahead of the start, then the terminal.
std::vector<StopSpec> TwoStops(int waiting = 2, int leavingAtTerminal = -1) {
  // The last value in each stop is how many passengers get off, and -1 means all of them. With the
  // defaults, two passengers board at the first stop and the terminal brings the count from 2 back
  // to 0.
  return {StopSpec{{0, 0, 80}, 0, waiting, 0}, StopSpec{{0, 0, 200}, 0, 0, leavingAtTerminal}};
}

// Fixture for the tests below. A level is a list of stops and a scene is a list of levels, so
// StopOf(1, 0) is the first stop of the second level.
struct CareerLevelTest : CareerTest {
  // Must stay a void function, because ASSERT_NE returns from the function it stands in.
  void Start(const std::vector<std::vector<StopSpec>>& levels, int level) {
    // Written before the scene is built, because the level script picks its level from this pref
    // as it starts.
    SharedPref::Set(SharedPref::Level, level);
    // A known balance lets the completion test check the exact coin total after the reward.
    SharedPref::Set(SharedPref::coin, 1000);
    MakeScene([&] { MakeLevels(levels); });
    Step(2);
    ASSERT_NE(Bus(), nullptr);
  }
};

TEST_F(CareerLevelTest, LevelZeroPlaysFromStartToCompletionReward) {
  Analytics();
  Start({TwoStops()}, 0);
  // Level indexes count from 0 but the player sees them from 1, so index 0 reads as 1 here and in
  // the event name.
  EXPECT_EQ(lm->levelNoText->text, "LEVEL:          1");
  EXPECT_TRUE(HasEvent("STARTED LEVEL1"));
  // Without a cut-scene player the bus is at the level's start at once, the first stop lit.
  EXPECT_LT(Vector3::Distance(Bus()->transform()->position(), lm->Levels[0]->spawn->position()), 1.0f);
  EXPECT_TRUE(StopOf(0, 0)->gameObject()->activeSelf());
  EXPECT_FALSE(StopOf(0, 1)->gameObject()->activeSelf());
  ASSERT_EQ(StopOf(0, 0)->pessengers.size(), 2u);
  EXPECT_TRUE(StopOf(0, 0)->pessengers[0]->gameObject()->activeSelf());

  // Set to a non-zero rate so that the 0 checked after the stop can only come from the level
  // script.
  Bus()->fuelConsumptionRate = 1;
  EnterStop(StopOf(0, 0));
  ASSERT_TRUE(ServeStop());
  myRCCEdit* edit = gm->myBusEdit.get();
  EXPECT_EQ(edit->busStopIndex, 1);
  EXPECT_EQ(edit->pesCount, 2);
  EXPECT_EQ(gm->pessengerText->text, "2");
  EXPECT_TRUE(edit->seats[0].pessenger && edit->seats[1].pessenger);
  // Level 0 burns no fuel after a stop; the next stop is lit and the old one gone.
  EXPECT_EQ(Bus()->fuelConsumptionRate, 0);
  EXPECT_FALSE(StopOf(0, 0)->gameObject()->activeSelf());
  EXPECT_TRUE(StopOf(0, 1)->gameObject()->activeSelf());
  // The brain is on while a stop's camera is shown. Brain off and driving controls back on means
  // the player has the normal view again.
  EXPECT_FALSE(gm->brain->enabled());
  EXPECT_TRUE(gm->rccCanvas->activeSelf());
  EXPECT_FALSE(lm->isopen);

  EnterStop(StopOf(0, 1));
  ASSERT_TRUE(ServeStop());
  ASSERT_TRUE(gm->completePanel->activeSelf());
  // The terminal lets everyone off before the completion.
  EXPECT_EQ(edit->pesCount, 0);
  for (auto& s : edit->seats) EXPECT_FALSE(s.pessenger);
  // The bonus varies from run to run, so only its range is fixed, and the sums are checked against
  // the value read from the panel. With a bonus of 250 the total would be 350 and the balance
  // 1350.
  int base = std::stoi(gm->winrewardText1->text), bonus = std::stoi(gm->winrewardText2->text);
  EXPECT_EQ(base, 100);
  EXPECT_GE(bonus, 100);
  EXPECT_LE(bonus, 999);
  EXPECT_EQ(std::stoi(gm->winrewardText3->text), base + bonus);
  EXPECT_EQ(SharedPref::Get(SharedPref::coin, 0), 1000 + base + bonus);
  // The finished level is stored as 2 and the one after it as 1. The second key is written even
  // though this scene holds only one level.
  EXPECT_EQ(SharedPref::Get("0Level0", 0), 2);
  EXPECT_EQ(SharedPref::Get("0Level1", 0), 1);
  EXPECT_TRUE(HasEvent("LEVEL COMPLETE"));
  EXPECT_TRUE(gm->isPaused);
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(CareerLevelTest, ParkingWaitsOnYawAndSwitchesReverseOutOnce) {
  // Runs on level index 1, because level 0 would leave the fuel rate at 0 and the last check needs
  // it at 1. Nobody waits here, so the stop is parking and doors only.
  Start({TwoStops(), TwoStops(0)}, 1);
  CarController* bus = Bus();
  EnterStop(StopOf(1, 0), /*reverse=*/true);
  Step(2);
  ASSERT_TRUE(lm->stopBus);
  EXPECT_EQ(bus->direction(), 1);
  // The scripted driver takes over after the flash and steers out to the right.
  ASSERT_TRUE(StepUntil([&] { return lm->aiBus->enabled(); }, 3));
  EXPECT_TRUE(bus->externalController);
  float maxYaw = 0;
  // The yaw is sampled on each step until the scripted driver switches off, because the peak is
  // gone by the time the bus is straight again.
  ASSERT_TRUE(StepUntil([&] {
    maxYaw = std::max(maxYaw, CareerServices::RelativeYaw(bus->transform(), StopOf(1, 0)->transform()));
    return !lm->aiBus->enabled();
  }, 40));
  // Both halves matter: a bus that never steered out would also end below kParkInYaw, so the peak
  // has to pass kParkOutYaw first.
  EXPECT_GT(maxYaw, LevelManager::kParkOutYaw);
  EXPECT_LT(CareerServices::RelativeYaw(bus->transform(), StopOf(1, 0)->transform()), LevelManager::kParkInYaw);
  EXPECT_FALSE(bus->externalController);
  // Parked: the stop's camera rides with the bus, the door button waits for the player.
  ASSERT_TRUE(StepUntil([&] { return hud->openDoor->gameObject()->activeSelf(); }, 3));
  EXPECT_EQ(StopOf(1, 0)->virtualCamera->transform()->parent(), bus->transform());
  EXPECT_TRUE(gm->brain->enabled());
  Seconds(5);
  EXPECT_TRUE(lm->stopBus);  // no time limit on the door
  EXPECT_EQ(bus->direction(), 1);
  lm->OpenDoor();
  ASSERT_TRUE(StepUntil([&] { return !lm->stopBus; }, 10));
  // Level 1 burns fuel again after the stop.
  EXPECT_EQ(bus->fuelConsumptionRate, 1);
}

TEST_F(CareerLevelTest, FuelStopRefillsTheTankAndRestartsTheEngine) {
  std::vector<StopSpec> level1 = {StopSpec{{0, 0, 80}, 0, 0, 0, /*gas=*/true}, StopSpec{{0, 0, 200}, 0, 0, -1}};
  Start({TwoStops(), level1}, 1);
  CarController* bus = Bus();
  // Starts well short of full so that the refill has something to do.
  bus->fuelTank = 20;
  BusStop* pumpStop = StopOf(1, 0);
  // Fetched before the bus enters, since the attendant is moved out of the stop during refuelling
  // and could not be found as its child afterwards.
  Animator* attendant = pumpStop->transform()->GetChild(0)->gameObject()->GetComponent<Animator>();
  EnterStop(pumpStop);
  ASSERT_TRUE(StepUntil([&] { return !bus->engineRunning; }, 30));
  // At the pump: engine off, attendant out of the stop (which is gone), filling.
  EXPECT_EQ(attendant->transform()->parent(), nullptr);
  EXPECT_FALSE(pumpStop->gameObject()->activeSelf());
  EXPECT_EQ(attendant->GetInteger("fill"), 1);
  EXPECT_LT(Vector3::Distance(bus->transform()->position(), pumpStop->transform()->position()), LevelManager::kFuelArrive + 1);
  ASSERT_TRUE(StepUntil([&] { return lm->alertText->gameObject()->activeSelf(); }, 5));
  EXPECT_EQ(lm->alertText->text, "Please Wait while Refilling");
  EXPECT_TRUE(lm->pumpLerp);
  // Exact equality is meant: the refill has to end on the capacity itself, not just near it or
  // past it.
  ASSERT_TRUE(StepUntil([&] { return bus->fuelTank == bus->fuelTankCapacity; }, 15));
  EXPECT_LT(Vector3::Distance(lm->pump->transform()->position(), gm->myBusEdit->fuelPos->position()), 0.01f);
  EXPECT_EQ(attendant->GetInteger("fill"), -1);
  ASSERT_TRUE(StepUntil([&] { return !lm->stopBus; }, 15));
  EXPECT_TRUE(bus->engineRunning);
  EXPECT_FALSE(lm->pumpLerp);
  EXPECT_FALSE(lm->alertText->gameObject()->activeSelf());
  EXPECT_EQ(bus->fuelConsumptionRate, 1);
  EXPECT_TRUE(StopOf(1, 1)->gameObject()->activeSelf());
  // Another stop follows, so refuelling here must not end the level. The next test covers a fuel
  // stop that is the last one.
  EXPECT_FALSE(gm->completePanel->activeSelf());
}

TEST_F(CareerLevelTest, TerminalFuelStopCompletesAfterRefuelling) {
  // The only stop is a fuel stop, so it is also the terminal. It needs no door press, which is why
  // the test simply waits for the panel.
  std::vector<StopSpec> level1 = {StopSpec{{0, 0, 80}, 0, 0, 0, true}};
  Start({TwoStops(), level1}, 1);
  EnterStop(StopOf(1, 0));
  ASSERT_TRUE(StepUntil([&] { return gm->completePanel->activeSelf(); }, 40));
  EXPECT_EQ(Bus()->fuelTank, Bus()->fuelTankCapacity);
  EXPECT_EQ(std::stoi(gm->winrewardText1->text), 200);  // level index 1
  EXPECT_EQ(SharedPref::Get("0Level1", 0), 2);
  EXPECT_EQ(SharedPref::Get("0Level2", 0), 1);
}

TEST_F(CareerLevelTest, FifthLevelPutsThreeSpecialPassengersFirst) {
  std::vector<std::vector<StopSpec>> levels(5, TwoStops(0));
  levels[4] = {StopSpec{{0, 0, 80}, 0, 2}, StopSpec{{0, 0, 140}, 0, 3}, StopSpec{{0, 0, 200}, 0, 0, -1}};
  Start(levels, 4);
  // The usual pool of 6 plus 3 special passengers, which are handed out first. Stop 0 takes two of
  // them; stop 1 takes the third and fills up with Pas0 and Pas1. That uses 5 of 9, so the last
  // one in the pool stays inactive.
  ASSERT_EQ(lm->pessengers.size(), 6u + 3u);
  auto names = [](BusStop* s) {
    std::vector<std::string> out;
    for (auto& p : s->pessengers) out.push_back(p->gameObject()->name);
    return out;
  };
  EXPECT_EQ(names(StopOf(4, 0)), (std::vector<std::string>{"Special", "Special"}));
  EXPECT_EQ(names(StopOf(4, 1)), (std::vector<std::string>{"Special", "Pas0", "Pas1"}));
  // Each waits at its own standing spot, active; the rest of the pool stays inactive.
  for (size_t j = 0; j < 3; ++j) {
    Pessenger* p = StopOf(4, 1)->pessengers[j].get();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_LT(Vector3::Distance(p->transform()->position(), StopOf(4, 1)->points[j]->position()), 1e-4f);
  }
  EXPECT_FALSE(lm->pessengers.back()->gameObject()->activeSelf());
  // The templates themselves never join the level.
  for (Pessenger* t : passengerTemplates) EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(CareerLevelTest, OtherLevelsHaveNoSpecialPassengers) {
  Start({TwoStops(), TwoStops()}, 1);
  EXPECT_EQ(lm->pessengers.size(), 6u);
  EXPECT_EQ(StopOf(1, 0)->pessengers[0]->gameObject()->name, "Pas0");
}

// Bad level data never stops the level: an error line, then the safe choice.
TEST_F(CareerLevelTest, LevelIndexBeyondTheLevelsPlaysTheFirst) {
  Start({TwoStops(), TwoStops()}, 99);
  auto log = Debug::TakeCaptured();
  EXPECT_TRUE(Captured(log, "\"Level\" 99 is not one of the 2 levels"));
  EXPECT_EQ(lm->level, 0);
  // The corrected index is also written back, so the pref and the running level agree.
  EXPECT_EQ(SharedPref::Get(SharedPref::Level, -1), 0);
  EXPECT_TRUE(lm->Levels[0]->gameObject()->activeSelf());
  EXPECT_FALSE(lm->Levels[1]->gameObject()->activeSelf());
  EXPECT_EQ(lm->levelNoText->text, "LEVEL:          1");
}

TEST_F(CareerLevelTest, StopAskingForMoreThanThePoolGetsWhatIsLeft) {
  // The stops ask for 4 + 5 = 9 from a pool of 6. They are filled in order, so stop 0 gets its
  // full 4 and stop 1 the remaining 2.
  Start({{StopSpec{{0, 0, 80}, 0, 4}, StopSpec{{0, 0, 140}, 0, 5}, StopSpec{{0, 0, 200}, 0, 0, -1}}}, 0);
  auto log = Debug::TakeCaptured();
  EXPECT_TRUE(Captured(log, "places 9 passengers but the pool holds 6"));
  EXPECT_TRUE(Captured(log, "stop 1 asks for more passengers than the pool holds; it gets 2"));
  EXPECT_EQ(StopOf(0, 0)->pessengers.size(), 4u);
  EXPECT_EQ(StopOf(0, 1)->pessengers.size(), 2u);
}

TEST_F(CareerLevelTest, StopWithoutCameraStillParks) {
  StopSpec first{{0, 0, 80}, 0, 1};
  first.camera = false;
  Start({{first, StopSpec{{0, 0, 200}, 0, 0, -1}}}, 0);
  EXPECT_TRUE(Captured(Debug::TakeCaptured(), "stop 0 (Level0/Stop0) has no camera"));
  EnterStop(StopOf(0, 0));
  ASSERT_TRUE(ServeStop());
  EXPECT_EQ(gm->myBusEdit->pesCount, 1);
  EXPECT_TRUE(StopOf(0, 1)->gameObject()->activeSelf());
}

TEST_F(CareerLevelTest, ValidationNamesEachProblem) {
  StopSpec crowded{{0, 0, 80}, 0, 3, 0};
  crowded.points = 1;
  StopSpec pumpless{{0, 0, 140}, 0, 0, 0, true};
  Start({{crowded, pumpless, StopSpec{{0, 0, 200}, 0, 0, -1}}}, 0);
  // Removed only after the scene has started, so the problem shows up in the direct ValidateLevels
  // call below. Problems come back in stop order, and the sound terminal adds none.
  StopOf(0, 1)->pump = nullptr;
  auto problems = lm->ValidateLevels();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("stop 0 waits for 3 passengers but has 1 points"), std::string::npos);
  EXPECT_NE(problems[1].find("stop 1 (Level0/Stop1) is a fuel stop without pump"), std::string::npos);
}

TEST_F(CareerLevelTest, LevelActsOnlyOnTheFirstAndThirdLevel) {
  std::vector<std::vector<StopSpec>> levels(3, TwoStops(0));
  Start(levels, 1);
  std::vector<Ref<GameObject>> objects;
  // The objects start inactive, so the check on the first one shows that this level's act never
  // touched them.
  for (int i = 0; i < 7; ++i) objects.push_back(Child("act" + std::to_string(i), nullptr, {float(i), 2, 0}, false));
  lm->LevelAct(objects);
  Step(5);
  EXPECT_FALSE(lm->stopBus);
  EXPECT_FALSE(objects[0]->activeSelf());
  EXPECT_FALSE(gm->brain->enabled());
}

TEST_F(CareerLevelTest, FirstLevelActHoldsTheBusForTheTip) {
  Start({TwoStops()}, 0);
  // The first level's act works without any objects. It takes hold within the call itself, so the
  // checks below need no step in between.
  lm->LevelAct({});
  EXPECT_TRUE(lm->stopBus);
  EXPECT_TRUE(lm->Levels[0]->actionCam->gameObject()->activeSelf());
  EXPECT_TRUE(gm->brain->enabled());
  EXPECT_FALSE(gm->rccCanvas->activeSelf());
  EXPECT_FALSE(hud->myDash->activeSelf()) << "the dashboard would cover the warden and the signal";
  // The tip is up by 1.1 seconds and gone by 6.1, when the bus, camera and controls are all given
  // back.
  Seconds(1.1);
  EXPECT_TRUE(hud->tipBar->activeSelf());
  EXPECT_EQ(hud->tipText->text, "Follow Traffic Signals for safer journey and to avoid fine tickets.");
  Seconds(5);
  EXPECT_FALSE(hud->tipBar->activeSelf());
  EXPECT_FALSE(lm->stopBus);
  EXPECT_FALSE(gm->brain->enabled());
  EXPECT_FALSE(lm->Levels[0]->actionCam->gameObject()->activeSelf());
  EXPECT_TRUE(gm->rccCanvas->activeSelf());
  EXPECT_TRUE(gm->mmRenderer->activeSelf());
  EXPECT_TRUE(hud->myDash->activeSelf());
}

TEST_F(CareerLevelTest, ThirdLevelActRidesTheCameraOverTheActObjects) {
  std::vector<std::vector<StopSpec>> levels(3, TwoStops(0));
  Start(levels, 2);
  std::vector<Ref<GameObject>> objects;
  // Placed 10 units apart along x, so the camera's x tells which leg it is on: 25 lies midway
  // between objects 2 and 3.
  for (int i = 0; i < 7; ++i) objects.push_back(Child("act" + std::to_string(i), nullptr, {float(10 * i), 2, 0}, false));
  lm->LevelAct(objects);
  EXPECT_TRUE(objects[0]->activeSelf());
  // A scene without words: no HUD at all over it (the dashboard stayed up once).
  EXPECT_FALSE(gm->myCanvas->activeSelf());
  EXPECT_FALSE(gm->rccCanvas->activeSelf());
  Transform* cam = lm->Levels[2]->actionCam->transform();
  Seconds(3.1);  // half way along 2 -> 3
  EXPECT_NEAR(cam->position().x, 25, 1.0f);
  // The first 3.1 seconds finish the leg from 2 to 3, and 1.4 more reach the middle of the next
  // one. The tolerance of 1 is a tenth of a leg.
  Seconds(3.1 + 1.4);  // half way along 3 -> 4
  EXPECT_NEAR(cam->position().x, 35, 1.0f);
  Seconds(1.4 + 2 + 1);  // after the pause, half way along 4 -> 5
  EXPECT_NEAR(cam->position().x, 45, 1.0f);
  EXPECT_FALSE(objects[6]->activeSelf());
  // About 13.1 seconds in, just after the leg from 4 to 5 ends, the last object appears while the
  // bus is still held.
  Seconds(1.1);
  EXPECT_TRUE(objects[6]->activeSelf());
  EXPECT_TRUE(lm->stopBus);
  Seconds(2.6);
  // The end of the act swaps the first object for the second and hands the bus and both canvases
  // back.
  EXPECT_FALSE(objects[0]->activeSelf());
  EXPECT_TRUE(objects[1]->activeSelf());
  EXPECT_FALSE(lm->stopBus);
  EXPECT_FALSE(gm->brain->enabled());
  EXPECT_TRUE(gm->myCanvas->activeSelf());
  EXPECT_TRUE(gm->rccCanvas->activeSelf());
}

}  // namespace
}  // namespace careertest
