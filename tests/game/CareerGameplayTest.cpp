// The career gameplay controller: the bus it makes, completion and its reward, level
// navigation, the traffic fine and its payments, the empty tank and its refills, the
// seat belt, the radio, pause, and the full-screen map's pan and pinch.
#include <climits>
#include <string>

#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

// The same two stops, at 80 and 200 along z, serve each level that Start makes.
std::vector<StopSpec> Route() { return {StopSpec{{0, 0, 80}, 0, 1, 0}, StopSpec{{0, 0, 200}, 0, 0, -1}}; }

struct CareerGameplayTest : CareerTest {
  // The level and the purse are stored before the scene is made, because the manager works from
  // the stored values. With the default of three levels, index 2 is the last one.
  void Start(int level = 0, int levels = 3, int coins = 1000) {
    SharedPref::Set(SharedPref::Level, level);
    SharedPref::Set(SharedPref::coin, coins);
    MakeScene([&] { MakeLevels(std::vector<std::vector<StopSpec>>(size_t(levels), Route())); });
    Step(2);
  }
  int Coins() const { return SharedPref::Get(SharedPref::coin, 0); }
  // Three scenes that hold just a root object, enough to see which index gets loaded: next,
  // restart and mainmenu use 1 for the menu, 2 for this gameplay and 3 for the open world.
  static void RegisterScenes() {
    for (int i = 1; i <= 3; ++i)
      SceneManager::Register(i, "Scene" + std::to_string(i), [](std::string*) { return GameObject::Create("Root") != nullptr; });
  }
  // Drives the bus forward on the player's controls.
  static void Drive(float throttle) {
    DrivingInput d;
    d.throttle = throttle;
    // The override stays in force over the following steps, so a test calls this once and then
    // lets time run.
    Input::SetDrivingOverride(d);
  }
};

TEST_F(CareerGameplayTest, WakingMakesTheChosenBusWithItsMapMarkerAndFirstFuel) {
  SharedPref::Set(SharedPref::car, 1);
  SharedPref::Set(SharedPref::graphics, 1);
  // Built by hand and not through Start, to offer two bus templates. The manager's fields are
  // filled before WakeScene, since waking is what makes the bus from them.
  SceneManager::BeginBuild();
  MakeGround();
  GameObject* t0 = MakeBusTemplate("Bus0");
  GameObject* t1 = MakeBusTemplate("Bus1");
  gm = Child("Gameplay", nullptr)->AddComponent<GameplayManager>();
  gm->buses = {t0, t1};
  for (int i = 0; i < 3; ++i) {
    Button* b = Child("gfx" + std::to_string(i), nullptr)->AddComponent<Button>();
    b->gameObject()->AddComponent<Image>();
    // The mark starts on choice 0 while the stored choice is 1, so waking has to move it for the
    // check below to pass.
    Child("mark", b->gameObject(), {}, i == 0)->AddComponent<Image>();
    gm->graphics.push_back(b);
  }
  SceneManager::EndBuild();
  WakeScene();
  CarController* bus = Bus();
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->gameObject()->name, "Bus1");
  EXPECT_TRUE(bus->gameObject()->activeSelf());
  // The driven bus is a separate object that carries the template's name; the template itself
  // stays switched off.
  EXPECT_FALSE(t1->activeSelf());
  EXPECT_LT(Vector3::Distance(bus->transform()->position(), GameplayManager::kBusMakePosition), 0.01f);
  EXPECT_EQ(bus->fuelTank, 30);
  EXPECT_TRUE(bus->semiAutomaticGear);
  EXPECT_EQ(CarController::activePlayerVehicle(), bus);
  EXPECT_EQ(CarController::controllerType(), ControllerType::Mobile);
  MinimapMarker* marker = bus->GetComponent<MinimapMarker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->color, Color(0, 0, 1, 1));
  EXPECT_EQ(marker->order, 5);
  EXPECT_EQ(marker->size, Vector3(24, 0, 24));
  ASSERT_TRUE(gm->mmCam);
  EXPECT_EQ(gm->mmCam->transform()->parent(), bus->transform());
  EXPECT_EQ(gm->myBusEdit.get(), bus->GetComponent<myRCCEdit>());
  // The saved graphics choice is marked.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(gm->graphics[size_t(i)]->transform()->GetChild(0)->gameObject()->activeSelf(), i == 1);
  // The first frame engages forward gear from the semi-automatic box's neutral.
  Step();
  EXPECT_EQ(bus->direction(), 1);
  EXPECT_FALSE(bus->neutral());
}

TEST_F(CareerGameplayTest, UnknownBusNumberFallsBackToTheFirstBus) {
  SharedPref::Set(SharedPref::car, 7);
  Start();
  EXPECT_TRUE(Captured(Debug::TakeCaptured(), "no bus template 7 among 1; making bus 0"));
  // With a single template, number 7 is out of range; the game still gets a bus, and the log names
  // both the bad number and the replacement.
  ASSERT_NE(Bus(), nullptr);
  EXPECT_EQ(Bus()->gameObject()->name, "BusTemplate0");
}

TEST_F(CareerGameplayTest, CompletionPaysLevelTimesHundredPlusBonusAndUnlocksTheNext) {
  Analytics();
  Start(/*level=*/2, 4, /*coins=*/50);
  Random::InitState(99);
  // Draws the bonus in advance: with the seed set again, the draw inside CompleteFun gives the
  // same number. This holds as long as the bonus is the first thing drawn after the seed.
  int expectedBonus = Random::Range(100, 1000);
  Random::InitState(99);
  gm->CompleteFun(2);
  // Level index 2 is the third level, so the base reward is 3 × 100.
  EXPECT_EQ(gm->winrewardText1->text, "300");
  EXPECT_EQ(std::stoi(gm->winrewardText2->text), expectedBonus);
  EXPECT_EQ(std::stoi(gm->winrewardText3->text), 300 + expectedBonus);
  EXPECT_EQ(Coins(), 50 + 300 + expectedBonus);
  // The finished level is stored as 2 and the one it opens as 1.
  EXPECT_EQ(SharedPref::Get("0Level2", 0), 2);
  EXPECT_EQ(SharedPref::Get("0Level3", 0), 1);
  EXPECT_TRUE(gm->completePanel->activeSelf());
  EXPECT_FALSE(gm->pausePanel->activeSelf()) << "the complete panel opened over the pause menu";
  EXPECT_TRUE(Bus()->rigid()->isKinematic);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(HasEvent("LEVEL COMPLETE"));
}

// The reward is held at INT_MAX however full the purse or high the stored level, and
// a level number that names no level marks none.
TEST_F(CareerGameplayTest, CompletionHoldsAtTheLimitsOfInt) {
  // Row one overflows in the final sum, since INT_MAX - 10 has no room for 300 and a bonus; row
  // two already does so in the base reward. INT_MIN as stored level pays like level 0. The last
  // two rows pass impossible completed levels, which still pay but mark nothing.
  const struct {
    int storedLevel, coins, completed, coinsAfter;  // coinsAfter -1: the usual range
    const char* markedKey;
  } cases[] = {
      {2, INT_MAX - 10, 2, INT_MAX, "0Level3"},
      {INT_MAX, 0, 2, INT_MAX, "0Level3"},
      {INT_MIN, 0, 2, -1, "0Level3"},
      {2, 50, INT_MAX, -1, nullptr},
      {2, 50, INT_MIN, -1, nullptr},
  };
  Start(/*level=*/2, 4, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.storedLevel) + " / " + std::to_string(c.coins) + " / " + std::to_string(c.completed));
    SharedPref::Set(SharedPref::coin, c.coins);
    SharedPref::Set(SharedPref::Level, c.storedLevel);
    // The rows share one scene, so the keys are removed each time; otherwise a key written by an
    // earlier row would hide a missing one or look like a wrong one.
    SharedPref::Delete("0Level2");
    SharedPref::Delete("0Level3");
    gm->CompleteFun(c.completed);
    if (c.coinsAfter >= 0) {
      EXPECT_EQ(Coins(), c.coinsAfter);
    } else {
      // A level below the first pays as the first: never a debt, never a wrap.
      const int level = std::max(0, c.storedLevel);
      // The bonus lies between 100 and 999. For the row with level 2 and 50 coins, the purse must
      // end between 50 + 300 + 100 = 450 and 50 + 300 + 999 = 1349.
      EXPECT_GE(Coins(), c.coins + level * 100 + 100 + 100);
      EXPECT_LE(Coins(), c.coins + level * 100 + 100 + 999);
    }
    EXPECT_EQ(SharedPref::Check("0Level3"), c.markedKey != nullptr);
    // These are the names that a level number at either end of int, or one wrapped past it, would
    // produce.
    EXPECT_FALSE(SharedPref::Check("0Level-2147483648"));
    EXPECT_FALSE(SharedPref::Check("0Level2147483647"));
  }
}

TEST_F(CareerGameplayTest, CompletionWhilePausedStaysPausedWithoutThePauseMenu) {
  Start(/*level=*/1, 4);
  gm->pausefun();
  ASSERT_TRUE(gm->isPaused);
  gm->CompleteFun(1);
  EXPECT_TRUE(gm->isPaused);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(gm->completePanel->activeSelf());
  EXPECT_FALSE(gm->pausePanel->activeSelf());
}

TEST_F(CareerGameplayTest, MissionCompletionPaysButWritesNoLevelKeys) {
  GameplayHooks::selectedModeNumber = 1;
  GameplayHooks::gamplayMissionOn = true;
  Start(1);
  ASSERT_NE(Bus(), nullptr);
  gm->CompleteFun(1);
  // The mission still pays by the stored level: index 1 gives 200, and the smallest bonus adds
  // 100.
  EXPECT_GE(Coins(), 1000 + 200 + 100);
  EXPECT_FALSE(SharedPref::Check("0Level1"));
  EXPECT_FALSE(SharedPref::Check("0Level2"));
}

TEST_F(CareerGameplayTest, NextLevelNavigation) {
  struct Case {
    const char* what;
    int level, mode;
    bool mission;
    int firstRun;
    int handOffLevel;  // the level the menu's first-run hand-off launched (-1 none)
    int levelAfter, scene, garage;
  };
  const int none = FirstRunHandOff::kNone;
  // The stored level moves on by one unless it is the last or a mission is running. The scene is
  // chosen apart from that: in the first-run rows the level goes from 0 to 1, or 1 to 2, yet scene
  // 1 is loaded and the garage flag set.
  const Case cases[] = {
      {"last level back to the menu", 2, 0, false, 1, none, 0, 1, 0},
      {"middle level to the next", 0, 0, false, 1, none, 1, 2, 0},
      {"first run goes to the menu", 0, 0, false, 0, none, 1, 1, 1},
      // The hand-off stores "FirstRun" = 1 as it launches level 1: that level still ends
      // the first run and hands back to the name panel.
      {"the hand-off's level goes to the menu", 1, 0, false, 1, 1, 2, 1, 1},
      {"another level drops the hand-off's mark", 0, 0, false, 1, 1, 1, 2, 0},
      {"a mission goes back to the open world", 1, 1, true, 1, none, 1, 3, 0},
      {"a mission on the hand-off's level goes back too", 1, 1, true, 1, 1, 1, 3, 0},
      {"a mission on the last level goes back too", 2, 1, true, 1, none, 2, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    // The lists still point to objects that belonged to the previous pass, so they are emptied
    // before Start fills them again.
    busTemplates.clear();
    passengerTemplates.clear();
    RegisterScenes();
    Analytics();
    GameplayHooks::selectedModeNumber = c.mode;
    GameplayHooks::gamplayMissionOn = c.mission;
    SharedPref::Set("FirstRun", c.firstRun);
    // The mark is set after ResetAll and before Start, like the other inputs, so the level begins
    // with the state the menu would have left.
    FirstRunHandOff::Launched(c.handOffLevel);
    Start(c.level);
    gm->next();
    // Used up in each case, even where the level played was not the marked one; a leftover mark
    // would send a later level back to the menu.
    EXPECT_EQ(FirstRunHandOff::level(), none) << "the mark is used once";
    EXPECT_EQ(SharedPref::Get(SharedPref::Level, -1), c.levelAfter);
    EXPECT_EQ(gm->nextIndex, c.scene);
    EXPECT_EQ(SharedPref::Get(SharedPref::garage, 0), c.garage);
    EXPECT_FALSE(GameplayHooks::gamplayMissionOn);
    EXPECT_TRUE(HasEvent("NEXT LEVEL BUTTON CLICK"));
    // The load follows 0.1 s later, even though the press paused the game.
    EXPECT_EQ(Time::timeScale(), 0);
    Step(8);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, c.scene);
  }
}

TEST_F(CareerGameplayTest, TheFirstRunLevelRestartedStillEndsTheFirstRun) {
  RegisterScenes();
  Analytics();
  SharedPref::Set("FirstRun", 1);
  FirstRunHandOff::Launched(1);
  Start(1);
  // Restart must leave the mark alone, in contrast to next, which uses it up.
  gm->restart();
  Step(8);
  ASSERT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);
  // The level plays again from its start and keeps the mark.
  busTemplates.clear();
  passengerTemplates.clear();
  // The registered scene 2 is nearly empty, so the level is built again here, as a real reload
  // would do.
  Start(1);
  EXPECT_EQ(FirstRunHandOff::level(), 1);
  gm->next();
  EXPECT_EQ(gm->nextIndex, 1);
  EXPECT_EQ(SharedPref::Get(SharedPref::garage, 0), 1);
  EXPECT_EQ(SharedPref::Get(SharedPref::Level, -1), 2);
}

TEST_F(CareerGameplayTest, RestartAndMainMenuFromThePauseMenu) {
  RegisterScenes();
  Analytics();
  Start(1);
  gm->pausefun();
  gm->restart();
  EXPECT_EQ(gm->nextIndex, 2);
  // Restart also lifts the pause, so the level does not begin again with time stopped.
  EXPECT_FALSE(gm->isPaused);
  EXPECT_EQ(Time::timeScale(), 1);
  Step(8);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 2);

  ResetAll();
  busTemplates.clear();
  passengerTemplates.clear();
  RegisterScenes();
  Analytics();
  Start(1);
  gm->pausefun();
  gm->mainmenu();
  EXPECT_EQ(gm->nextIndex, 1);
  EXPECT_TRUE(HasEvent("RETURN TO MAINMENU FROM GAMEPLAY"));
  Step(8);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
}

TEST_F(CareerGameplayTest, CashFineCosts500AndRefunds100) {
  Start(1);
  CarController* bus = Bus();
  // The first stop of the level being played. Its trigger is switched off while a fine runs, so
  // the stop cannot react in the middle of it, and has to come back afterwards.
  BusStop* lit = StopOf(1, 0);
  gm->TrafficViolation();
  Seconds(0.2);
  EXPECT_EQ(bus->fuelConsumptionRate, 0);
  EXPECT_FALSE(lit->trigger->enabled());
  EXPECT_FALSE(gm->rccCanvas->activeSelf());
  // A second light while the fine runs starts nothing new.
  gm->TrafficViolation();
  // The pay button appears when the scene with the warden is ready; the 10 is a limit on the wait,
  // not the expected length.
  ASSERT_TRUE(StepUntil([&] { return hud->payFineBtn->activeSelf(); }, 10));
  EXPECT_TRUE(lm->stopBus);
  EXPECT_TRUE(gm->brain->enabled());
  EXPECT_TRUE(gm->myBusEdit->violationCam->gameObject()->activeSelf());
  ASSERT_TRUE(gm->warden->activeSelf() && gm->driver->activeSelf());
  Vector3 w = gm->warden->transform()->position(), b = bus->transform()->position();
  // The warden stands 3.4 to one side and 5 along the other axis, which makes about 6.05 from the
  // bus.
  EXPECT_NEAR(Vector3::Distance(w, b), std::sqrt(3.4f * 3.4f + 5 * 5), 0.3f);
  EXPECT_NEAR(w.y, 0, 0.01f);  // grounded on the slab's top

  gm->PayWithCash();
  // The price goes at once, 1000 to 500. The 100 comes back shortly after, as the fine closes, so
  // the whole affair costs 400.
  EXPECT_EQ(Coins(), 500);
  gm->PayWithCash();  // one payment per fine
  EXPECT_EQ(Coins(), 500);
  Seconds(0.6);
  EXPECT_EQ(Coins(), 600);
  EXPECT_FALSE(hud->payFineBtn->activeSelf());
  EXPECT_FALSE(gm->warden->activeSelf());
  EXPECT_FALSE(gm->myBusEdit->violationCam->gameObject()->activeSelf());
  EXPECT_FALSE(gm->brain->enabled());
  EXPECT_FALSE(lm->stopBus);
  EXPECT_TRUE(lit->trigger->enabled());
  // On level index 1 the rate returns to 1; on level index 0 it is 0 even after the fine, as the
  // next test shows.
  EXPECT_EQ(bus->fuelConsumptionRate, 1);
  EXPECT_TRUE(gm->rccCanvas->activeSelf());
  EXPECT_TRUE(hud->myDash->activeSelf());
  EXPECT_EQ(gm->cashText->text, "600");
  EXPECT_FALSE(gm->fineRunning());
}

TEST_F(CareerGameplayTest, FineWithTooFewCoinsAlertsAndThroughTheCurtainGains100) {
  Loading* loading = MakeLoading();
  Start(0, 3, /*coins=*/300);
  gm->TrafficViolation();
  ASSERT_TRUE(StepUntil([&] { return hud->payFineBtn->activeSelf(); }, 10));
  // 300 is less than the price of 500, so nothing is taken and the button stays: the player can
  // still choose the other way out.
  gm->PayWithCash();
  EXPECT_EQ(Coins(), 300);
  EXPECT_TRUE(lm->alertText->gameObject()->activeSelf());
  EXPECT_EQ(lm->alertText->text, "Not Enouch Cash");
  EXPECT_EQ(lm->a_color, Color(1, 0, 0, 1));
  EXPECT_TRUE(hud->payFineBtn->activeSelf());
  Seconds(2.1);
  EXPECT_FALSE(lm->alertText->gameObject()->activeSelf());
  gm->ViolationAd();
  EXPECT_TRUE(loading->longPanel->activeSelf());
  Seconds(0.6);
  // This way costs nothing and the closing 100 is still paid, so 300 becomes 400.
  EXPECT_EQ(Coins(), 400);
  EXPECT_FALSE(lm->stopBus);
  EXPECT_EQ(Bus()->fuelConsumptionRate, 0);  // level index 0
}

TEST_F(CareerGameplayTest, EmptyTankOpensTheRefillChoiceAndBothRefillsWork) {
  // The switch decides what the refill button is bound to, so it has to be in place before Start.
  // Off means the refill behind the curtain; on means the rewarded ad, as in the next test.
  RemoteFlags({{"FuelRewardedInterstital", "False"}});
  Start(1, 3, /*coins=*/800);
  CarController* bus = Bus();
  BusStop* lit = StopOf(1, 0);
  EXPECT_FALSE(gm->FuelPayWithAdIcon->activeSelf());
  bus->fuelTank = 0;
  // The empty tank is noticed in the manager's own step, not at the moment the value changes.
  Step();
  ASSERT_TRUE(hud->refillBtn->activeSelf());
  EXPECT_FALSE(bus->engineRunning);
  EXPECT_TRUE(lm->stopBus);
  EXPECT_FALSE(lit->trigger->enabled());
  EXPECT_FALSE(hud->myDash->activeSelf());
  EXPECT_FALSE(gm->mmRenderer->activeSelf());

  gm->DoRefill();
  // The paid refill costs 500, so 800 leaves 300. That is too little for a second one, which sets
  // up the refusal below.
  EXPECT_EQ(Coins(), 300);
  EXPECT_EQ(bus->fuelTank, bus->fuelTankCapacity);
  EXPECT_TRUE(bus->engineRunning);
  EXPECT_FALSE(hud->refillBtn->activeSelf());
  EXPECT_FALSE(lm->stopBus);
  EXPECT_TRUE(lit->trigger->enabled());
  EXPECT_TRUE(hud->myDash->activeSelf());

  // Again, with too few coins for the paid refill: the choice stays until the free one.
  bus->fuelTank = 0;
  Step();
  ASSERT_TRUE(hud->refillBtn->activeSelf());
  gm->DoRefill();
  EXPECT_EQ(lm->alertText->text, "Not Enouch Cash");
  EXPECT_TRUE(hud->refillBtn->activeSelf());
  EXPECT_EQ(bus->fuelTank, 0);
  gm->FuelPayWithAdButton->Press();  // bound to the refill behind the curtain
  EXPECT_EQ(Coins(), 300);
  EXPECT_EQ(bus->fuelTank, bus->fuelTankCapacity);
  EXPECT_FALSE(hud->refillBtn->activeSelf());
}

TEST_F(CareerGameplayTest, RefillAdWithoutAnAdLeavesTheChoiceOnScreen) {
  RemoteFlags({{"FuelRewardedInterstital", "True"}});
  Start(1);
  EXPECT_TRUE(gm->FuelPayWithAdIcon->activeSelf());
  Bus()->fuelTank = 0;
  Step();
  gm->FuelPayWithAdButton->Press();  // bound to the rewarded ad: none is ready
  // No ad means no reward, so the tank must stay empty and the choice open; closing it here would
  // leave the player stranded without fuel.
  Step();
  EXPECT_TRUE(hud->refillBtn->activeSelf());
  EXPECT_EQ(Bus()->fuelTank, 0);
}

TEST_F(CareerGameplayTest, LowFuelWarnsOnceAndTheGaugeFollowsTheTank) {
  Start(1);
  Bus()->fuelTank = 40;
  Step();
  // The tank holds 100, so 40 fills the gauge to 0.4. That is still above the warning level, while
  // 10 is below it.
  EXPECT_NEAR(hud->fuelBar->fillAmount, 0.4f, 1e-4f);
  EXPECT_FALSE(gm->fuelWarn);
  Bus()->fuelTank = 10;
  Step();
  EXPECT_TRUE(gm->fuelWarn);
  EXPECT_EQ(hud->fuelIcon->color, Color(1, 0, 0, 1));
}

TEST_F(CareerGameplayTest, StepDutiesRunInCareerModeOnly) {
  GameplayHooks::selectedModeNumber = 1;
  GameplayHooks::gamplayMissionOn = true;  // a mission drives the bus, but is not mode 0
  Start(1);
  ASSERT_NE(Bus(), nullptr);
  // Each value would change if the duties ran: 5 is low enough to warn, the gauge would drop from
  // 0.77 to about 0.05, and 7 s of driving is longer than the 5 s belt countdown.
  Bus()->fuelTank = 5;
  hud->fuelBar->fillAmount = 0.77f;
  Drive(1);
  Seconds(7);
  EXPECT_FALSE(gm->fuelWarn);
  EXPECT_EQ(hud->fuelBar->fillAmount, 0.77f);
  EXPECT_EQ(gm->seatbeltTime, 5);
}

TEST_F(CareerGameplayTest, SeatBeltAlarmAfterFiveSecondsOfDrivingNeverRepeats) {
  SharedPref::Set(SharedPref::music, 0.4f);
  SharedPref::Set(SharedPref::sfx, 1.0f);
  SoundManager* sound = MakeSound();
  ASSERT_NE(sound, nullptr);
  AudioSource* chime = sound->audios.at(3);
  Start(1);
  // Settled on its wheels, a standing bus does not count down.
  Seconds(2);
  // The drop onto the wheels may already have used some of the countdown, so the value is taken
  // after settling and set back to 5 before the drive.
  float settled = gm->seatbeltTime;
  Seconds(3);
  EXPECT_EQ(gm->seatbeltTime, settled);
  gm->seatbeltTime = 5;
  Drive(0.6f);
  double above = 0;  // seconds driven faster than 1
  // Adds up only the time spent faster than 1, because the slow start does not count toward the 5
  // s. The sum is compared once the chime is heard.
  ASSERT_TRUE(StepUntil([&] {
    if (chime->isPlaying()) return true;
    if (Bus()->speed() > 1) above += kDt;
    return false;
  }, 10));
  EXPECT_NEAR(above, 5, 0.05);
  // After sounding, the timer rests at -3, a value the countdown does not start from, which keeps
  // the alarm from sounding again.
  EXPECT_EQ(gm->seatbeltTime, -3);
  chime->Stop();
  Color before = gm->seatbeltSprite->color;
  // Twice the countdown at full driving speed, so an alarm that had been set again would have
  // sounded by now.
  Seconds(10.25);
  EXPECT_FALSE(chime->isPlaying());
  EXPECT_NE(gm->seatbeltSprite->color, before);  // blinking white to red
  gm->SeatBelt();
  EXPECT_FALSE(gm->seatbeltBtn->interactable);
  Seconds(5);
  EXPECT_EQ(gm->seatbeltSprite->color, Color(0, 1, 0, 1));
  EXPECT_FALSE(chime->isPlaying());
}

TEST_F(CareerGameplayTest, BeltedEarlyTheAlarmNeverSounds) {
  SharedPref::Set(SharedPref::music, 0.4f);
  SharedPref::Set(SharedPref::sfx, 1.0f);
  SoundManager* sound = MakeSound();
  Start(1);
  gm->SeatBelt();
  Drive(0.6f);
  Seconds(12);
  EXPECT_GT(Bus()->speed(), 1);
  EXPECT_FALSE(sound->audios.at(3)->isPlaying());
  // The timer has not moved in 12 s of driving: with the belt on, the countdown does not run at
  // all, so there is nothing left that could go off later.
  EXPECT_EQ(gm->seatbeltTime, 5);
}

TEST_F(CareerGameplayTest, HudSettingsWriteTheirKeys) {
  Start(1);
  gm->Horn(2);
  EXPECT_EQ(SharedPref::Get("horns2", 0), 1);  // unlocks that horn in the customisation
  gm->ControlChange(2);
  EXPECT_EQ(SharedPref::Get(SharedPref::controls, -1), 2);
  EXPECT_EQ(CarController::mobileController(), MobileController::Gyro);
  Image* fanIcon = Child("fanIcon", nullptr)->AddComponent<Image>();
  gm->Fan(fanIcon);
  EXPECT_TRUE(gm->fan);
  EXPECT_EQ(fanIcon->color, Color(0, 1, 0, 1));
  gm->Fan(fanIcon);
  EXPECT_EQ(fanIcon->color, Color::white());
  GameObject* toggle = Child("musicToggle", nullptr);
  GameObject* on = Child("on", toggle);
  GameObject* off = Child("off", toggle, {}, false);
  gm->musicToggle = toggle;
  Image* fill = Child("musicFill", nullptr)->AddComponent<Image>();
  // MusicBar reads the slider and not its argument, which is just the bar to fill. At 0 it also
  // swaps the toggle from its "on" picture to "off".
  gm->musicSlider->SetValue(0);
  gm->soundSlider->SetValue(0.25f);
  gm->MusicBar(fill);
  EXPECT_EQ(fill->fillAmount, 0);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  gm->SaveAudio();
  // The default of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(SharedPref::Get(SharedPref::music, -1.0f), 0.0f);
  EXPECT_EQ(SharedPref::Get(SharedPref::sfx, -1.0f), 0.25f);
}

TEST_F(CareerGameplayTest, RadioCyclesBetweenTheTwoTracks) {
  Start(1);
  int first = gm->musicIndex;
  ASSERT_TRUE(first == 1 || first == 2);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    gm->ActualNextMusic();
    seen.push_back(gm->musicIndex);
  }
  // The first track may be either one, so the expected order follows from it: 3 - 1 is 2 and 3 - 2
  // is 1.
  int other = 3 - first;
  EXPECT_EQ(seen, (std::vector<int>{other, first, other, first}));
}

TEST_F(CareerGameplayTest, PauseFreezesTimeAndAudioAndResumeBringsThemBack) {
  Analytics();
  SoundManager* sound = MakeSound();
  Start(1);
  AudioSource* engine = Child("engineSound", nullptr)->AddComponent<AudioSource>();
  engine->clip = "ui_click";
  engine->loop = true;
  engine->Play();
  gm->allAudios.push_back(engine);
  // Changed after the scene has started, so the slider shows 0.3 only if it is read from the store
  // when the menu opens. No effects volume is stored, hence the default for the other slider.
  SharedPref::Set(SharedPref::music, 0.3f);
  gm->pausefun();
  EXPECT_TRUE(gm->isPaused);
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_NEAR(gm->musicSlider->value(), 0.3f, 1e-6f);
  EXPECT_NEAR(gm->soundSlider->value(), SoundManager::kFirstSfxVolume, 1e-6f);
  EXPECT_TRUE(HasEvent("GAME PAUSED"));
  ASSERT_FALSE(gm->current.empty());
  // `current` remembers the sources that the pause stopped, so that resuming starts those again;
  // it is empty once they play.
  EXPECT_EQ(gm->current.back().get(), engine);
  EXPECT_TRUE(engine->isPaused());
  // The menu music plays under the pause menu.
  EXPECT_TRUE(sound->audios.at(0)->isPlaying());
  // Something else setting the time scale while paused is held back.
  Time::SetTimeScale(1);
  Step();
  EXPECT_EQ(Time::timeScale(), 0);
  // The same call ends the pause: pausefun switches between the two states.
  gm->pausefun();
  EXPECT_FALSE(gm->pausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_TRUE(gm->current.empty());
}

TEST_F(CareerGameplayTest, MapPinchZoomsByTheChangeAndIgnoresJumps) {
  Start(1);
  Camera* map = Child("MapCamera", nullptr, {0, 300, 0})->AddComponent<Camera>();
  map->orthographic = true;
  map->orthographicSize = 300;
  gm->fullScreenPoint = map;
  struct Row {
    float distance, fov;
  };
  // The size changes by half the change in distance. An ignored jump still becomes the new
  // reference: 300 leaves the zoom at 285, yet the following 290 counts as 10 px closer to it and
  // not as 60 px further than 230.
  const Row rows[] = {
      {200, 300},  // first report: nothing to compare with
      {230, 285},  // fingers 30 px further apart: zoom in by 15
      {300, 285},  // a jump of 70 px: ignored
      {290, 290},  // 10 px closer: out by 5
      {150, 290},  // a jump of 140 px: ignored
      {100, 315},  // 50 px closer: out by 25
  };
  for (const Row& r : rows) {
    gm->OnPinchInMinimapRendererArea(r.distance);
    EXPECT_FLOAT_EQ(map->orthographicSize, r.fov) << "at " << r.distance;
  }
  EXPECT_TRUE(gm->isDraged);
  // Zoom stays within 150..500.
  for (float d = 100; d > -2000; d -= 60) gm->OnPinchInMinimapRendererArea(d);
  // Each step of 60 px is small enough to count and adds 30. From 315, seven steps would reach
  // 525, so the size is held at 500 and the remaining steps leave it there.
  EXPECT_FLOAT_EQ(map->orthographicSize, 500);
}

TEST_F(CareerGameplayTest, MapPanStaysInsideTheMap) {
  Start(1);
  Camera* map = Child("MapCamera", nullptr, {0, 300, 0})->AddComponent<Camera>();
  map->orthographic = true;
  map->orthographicSize = 200;
  gm->fullScreenPoint = map;
  // The first point is where the finger was and the second where it is. The map camera moves
  // against the finger, one unit for each pixel: -50 and -100 become +50 in x and +100 in z, with
  // the height kept.
  gm->OnDragInMinimapRendererArea({500, 500}, {450, 400});  // finger left and down: map moves right and up
  EXPECT_EQ(map->transform()->position(), Vector3(50, 300, 100));
  // A huge drag ends at the map's edge, 300 in x and 815 in z, so the two axes have limits of
  // their own.
  gm->OnDragInMinimapRendererArea({0, 0}, {-5000, -5000});
  EXPECT_EQ(map->transform()->position(), Vector3(300, 300, 815));
}

}  // namespace
}  // namespace careertest
