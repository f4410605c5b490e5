// The career level script on a code-built scene with the real bus physics: level
// start, the scripted parking, doors and passengers at each stop, the fuel stop, the
// completion reward, and bad level data.
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

// Level 0: one passenger stop ahead of the start, then the terminal.
std::vector<StopSpec> TwoStops(int waiting = 2, int leavingAtTerminal = -1) {
  return {StopSpec{{0, 0, 80}, 0, waiting, 0}, StopSpec{{0, 0, 200}, 0, 0, leavingAtTerminal}};
}

struct CareerLevelTest : CareerTest {
  void Start(const std::vector<std::vector<StopSpec>>& levels, int level) {
    SharedPref::Set(SharedPref::Level, level);
    SharedPref::Set(SharedPref::coin, 1000);
    MakeScene([&] { MakeLevels(levels); });
    Step(2);
    ASSERT_NE(Bus(), nullptr);
  }
};

TEST_F(CareerLevelTest, LevelZeroPlaysFromStartToCompletionReward) {
  Analytics();
  Start({TwoStops()}, 0);
  EXPECT_EQ(lm->levelNoText->text, "LEVEL:          1");
  EXPECT_TRUE(HasEvent("STARTED LEVEL1"));
  // Without a cut-scene player the bus is at the level's start at once, the first stop lit.
  EXPECT_LT(Vector3::Distance(Bus()->transform()->position(), lm->Levels[0]->spawn->position()), 1.0f);
  EXPECT_TRUE(StopOf(0, 0)->gameObject()->activeSelf());
  EXPECT_FALSE(StopOf(0, 1)->gameObject()->activeSelf());
  ASSERT_EQ(StopOf(0, 0)->pessengers.size(), 2u);
  EXPECT_TRUE(StopOf(0, 0)->pessengers[0]->gameObject()->activeSelf());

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
  EXPECT_FALSE(gm->brain->enabled());
  EXPECT_TRUE(gm->rccCanvas->activeSelf());
  EXPECT_FALSE(lm->isopen);

  EnterStop(StopOf(0, 1));
  ASSERT_TRUE(ServeStop());
  ASSERT_TRUE(gm->completePanel->activeSelf());
  // The terminal lets everyone off before the completion.
  EXPECT_EQ(edit->pesCount, 0);
  for (auto& s : edit->seats) EXPECT_FALSE(s.pessenger);
  int base = std::stoi(gm->winrewardText1->text), bonus = std::stoi(gm->winrewardText2->text);
  EXPECT_EQ(base, 100);
  EXPECT_GE(bonus, 100);
  EXPECT_LE(bonus, 999);
  EXPECT_EQ(std::stoi(gm->winrewardText3->text), base + bonus);
  EXPECT_EQ(SharedPref::Get(SharedPref::coin, 0), 1000 + base + bonus);
  EXPECT_EQ(SharedPref::Get("0Level0", 0), 2);
  EXPECT_EQ(SharedPref::Get("0Level1", 0), 1);
  EXPECT_TRUE(HasEvent("LEVEL COMPLETE"));
  EXPECT_TRUE(gm->isPaused);
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(CareerLevelTest, ParkingWaitsOnYawAndSwitchesReverseOutOnce) {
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
  ASSERT_TRUE(StepUntil([&] {
    maxYaw = std::max(maxYaw, CareerServices::RelativeYaw(bus->transform(), StopOf(1, 0)->transform()));
    return !lm->aiBus->enabled();
  }, 40));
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

}  // namespace
}  // namespace careertest
