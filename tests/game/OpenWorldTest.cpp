// The open world in a small scene built in code: parked buses with their drivable
// counterparts and enter volumes, walking characters and their idle copies, the buttons
// and the offer panel, with the ad simulator behind the orchestrator.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/core/SharedPref.h"
#include "game/menu/MenuManager.h"
#include "game/openworld/CharacterDie.h"
#include "game/openworld/CharacterTriggerSwap.h"
#include "game/openworld/OpenWorldManager.h"
#include "game/openworld/SpawnBusController.h"
#include "game/openworld/TpsCollision.h"
#include "runtime/character/HumanoidFigure.h"
#include "runtime/character/Ragdoll.h"
#include "runtime/character/RagdollTemplate.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/core/Content.h"
#include "runtime/core/Log.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/CapsuleCollider.h"
#include "runtime/physics/PlaneCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"
#include "tests/game/AdsTestSupport.h"
#include "tests/game/RemoteFlagsSupport.h"

using namespace bw;
using bwtest::AdIds;

namespace {

// At 0.02 s a frame, Seconds(2.1) runs 105 frames and Step(3) covers 0.06 s.
constexpr double kDt = 0.02;
constexpr float kBusSpacing = 10;           // metres between parking places, along x
constexpr Vector3 kPlayerPoint{0, 0, 20};   // the own bus's place

// The defaults form a valid scene: the own bus takes the player's point, so three buses need two
// other points. The own bus is number 1, not 0, so a mix-up of list order and ownership shows in
// the positions.
struct World {
  int buses = 3;
  int otherPoints = 2;
  int characters = 2;
  int character = 0;  // the menu's choice
  int car = 1;        // the stored own bus
  // Text rather than a number, because the counter reaches the manager as a remote flag and is
  // parsed there. Sixty seconds keeps the offer out of the way of tests that don't ask for it.
  std::string counter = "60";
  std::vector<std::pair<std::string, std::string>> flags = {};
};

// The pointers lead into the scene that BuildWorld makes and are null or stale until it has run.
// The pedestrian speed test skips BuildWorld and sets up just the few objects it needs.
struct OpenWorldTest : bwtest::AdsGameTest {
  OpenWorldManager* ow = nullptr;
  GameplayManager* gm = nullptr;
  std::vector<GameObject*> parked, drivable, dummies;
  std::vector<ThirdPersonController*> walkers;
  Button *carIn = nullptr, *carInAd = nullptr, *carOut = nullptr, *engine = nullptr, *swap = nullptr;
  GameObject *adBadge = nullptr, *panel = nullptr;
  Text* countdown = nullptr;

  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kDt);
  }
  // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 104.9999 would be cut to
  // 104 and a wait would end one frame early.
  static void Seconds(double s) { Step(static_cast<int>(s / kDt + 0.5)); }
  static GameObject* Make(const std::string& name, Vector3 at = {}, bool active = true) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->SetActive(active);
    return g;
  }
  // Buttons start hidden, so a button found shown was switched on by the code under test.
  Button* MakeButton(const std::string& name) {
    GameObject* g = Make(name, {}, false);
    return g->AddComponent<Button>();
  }
  // Reads the object's own switch and ignores its parents; a null component counts as hidden.
  static bool Shown(Component* c) { return c && c->gameObject()->activeSelf(); }
  static int InterShows() { return Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial); }
  static int RewardedShows() { return Shows(bwtest::Network::Max, AdIds::kMaxRewarded, bwtest::Format::Rewarded); }
  // Ends the full-screen ad on screen and lets the callbacks and the next load arrive.
  static void FinishAd(bwtest::FinishAction a) {
    // The expectation fails if there was no ad on screen to finish, so a test can't go on as if a
    // callback had come.
    EXPECT_TRUE(Finish(a));
    Step(5);
  }

  // Order matters here: flags, stored bus and menu choice come first, then the objects, and the
  // manager's root is activated last, because its start-up reads all of them.
  void BuildWorld(const World& w) {
    // Tests that loop over cases rebuild the scene on the same fixture object, so pointers from
    // the previous round must go first.
    parked.clear(), drivable.clear(), dummies.clear(), walkers.clear();
    Build();
    UseRemoteFlags([&] {
      auto f = w.flags;
      f.emplace_back("OpenWorldMissionCounter", w.counter);
      return f;
    }());
    SharedPref::Set(SharedPref::car, w.car);
    MenuManager::selectedModeNumber = 1;
    MenuManager::selectedCharacterNumber = w.character;

    GameObject* ground = Make("Ground");
    ground->layer = NameToLayer("Ground");
    ground->AddComponent<PlaneCollider>();

    // The career controller of the scene, kept asleep: only its bus references are used.
    gm = Make("GameplayManager", {}, false)->AddComponent<GameplayManager>();
    GameplayManager::instance = gm;

    // The root stays inactive while its lists, points and buttons are filled in; an active one
    // could start with empty references.
    GameObject* root = Make("OpenWorld", {}, false);
    ow = root->AddComponent<OpenWorldManager>();
    ow->gManager = gm;
    for (int i = 0; i < w.buses; ++i) {
      // Parked buses begin far off at x = -50, so finding one at a parking point later proves that
      // the manager moved it there.
      GameObject* p = Make("Parked" + std::to_string(i), {-50, 0, static_cast<float>(i) * 20}, false);
      p->tag = TpsCollision::kBusEnterTag;
      auto* vol = p->AddComponent<BoxCollider>();
      vol->isTrigger = true;
      // The volume is 4 m wide and the parking places are 10 m apart, which leaves 6 m between
      // neighbours: a character standing at one bus is in that bus's volume alone. The centre at
      // half the height puts the bottom on the ground.
      vol->size = {4, 3, 12};
      vol->center = {0, 1.5f, 0};
      GameObject* d = Make("Drivable" + std::to_string(i), {}, false);
      d->tag = "Player";
      auto* ps = p->AddComponent<SpawnBusController>();
      // The two forms of a bus share a number and point at each other, parked to drivable and
      // back, so either can be swapped for its counterpart.
      ps->busNumber = i, ps->busPrefab = d;
      auto* ds = d->AddComponent<SpawnBusController>();
      ds->busNumber = i, ds->busPrefab = p;
      parked.push_back(p), drivable.push_back(d);
      ow->Buses.emplace_back(p);
    }
    ow->playerBusSpawnPoint = Make("PlayerPoint", kPlayerPoint)->transform();
    // With two points they lie at x = 10 and x = 20, both at z = 20, in line with the own bus's
    // place.
    for (int k = 0; k < w.otherPoints; ++k)
      ow->otherSpawnPoints.emplace_back(Make("Point" + std::to_string(k), kPlayerPoint + Vector3{kBusSpacing * static_cast<float>(k + 1), 0, 0})->transform());
    for (int c = 0; c < w.characters; ++c) {
      // The start at z = -5 lies outside every enter volume and every copy's trigger, so nothing
      // is offered until a test moves the character.
      GameObject* ch = Make("Character" + std::to_string(c), {0, 0, -5}, false);
      ch->tag = "Player";
      walkers.push_back(ch->AddComponent<ThirdPersonController>());
      ch->AddComponent<TpsCollision>()->openWorldManager = ow;
      ow->Characters.emplace_back(ch);
      // Copies stand at x = -10, -20 and so on. Their 3 m boxes don't touch, so a walker can meet
      // one without meeting the next.
      GameObject* copy = Make("Copy" + std::to_string(c), {-10.f * static_cast<float>(c + 1), 0, 0});
      auto* vol = copy->AddComponent<BoxCollider>();
      vol->isTrigger = true;
      vol->size = {3, 3, 3};
      vol->center = {0, 1.5f, 0};
      // The index links the copy to the entry of the same number in Characters; a swap relies on
      // both lists having the same order.
      copy->AddComponent<CharacterTriggerSwap>()->characterIndex = c;
      dummies.push_back(copy);
      ow->dummyCharacters.emplace_back(copy);
    }
    ow->carInButton = carIn = MakeButton("carIn");
    ow->carInWithAdButton = carInAd = MakeButton("carInAd");
    adBadge = Make("AdBadge", {}, false);
    // As a child of the ad button the badge has its own switch, which can be on while the button
    // is still hidden.
    adBadge->transform()->SetParent(carInAd->transform());
    ow->carOutButton = carOut = MakeButton("carOut");
    ow->engineStartButton = engine = MakeButton("engine");
    ow->characterSwapButton = swap = MakeButton("swap");
    panel = Make("LevelAsk", {}, false);
    ow->levelAskPanel = panel;
    ow->countdownText = countdown = Make("Countdown")->AddComponent<Text>();
    root->SetActive(true);
    Step(3);  // start-up, and the ads' first loads
  }

  GameObject* Active() const { return ow->activeCharacter.get(); }
  ThirdPersonController* Walker() const { return Active() ? Active()->GetComponent<ThirdPersonController>() : nullptr; }
  // Walks (teleports) the character into bus `i`'s enter volume and lets a step see it.
  void StandAtBus(int i) {
    // Takes the parked bus's present position, so it also works after a bus has been left
    // somewhere else. The character must exist, since Walker() returns null without one.
    Walker()->Teleport(parked[static_cast<size_t>(i)]->transform()->position());
    Step(3);
  }
};

// ---- mission offers ------------------------------------------------------------------------

struct DeclineCase {
  const char* name;
  bool byCountdown;
  bool flag;
};

TEST_F(OpenWorldTest, OfferCountsDownInRealTimeWhilePausedAndDeclinesLikeATap) {
  for (const DeclineCase& c : {DeclineCase{"countdown, flag on", true, true}, DeclineCase{"countdown, flag off", true, false},
                               DeclineCase{"tap, flag on", false, true}}) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh environment by hand. The extra TearDown and SetUp keep the pairs
    // balanced with the ones the test framework calls around the whole test.
    TearDown();
    SetUp();
    BuildWorld({.counter = "2", .flags = {{"OpenWorldMissionDeclineInterstitial", c.flag ? "True" : "False"}}});
    EXPECT_FALSE(panel->activeSelf());
    Seconds(2.1);
    ASSERT_TRUE(panel->activeSelf());
    // With scaled time at a standstill, a countdown that used it would never reach its end; this
    // one has to run on real time.
    Time::SetTimeScale(0);  // the pause menu
    // Comparing with a count taken here leaves out interstitials shown before the offer was
    // declined.
    const int before = InterShows();
    std::vector<std::string> texts;
    double shownFor = 0;
    // The ten-second cap ends the loop when the panel fails to close, so the checks below fail
    // instead of the test hanging.
    while (panel->activeSelf() && shownFor < 10) {
      // A text is stored when it differs from the last one, which turns some 350 frames into one
      // entry per displayed second.
      if (texts.empty() || texts.back() != countdown->text) texts.push_back(countdown->text);
      // The tap comes just after two seconds, well inside the seven-second countdown, so the
      // closing can't be put down to the timer.
      if (!c.byCountdown && shownFor > 2) ow->OnDecline();
      Step();
      shownFor += kDt;
    }
    EXPECT_FALSE(panel->activeSelf());
    if (c.byCountdown) {
      EXPECT_EQ(texts, (std::vector<std::string>{"Auto Give Up in 7s", "Auto Give Up in 6s", "Auto Give Up in 5s", "Auto Give Up in 4s",
                                                 "Auto Give Up in 3s", "Auto Give Up in 2s", "Auto Give Up in 1s"}));
      // The tolerance of 0.15 s allows about seven frames of slack.
      EXPECT_NEAR(shownFor, 7.0, 0.15);
    }
    EXPECT_EQ(InterShows() - before, c.flag ? 1 : 0);
    // The time scale is shared by the whole engine and would carry over into the next case.
    Time::SetTimeScale(1);
  }
}

TEST_F(OpenWorldTest, PauseToggleStopsAndRestartsTheOfferTimer) {
  BuildWorld({.counter = "2"});
  ASSERT_TRUE(GameplayHooks::StopCounterTimerCoroutine);
  GameplayHooks::StopCounterTimerCoroutine();
  // Three seconds is longer than the two-second counter, so a hidden panel means the timer really
  // stopped and was not merely still waiting.
  Seconds(3);
  EXPECT_FALSE(panel->activeSelf());
  GameplayHooks::PlayCounterTimerCoroutine();
  Seconds(2.1);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(OpenWorldTest, AcceptPlaysARandomCareerLevelWithTheBusInUse) {
  BuildWorld({.car = 1});
  ow->OnAccept();  // on foot: the stored bus
  EXPECT_TRUE(OpenWorldManager::gamplayMissionOn);
  EXPECT_EQ(GameplayHooks::activeUnlockBusNumber, 1);
  // The fallback of -1 lies outside the valid range, so a level that was never stored fails the
  // next check. The level is random, hence a range of 0 to 4 and no exact value.
  const int level = SharedPref::Get(SharedPref::Level, -1);
  EXPECT_GE(level, 0);
  EXPECT_LE(level, 4);

  OpenWorldManager::gamplayMissionOn = false;
  // Bus 2 differs from the stored bus 1, so the number checked below shows whether the bus being
  // driven wins over the stored one.
  StandAtBus(2);
  ow->CarInDataWithAdHandling();  // "BusInRewardedVideo" off: free
  ASSERT_TRUE(OpenWorldManager::rccControl);
  ow->OnAccept();
  EXPECT_TRUE(GameplayHooks::gamplayMissionOn);
  EXPECT_EQ(GameplayHooks::activeUnlockBusNumber, 2);
  EXPECT_TRUE(GameplayHooks::DrivingMode(1));
}

// ---- buses ---------------------------------------------------------------------------------

TEST_F(OpenWorldTest, OwnBusIsFreeOthersNeedTheAdAlsoAfterLeavingOne) {
  BuildWorld({.car = 1, .flags = {{"BusInRewardedVideo", "True"}}});
  // Parking: the own bus at its point, the others at the other points in order.
  EXPECT_EQ(parked[1]->transform()->position(), kPlayerPoint);
  // Bus 1 uses up no other point: bus 0 gets the first at x = 10 and bus 2 the second at x = 20.
  EXPECT_EQ(parked[0]->transform()->position(), (kPlayerPoint + Vector3{kBusSpacing, 0, 0}));
  EXPECT_EQ(parked[2]->transform()->position(), (kPlayerPoint + Vector3{2 * kBusSpacing, 0, 0}));
  EXPECT_TRUE(adBadge->activeSelf());

  // The free button comes first in the pair, the ad button second. Comparing both at once also
  // catches the two being shown together.
  auto offered = [&] { return std::pair{Shown(carIn), Shown(carInAd)}; };
  StandAtBus(1);
  EXPECT_EQ(offered(), (std::pair(true, false)));
  StandAtBus(0);
  EXPECT_EQ(offered(), (std::pair(false, true)));
  Walker()->Teleport({0, 0, -5});
  Step(3);
  EXPECT_EQ(offered(), (std::pair(false, false)));

  // Bus 0 for an ad: no reward, no entry; a reward enters.
  StandAtBus(0);
  ow->CarInDataWithAdHandling();
  Step(2);
  ASSERT_EQ(RewardedShows(), 1);
  // Closing without a reward must leave the character on foot, and the next request must be able
  // to show another ad.
  FinishAd(bwtest::FinishAction::Close);
  EXPECT_TRUE(OpenWorldManager::characterControl);
  EXPECT_TRUE(Active()->activeSelf());
  ow->CarInDataWithAdHandling();
  Step(2);
  FinishAd(bwtest::FinishAction::Reward);
  ASSERT_TRUE(OpenWorldManager::rccControl);
  EXPECT_FALSE(OpenWorldManager::characterControl);
  EXPECT_EQ(OpenWorldManager::activeUnlockBusNumber, 0);
  // Entering swaps three objects: the parked bus and the character go to sleep and the drivable
  // bus wakes.
  EXPECT_FALSE(parked[0]->activeSelf());
  EXPECT_TRUE(drivable[0]->activeSelf());
  EXPECT_FALSE(Active()->activeSelf());
  // The character was switched off inside the volume without walking out of it, so entering itself
  // has to hide both buttons.
  EXPECT_EQ(offered(), (std::pair(false, false)));
  EXPECT_TRUE(Shown(carOut));

  // Drive off a little, leave: the parked bus comes back there, half a metre lower.
  const Vector3 there = drivable[0]->transform()->position() + Vector3{0, 0, 30};
  drivable[0]->transform()->SetPosition(there);
  ow->CarOutDataHandling();
  EXPECT_TRUE(OpenWorldManager::characterControl);
  // Once on foot, the number falls back from the driven bus 0 to the stored own bus 1.
  EXPECT_EQ(OpenWorldManager::activeUnlockBusNumber, 1);
  EXPECT_FALSE(drivable[0]->activeSelf());
  EXPECT_TRUE(parked[0]->activeSelf());
  EXPECT_EQ(parked[0]->transform()->position(), (there - Vector3{0, 0.5f, 0}));
  EXPECT_EQ(gm->myBus.get(), nullptr);
  // Having been paid for once does not make bus 0 free: at its new place it asks for the ad again.
  StandAtBus(0);
  EXPECT_EQ(offered(), (std::pair(false, true)));
  StandAtBus(1);
  EXPECT_EQ(offered(), (std::pair(true, false)));
}

// ---- characters ----------------------------------------------------------------------------

TEST_F(OpenWorldTest, SwapNeedsItsFlagAndARewardedAd) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "flag on" : "flag off");
    TearDown();
    SetUp();
    BuildWorld({.flags = {{"CharacterChangeRewardedVideoGameplay", on ? "True" : "False"}}});
    ASSERT_EQ(Active(), ow->Characters[0].get());
    // The character being played has no idle copy in the scene.
    EXPECT_FALSE(dummies[0]->activeSelf());
    ow->ShowCharacterSwapButton(1);
    EXPECT_TRUE(Shown(swap));
    // Pressing through the button's own event also tests that the manager connected it.
    swap->onClick.Invoke();
    Step(2);
    if (!on) {
      EXPECT_EQ(RewardedShows(), 0);
      EXPECT_EQ(Active(), ow->Characters[0].get());
      continue;
    }
    ASSERT_EQ(RewardedShows(), 1);
    FinishAd(bwtest::FinishAction::Reward);
    EXPECT_EQ(Active(), ow->Characters[1].get());
    EXPECT_FALSE(ow->Characters[0]->activeSelf());
    EXPECT_TRUE(dummies[0]->activeSelf());
    EXPECT_FALSE(dummies[1]->activeSelf());
    // An index of -1 stands for no character on offer, so a finished swap leaves no target behind.
    EXPECT_EQ(ow->targetCharacterIndex, -1);
    EXPECT_FALSE(Shown(swap));
  }
}

TEST_F(OpenWorldTest, IdleCopyGreetsTheWalkerButNotTheDriver) {
  BuildWorld({});
  auto* greeter = dummies[1]->GetComponent<CharacterTriggerSwap>();
  // Half a metre off the centre is well within the trigger, which reaches 1.5 m to each side.
  Walker()->Teleport(dummies[1]->transform()->position() + Vector3{0.5f, 0, 0});
  Step(3);
  EXPECT_TRUE(greeter->playerInside);
  EXPECT_EQ(ow->targetCharacterIndex, 1);
  Walker()->Teleport({0, 0, -5});
  Step(3);
  EXPECT_FALSE(greeter->playerInside);
  EXPECT_EQ(ow->targetCharacterIndex, -1);

  // In a bus, parked right at the copy: neither greeting nor offer.
  parked[2]->transform()->SetPosition(dummies[1]->transform()->position());
  StandAtBus(2);
  ow->CarInDataHandling();
  ASSERT_TRUE(OpenWorldManager::rccControl);
  Step(3);
  // Calling the handler directly tests its own check for a driver; the sleeping character might
  // otherwise just cause no contact.
  greeter->OnTriggerEnter(Active()->AddComponent<CapsuleCollider>());  // a physics report, too
  EXPECT_FALSE(greeter->playerInside);
  EXPECT_EQ(ow->targetCharacterIndex, -1);
  EXPECT_FALSE(Shown(swap));
}

TEST_F(OpenWorldTest, FirstPressOfEachEmoteIsFree) {
  BuildWorld({.flags = {{"FirstEmoteInterstitial", "True"}, {"AllEmoteInterstitial", "True"}}});
  struct EmoteButton {
    // The key is also the preference that records the first press, as the check after that press
    // shows.
    std::string key;
    std::function<void(OpenWorldManager*)> press;
  };
  const std::vector<EmoteButton> buttons{{"FirstEmote", [](OpenWorldManager* m) { m->PlayFirstEmoteAd(); }},
                                    {"AllEmote", [](OpenWorldManager* m) { m->PlayAllEmoteAd(); }}};
  for (const EmoteButton& b : buttons) {
    SCOPED_TRACE(b.key);
    // Taken anew for each button, because the first button's second press has already added one
    // interstitial.
    const int before = InterShows();
    b.press(ow);
    Step(2);
    EXPECT_EQ(InterShows(), before);
    EXPECT_EQ(SharedPref::Get(b.key, 0), 1);
    b.press(ow);
    Step(2);
    EXPECT_EQ(InterShows(), before + 1);
    // The ad must be off the screen before the next button is tried.
    FinishAd(bwtest::FinishAction::Close);
  }
}

// ---- pedestrians ---------------------------------------------------------------------------

TEST_F(OpenWorldTest, PedestrianIsThrownOnlyAboveTwentyAndHarderWhenFaster) {
  float lastThrow = 0;
  // Speeds go up on purpose: 19.8 lies just under the limit, and each throw above it is compared
  // with the one before.
  for (float kmh : {12.f, 19.8f, 30.f, 60.f}) {
    SCOPED_TRACE(kmh);
    TearDown();
    SetUp();
    GameObject* ground = Make("Ground");
    ground->AddComponent<PlaneCollider>();
    gm = Make("GameplayManager", {}, false)->AddComponent<GameplayManager>();
    GameplayManager::instance = gm;
    HumanoidFigure tpl = HumanoidFigure::Build("DeadBody");
    // The template sleeps, so the searches for ragdolls below count just the copies made by a hit.
    tpl.root->SetActive(false);
    GameObject* ped = Make("Pedestrian", {0, 0, 8});
    auto* capsule = ped->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f, capsule->height = 1.8f, capsule->center = {0, 0.9f, 0};
    auto* die = ped->AddComponent<CharacterDie>();
    die->myDeadbody = tpl.ragdoll;

    GameObject* bus = Make("Bus", {0, 1.5f, 0});
    bus->tag = "Player";
    auto* rb = bus->AddComponent<Rigidbody>();
    // Without gravity the bus glides with its box 0.2 m above the ground (1.5 minus half of 2.6)
    // and no friction slows it before the hit.
    rb->mass = 8000, rb->useGravity = false;
    bus->AddComponent<BoxCollider>()->size = {2.5f, 2.6f, 4};
    gm->myBus = bus->AddComponent<CarController>();
    // One frame lets the new components start before the bus is set moving.
    Step();
    rb->SetVelocity({0, 0, kmh / 3.6f});
    // The bus front starts at z = 2 and the capsule's near side is at 7.7. At 12 km/h the bus
    // covers about 0.067 m a frame and reaches it after some 86 frames, so 200 are enough even for
    // the slowest case.
    for (int i = 0; i < 200 && ped->activeSelf() && bus->transform()->position().z < 8; ++i) Step();

    auto ragdolls = FindObjectsOfType<Ragdoll>();
    // Up to the limit the pedestrian must stay whole: still active, capsule still on, no ragdoll.
    if (kmh <= CharacterDie::kHitSpeed) {
      EXPECT_TRUE(ped->activeSelf());
      EXPECT_TRUE(capsule->enabled());
      EXPECT_TRUE(ragdolls.empty());
      continue;
    }
    EXPECT_FALSE(ped->activeSelf());
    ASSERT_EQ(ragdolls.size(), 1u);
    const Vector3 v = ragdolls[0]->bodies()[0]->velocity();
    EXPECT_GT(v.z, 0);  // away from the bus
    EXPECT_GT(v.y, 0);  // and up
    EXPECT_GT(v.magnitude(), lastThrow);
    lastThrow = v.magnitude();
    // The extra 0.1 s gives the removal five frames to happen.
    Seconds(CharacterDie::kRagdollSeconds + 0.1);
    EXPECT_TRUE(FindObjectsOfType<Ragdoll>().empty());
  }
}

// ---- bad input -----------------------------------------------------------------------------

TEST_F(OpenWorldTest, MissionCounterThatIsNotANumberFallsBackWithAnErrorLine) {
  struct Case {
    const char* text;
    int seconds;
  };
  // Surrounding spaces are accepted, but the rest must be a whole positive number: "12x" has a
  // leftover letter, "0" and "-5" are not positive, and twenty digits overflow an int.
  for (const Case& c : {Case{"50", 50}, Case{" 30 ", 30}, Case{"abc", OpenWorldManager::kFallbackMissionCounter},
                        Case{"12x", OpenWorldManager::kFallbackMissionCounter}, Case{"", OpenWorldManager::kFallbackMissionCounter},
                        Case{"-5", OpenWorldManager::kFallbackMissionCounter}, Case{"0", OpenWorldManager::kFallbackMissionCounter},
                        Case{"99999999999999999999", OpenWorldManager::kFallbackMissionCounter}}) {
    SCOPED_TRACE(c.text);
    // Drops earlier lines, so the check below sees what this one parse logged.
    Debug::TakeCaptured();
    EXPECT_EQ(OpenWorldManager::ParseMissionCounter(c.text), c.seconds);
    // An error line is expected exactly when the fallback is returned, which works as long as the
    // fallback differs from 50 and 30.
    EXPECT_EQ(Logged("OpenWorldMissionCounter"), c.seconds == OpenWorldManager::kFallbackMissionCounter);
  }
  // The rest of the start-up runs.
  BuildWorld({.counter = "soon"});
  EXPECT_EQ(ow->OpenWorldMissionCounter, OpenWorldManager::kFallbackMissionCounter);
  // The raw text is kept beside the parsed number, so the bad value remains visible.
  EXPECT_EQ(ow->OpenWorldMissionCounterString, "soon");
  EXPECT_TRUE(OpenWorldManager::characterControl);
  EXPECT_FALSE(Shown(swap));
  EXPECT_EQ(parked[1]->transform()->position(), kPlayerPoint);
}

TEST_F(OpenWorldTest, BadSceneDataFallsBackWithAnErrorLine) {
  // Bus 0 takes the player's point, which leaves three buses for one other point. Bus 1 gets it,
  // and buses 2 and 3 must stay active without one.
  BuildWorld({.buses = 4, .otherPoints = 1, .characters = 2, .character = 5, .car = 0});
  EXPECT_TRUE(Logged("too few otherSpawnPoints"));
  for (GameObject* p : parked) EXPECT_TRUE(p->activeSelf());
  EXPECT_EQ(parked[0]->transform()->position(), kPlayerPoint);
  EXPECT_EQ(parked[1]->transform()->position(), (kPlayerPoint + Vector3{kBusSpacing, 0, 0}));
  // Character 5 of two: the first plays.
  EXPECT_EQ(Active(), ow->Characters[0].get());
  EXPECT_TRUE(Active()->activeSelf());
  EXPECT_TRUE(OpenWorldManager::characterControl);

  // A ragdoll template without bodies: the pedestrian goes, no ragdoll, an error line.
  HumanoidFigure tpl = HumanoidFigure::Build("Empty");
  tpl.root->SetActive(false);
  // The ragdoll component still exists but has no parts, so a check for null alone would not catch
  // this case.
  tpl.ragdoll->parts.clear();
  GameObject* ped = Make("Pedestrian", {0, 0, 8});
  ped->AddComponent<CapsuleCollider>();
  auto* die = ped->AddComponent<CharacterDie>();
  die->myDeadbody = tpl.ragdoll;
  std::vector<std::string> problems;
  die->Validate(problems);
  GameObject* bus = Make("Bus", {0, 1.5f, 0});
  bus->tag = "Player";
  auto* rb = bus->AddComponent<Rigidbody>();
  rb->mass = 8000, rb->useGravity = false;
  bus->AddComponent<BoxCollider>()->size = {2.5f, 2.6f, 4};
  gm->myBus = bus->AddComponent<CarController>();
  Step();
  // 15 m/s is 54 km/h, far above the throwing limit.
  rb->SetVelocity({0, 0, 15});
  // Clears what the set-up logged, so the error line looked for at the end has to come from the
  // hit.
  Debug::TakeCaptured();
  for (int i = 0; i < 100 && ped->activeSelf(); ++i) Step();
  EXPECT_FALSE(ped->activeSelf());
  EXPECT_TRUE(FindObjectsOfType<Ragdoll>().empty());
  EXPECT_TRUE(Logged("no usable ragdoll"));
}

}  // namespace
