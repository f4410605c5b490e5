// The offroad level script and its game manager: placement of the pool by stop type,
// one lit stop at a time, the park-and-service sequence with its counts and alerts, the
// completion reward, pause, the alert line, and the level data check.
#include "tests/game/OffroadTestSupport.h"

namespace offroadtest {
namespace {

std::vector<OffroadStopSpec> Route() {
  return {{{0, 0, 60}, OffroadStopType::PickUp, 2},
          {{0, 0, 160}, OffroadStopType::Both, 1},
          {{0, 0, 260}, OffroadStopType::DropOff, 0}};
}

struct OffroadLevelTest : OffroadTest {};

TEST_F(OffroadLevelTest, PlaysFromTheFirstStopToTheReward) {
  SharedPref::Set(SharedPref::coin, 100);
  Analytics();
  MakeLoading();
  MakeOffroad(Route(), {});
  Step(2);
  ASSERT_NE(OffroadBus(), nullptr);
  EXPECT_NEAR(OffroadBus()->fuelTank, OffroadGameManager::kStartFuel, 0.01);
  EXPECT_TRUE(OffroadBus()->engineRunning);
  EXPECT_TRUE(ogm->rccCanvas->activeSelf());
  EXPECT_EQ(olm->currentStopIndex, 0);
  EXPECT_EQ(ActivePassengersAt(0), 2);
  EXPECT_EQ(ActivePassengersAt(1), 1);
  EXPECT_EQ(ActivePassengersAt(2), 0);

  struct Expect {
    int onBoard;
    const char* alertSeen;
  };
  // The count follows who left and boarded: stop 1 (Both) lets both off and one on,
  // the drop-off stop empties the bus.
  const Expect after[] = {{2, OffroadLevelManager::kPickedUp}, {1, OffroadLevelManager::kPickedUp}, {0, OffroadLevelManager::kDroppedOff}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("stop " + std::to_string(i));
    EnterOffroadStop(i);
    Step(2);
    EXPECT_TRUE(olm->stopBus);
    EXPECT_FALSE(ogm->rccCanvas->activeSelf());
    bool seen = false;
    ASSERT_TRUE(StepUntil([&] {
      seen = seen || (alert->alertText->gameObject()->activeSelf() && alert->alertText->text == after[i].alertSeen);
      return hud->openDoor->gameObject()->activeSelf();
    }, 60));
    door->OpenDoor();
    ASSERT_TRUE(StepUntil([&] {
      seen = seen || (alert->alertText->gameObject()->activeSelf() && alert->alertText->text == after[i].alertSeen);
      return !olm->stopBus || ogm->completePanel->activeSelf();
    }, 90));
    EXPECT_TRUE(seen);
    EXPECT_EQ(olm->passengersOnBus, after[i].onBoard);
    EXPECT_EQ(ogm->passengerCountText->text, std::to_string(after[i].onBoard));
  }
  EXPECT_TRUE(ogm->completePanel->activeSelf());
  EXPECT_TRUE(ogm->isPaused);
  Step();  // the pause holds the time scale from the next frame
  EXPECT_EQ(Time::timeScale(), 0);
  int reward = SharedPref::Get(SharedPref::coin, 0) - 100;
  EXPECT_GE(reward, 350);
  EXPECT_LE(reward, 499);
  EXPECT_EQ(ogm->lastReward, reward);
  EXPECT_EQ(ogm->cashText->text, std::to_string(100 + reward));
  EXPECT_TRUE(HasEvent(OffroadGameManager::kCompleteEvent));
  // Completion shows no curtain and keeps the bus held.
  Step(10);
  EXPECT_FALSE(Loading::instance->shortPanel->gameObject()->activeSelf());
  EXPECT_TRUE(olm->stopBus);
}

TEST_F(OffroadLevelTest, OnlyTheLitStopsVolumeCountsAndReverseIsPutInForwardOnce) {
  MakeOffroad(Route(), {});
  Step(2);
  EXPECT_TRUE(OStop(0)->trigger->enabled());
  EXPECT_FALSE(OStop(1)->trigger->enabled());
  // A later stop's volume (enabled by hand: the index must match too) triggers nothing.
  OStop(1)->trigger->SetEnabled(true);
  EnterOffroadStop(1);
  Step(3);
  EXPECT_FALSE(olm->stopBus);
  olm->OnBusArrived(OStop(1), 1);
  EXPECT_FALSE(olm->stopBus);

  EnterOffroadStop(0, /*reverse=*/true);
  ASSERT_EQ(OffroadBus()->direction(), -1);
  Step(2);
  EXPECT_TRUE(olm->stopBus);
  EXPECT_EQ(OffroadBus()->direction(), 1);
  // Arrivals during the service are ignored: the gear is not pressed again.
  olm->OnBusArrived(OStop(0), 0);
  EXPECT_EQ(OffroadBus()->direction(), 1);
}

TEST_F(OffroadLevelTest, ASmallPoolFillsTheEarlyStopsAndDropOffStopsNeverWait) {
  OffroadTest::Options opt;
  opt.passengerKinds = 3;
  MakeOffroad({{{0, 0, 60}, OffroadStopType::Both, 2},
               {{0, 0, 160}, OffroadStopType::DropOff, 2},
               {{0, 0, 260}, OffroadStopType::PickUp, 2},
               {{0, 0, 360}, OffroadStopType::PickUp, 2}},
              opt);
  Step(2);
  EXPECT_EQ(olm->allPassengers.size(), 3u);
  EXPECT_EQ(ActivePassengersAt(0), 2);
  EXPECT_EQ(ActivePassengersAt(1), 0);
  EXPECT_EQ(ActivePassengersAt(2), 1);
  EXPECT_EQ(ActivePassengersAt(3), 0);
}

TEST_F(OffroadLevelTest, PauseZeroesTheInputsAndHoldsTimeUntilResumed) {
  MakeOffroad(Route(), {});
  Step(2);
  OffroadBus()->SetInputs(1, 0.5f, -1);
  ogm->TogglePause();
  EXPECT_TRUE(ogm->pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(OffroadBus()->throttleInput(), 0);
  EXPECT_EQ(OffroadBus()->brakeInput(), 0);
  EXPECT_EQ(OffroadBus()->steerInput(), 0);
  Time::SetTimeScale(1);  // something else sets it: the pause holds it at 0
  Step();
  EXPECT_EQ(Time::timeScale(), 0);
  ogm->TogglePause();
  EXPECT_FALSE(ogm->pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(OffroadLevelTest, AnAlertBlinksForTwoAndAHalfSecondsAndASecondOneRestartsIt) {
  MakeOffroad(Route(), {});
  Step(2);
  Text* t = alert->alertText.get();
  alert->ShowAlert("first", Color(0, 1, 0, 1));
  Seconds(0.5);  // half a blink: fully faded
  EXPECT_NEAR(t->color.g, 0, 0.05);
  Seconds(0.5);  // a whole blink: full colour
  EXPECT_NEAR(t->color.g, 1, 0.05);
  Seconds(1.0);
  alert->ShowAlert("second");  // red, and the 2.5 s start again
  EXPECT_EQ(t->text, "second");
  Seconds(2.0);
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_NEAR(t->color.r, 1, 0.05);
  EXPECT_NEAR(t->color.g, 0, 0.001);
  Seconds(0.6);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_EQ(alert->targetColor, Color(0, 0, 0, 0));
}

TEST_F(OffroadLevelTest, RestartReloadsTheActiveSceneAndHomeLoadsTheMenu) {
  for (int i = 1; i <= 4; ++i)
    SceneManager::Register(i, "Scene" + std::to_string(i), [](std::string*) { return GameObject::Create("Root") != nullptr; });
  Loading* loading = MakeLoading();
  MakeOffroad(Route(), {});
  SceneManager::GetActiveScene()->buildIndex = 4;  // the built scene stands for scene 4
  Step(2);
  auto activeIs = [](int index) { return SceneManager::GetActiveScene() && SceneManager::GetActiveScene()->buildIndex == index; };
  ogm->RestartScene();
  EXPECT_TRUE(loading->longPanel->activeSelf());
  EXPECT_TRUE(StepUntil([&] { return activeIs(4) && SceneManager::GetActiveScene()->name == "Scene4"; }, 10));
  Seconds(6);
  GameObject::Create("Menu")->AddComponent<OffroadGameManager>()->GoToMainMenu();
  EXPECT_TRUE(StepUntil([&] { return activeIs(1); }, 10));
}

TEST_F(OffroadLevelTest, LevelDataProblemsAreNamed) {
  MakeOffroad({{{0, 0, 60}, OffroadStopType::PickUp, 3, /*points=*/1}}, {});
  std::vector<std::string> problems = olm->ValidateStops();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("waits for 3 passengers but has 1 standing points"), std::string::npos);
  // At run time the stop gets what its points hold; nothing breaks.
  Step(2);
  EXPECT_EQ(ActivePassengersAt(0), 1);
  olm->busStops.push_back({});
  olm->busStops.back().stopType = static_cast<OffroadStopType>(7);
  problems = olm->ValidateStops();
  EXPECT_EQ(problems.size(), 3u);  // the points, the type, the missing stop
}

}  // namespace
}  // namespace offroadtest
