// The loading screen: app start rules, the splash wait, scene changes behind the long
// panel, the long and short curtains, the spinner and the bootstrap loader.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Loading.h"
#include "game/core/LoadingCircle.h"
#include "game/core/SceneLoad.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "runtime/platform/Platform.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"

using namespace bw;

namespace {

constexpr double kDt = 1.0 / 60;

// A scene object that holds the long panel from its first frame until `holdSeconds`
// of real time have passed, as a level's weather does.
class PanelHolder : public Component {
  BW_COMPONENT(PanelHolder)
 public:
  // Static, so a test can set it before the scene creates the component. The usual 7 s is longer
  // than the panel's own five-second minimum, so it is the hold that decides when the panel
  // closes.
  static inline double holdSeconds = 7;
  void Start() override {
    if (Loading::instance) Loading::instance->allowOff = false;
    StartCoroutine(Release());
  }
  Coroutine Release() {
    // Real time, so the hold also runs out in a paused game.
    co_await WaitForSecondsRealtime(holdSeconds);
    // Checked again because the loading screen may have gone during the wait.
    if (Loading::instance) Loading::instance->allowOff = true;
  }
};

// The splash as the tests need it: the loading screen and its panels.
bool BuildSplash(std::string*) {
  // The panels are children of the Loading object, so they stay with it when it outlives the
  // splash scene.
  GameObject* root = GameObject::Create("Loading");
  GameObject* longPanel = GameObject::Create("longPanel", root->transform());
  GameObject* shortPanel = GameObject::Create("shortPanel", root->transform());
  GameObject* reward = GameObject::Create("RewardPanel", root->transform());
  GameObject* agree = GameObject::Create("RewardAgreeButton", reward->transform());
  longPanel->SetActive(false);
  shortPanel->SetActive(false);
  reward->SetActive(false);
  auto* l = root->AddComponent<Loading>();
  l->longPanel = longPanel;
  l->shortPanel = shortPanel->AddComponent<Image>();
  l->RewardPanel = reward;
  l->RewardAgreeButton = agree->AddComponent<Button>();
  return true;
}

struct LoadingTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    PanelHolder::holdSeconds = 7;
    SceneManager::Register(0, "Splash", BuildSplash);
    SceneManager::Register(1, "MainMenu", [](std::string*) { return GameObject::Create("Menu") != nullptr; });
    SceneManager::Register(2, "Career", [](std::string*) { return GameObject::Create("Level") != nullptr; });
    SceneManager::Register(3, "OpenWorld", [](std::string*) { return GameObject::Create("World") != nullptr; });
    // The only scene with a PanelHolder; the others leave the panel to its own minimum time.
    SceneManager::Register(4, "Held", [](std::string*) {
      GameObject::Create("Weather")->AddComponent<PanelHolder>();
      return true;
    });
  }
  void TearDown() override {
    bw::ResetGlobals();
  }

  // LoadScene only queues the change and ProcessPending carries it out, so this returns on the
  // splash before any frame has run. It returns void because ASSERT macros need that; a failed one
  // leaves this function but does not stop the calling test.
  void Launch() {
    SceneManager::LoadScene(0);
    SceneManager::ProcessPending();
    ASSERT_NE(Loading::instance, nullptr);
  }
  // Past the splash, in the main menu.
  void LaunchToMenu() {
    Launch();
    Step(Loading::kSplashSeconds + 0.1);
    ASSERT_EQ(SceneIndex(), 1);
  }
  static void Frames(long n) {
    for (long i = 0; i < n; ++i) Engine::Get().Frame(kDt);
  }
  // The small subtraction keeps a division error from adding a frame: 4.9 s should be 294 frames,
  // not 295.
  static void Step(double seconds) { Frames(static_cast<long>(std::ceil(seconds / kDt - 1e-6))); }
  // Steps until `pred` holds, at most `limit` seconds; the real time it took.
  template <class P>
  static double StepUntil(P pred, double limit) {
    // Measured in real time, so it also works at time scale 0. If `pred` does not come true the
    // result is about `limit`, so an upper bound on the result is what exposes a timeout.
    double start = Time::realtimeSinceStartup();
    while (!pred() && Time::realtimeSinceStartup() - start < limit) Frames(1);
    return Time::realtimeSinceStartup() - start;
  }
  static int SceneIndex() { return SceneManager::GetActiveScene()->buildIndex; }
  static Loading* L() { return Loading::instance; }
  static bool LongShown() { return L()->longPanel->activeSelf(); }
  static bool ShortShown() { return L()->shortPanel->gameObject()->activeSelf(); }
};

}  // namespace

BW_REGISTER_COMPONENT(PanelHolder);

TEST_F(LoadingTest, AppStartSeedsThePerLaunchKeysAndOnlyAnAbsentCoinBalance) {
  struct Case {
    const char* name;
    bool hasCoin;
    int coin;
    int expected;
  };
  // "Spent to zero" is the case that matters: a stored 0 is a balance and stays 0, while a missing
  // key gets 500.
  const Case cases[] = {{"fresh install", false, 0, 500}, {"spent to zero", true, 0, 0}, {"saved coins", true, 1234, 1234}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    if (c.hasCoin) PrefStore::SetInt("Coin", c.coin);
    // Stored as 1, as if left from an earlier launch, so the zeros below can only come from the
    // loading screen.
    PrefStore::SetInt("introShown", 1);
    PrefStore::SetInt("garage", 1);
    Launch();
    EXPECT_FALSE(Debug::logEnabled()) << "the debug log is switched off when the loading screen wakes";
    Frames(1);
    EXPECT_EQ(PrefStore::GetInt("Coin", -1), c.expected);
    EXPECT_EQ(PrefStore::GetInt("introShown", -1), 0);
    EXPECT_EQ(PrefStore::GetInt("garage", -1), 0);
    EXPECT_EQ(Platform::sleepTimeout(), SleepTimeout::NeverSleep);
    // Switched on again so that the next case sees Launch itself switch it off.
    Debug::SetLogEnabled(true);
  }
}

TEST_F(LoadingTest, SplashWaitsTheFullEightSecondsOfGameTime) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    Engine::Get().Reset();
    Launch();
    // Set after Launch, once the engine has been reset. At scale 0.5 the eight game seconds take
    // 16 real ones.
    Time::SetTimeScale(scale);
    // Frames until game time is one frame short of 8 s.
    while (Time::time() + kDt * scale < Loading::kSplashSeconds - 1e-4) Frames(1);
    // One frame short of the limit the splash must still be up; two frames later it must be gone.
    // Together they pin the wait to within a frame or so.
    EXPECT_EQ(SceneIndex(), 0) << "left the splash at game time " << Time::time();
    Frames(2);
    EXPECT_EQ(SceneIndex(), 1) << "still on the splash at game time " << Time::time();
    EXPECT_NEAR(Time::realtimeSinceStartup(), Loading::kSplashSeconds / scale, 3 * kDt);
    EXPECT_FALSE(LongShown()) << "the splash opens the menu directly, without the long panel";
  }
}

TEST_F(LoadingTest, SplashOpensTheRequestedFirstScene) {
  // A static field, so it can be chosen before the loading screen exists.
  Loading::firstSceneIndex = 3;
  Launch();
  Step(Loading::kSplashSeconds + 0.05);
  EXPECT_EQ(SceneIndex(), 3);
}

TEST_F(LoadingTest, LoadingScreenSurvivesSceneChanges) {
  LaunchToMenu();
  Loading* before = L();
  L()->SceneLoad(2);
  Step(1);
  EXPECT_EQ(SceneIndex(), 2);
  // The same object, not a new one built in its place.
  EXPECT_EQ(L(), before);
  EXPECT_NE(GameObject::Find("Loading/longPanel"), nullptr);
}

TEST_F(LoadingTest, LongPanelStaysFiveRealSecondsAfterTheLoadCompletes) {
  // Also from a paused level (time scale 0): the curtain counts real time.
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    Engine::Get().Reset();
    LaunchToMenu();
    // Only after the menu is reached: the splash counts game time and would not end at scale 0.
    Time::SetTimeScale(scale);
    L()->SceneLoad(2);
    EXPECT_TRUE(LongShown());
    EXPECT_FALSE(L()->allowOff);
    // A reference of the test's own, so isDone can still be read whatever Loading does with `ac`
    // later.
    std::shared_ptr<AsyncOperation> op = L()->ac;
    ASSERT_TRUE(op);
    // The load is timed apart from the panel, since the five seconds count from its completion and
    // not from the SceneLoad call.
    double loadTook = StepUntil([&] { return op->isDone; }, 2);
    EXPECT_LT(loadTook, 0.1);
    EXPECT_EQ(SceneIndex(), 2);
    double shownFor = StepUntil([] { return !LongShown(); }, 20);
    EXPECT_GE(shownFor, Loading::kLongPanelSeconds);
    EXPECT_LT(shownFor, Loading::kLongPanelSeconds + 0.1);
    EXPECT_FALSE(L()->allowOff) << "the close sequence ends with allowOff false";
  }
}

TEST_F(LoadingTest, ObjectOfTheNewSceneHoldsThePanelUntilItIsReady) {
  LaunchToMenu();
  L()->SceneLoad(4);
  std::shared_ptr<AsyncOperation> op = L()->ac;
  StepUntil([&] { return op->isDone; }, 2);
  double shownFor = StepUntil([] { return !LongShown(); }, 20);
  // The hold counts from PanelHolder's Start but the measurement from isDone, so the lower bound
  // allows 0.05 s, three frames, between them.
  EXPECT_GE(shownFor, PanelHolder::holdSeconds - 0.05);
  EXPECT_LT(shownFor, PanelHolder::holdSeconds + 0.1);
}

TEST_F(LoadingTest, PanelStaysUpWhileNothingReleasesIt) {
  PanelHolder::holdSeconds = 1e9;
  LaunchToMenu();
  L()->SceneLoad(4);
  // Six times the five-second minimum: no time limit closes the panel while allowOff stays false.
  Step(30);
  EXPECT_TRUE(LongShown());
}

TEST_F(LoadingTest, PausedCurtainLiftsAfterFiveRealSecondsWhileTheFlashWaitsForGameTime) {
  LaunchToMenu();
  // Set by hand, or the long curtain would stay up after its five seconds.
  L()->allowOff = true;
  L()->LongLoad();
  L()->ShortLoad();
  Time::SetTimeScale(0);
  EXPECT_TRUE(LongShown());
  EXPECT_TRUE(ShortShown());
  Step(4.9);
  EXPECT_TRUE(LongShown());
  // 5.1 s in all, just past the minimum.
  Step(0.2);
  EXPECT_FALSE(LongShown());
  Step(10);
  EXPECT_TRUE(ShortShown()) << "the flash counts game time, frozen at time scale 0";
  Time::SetTimeScale(1);
  // None of the 15 paused seconds count for the flash. After 0.95 s of game time it is still up
  // and after 1.05 s it is gone, so it lasts about one second.
  Step(0.95);
  EXPECT_TRUE(ShortShown());
  Step(0.1);
  EXPECT_FALSE(ShortShown());
}

TEST_F(LoadingTest, LongLoadLeavesAllowOffAlone) {
  LaunchToMenu();
  L()->allowOff = false;
  L()->LongLoad();
  Step(10);
  EXPECT_TRUE(LongShown());
  L()->allowOff = true;
  // The minimum ran out during the 10 s wait, so the release alone closes the panel within two
  // frames.
  Frames(2);
  EXPECT_FALSE(LongShown());
}

TEST_F(LoadingTest, SecondLongLoadRestartsTheMinimumFromTheSecondCall) {
  LaunchToMenu();
  L()->allowOff = true;
  L()->LongLoad();
  Step(3);
  L()->LongLoad();
  // 7.9 s after the first call, whose own minimum ended at 5 s. If its close sequence were still
  // running, the panel would be down by now.
  Step(4.9);
  EXPECT_TRUE(LongShown()) << "8 s after the first call, 4.9 s after the second";
  Step(0.2);
  EXPECT_FALSE(LongShown());
}

TEST_F(LoadingTest, EarlierCurtainDoesNotCutASceneChangeShort) {
  LaunchToMenu();
  L()->allowOff = true;
  L()->LongLoad();
  // If the first close sequence survived SceneLoad, the panel would drop about one second into the
  // change and not five seconds after the load.
  Step(4);  // that curtain's minimum runs out 1 s into the load below
  L()->SceneLoad(2);
  std::shared_ptr<AsyncOperation> op = L()->ac;
  StepUntil([&] { return op->isDone; }, 2);
  double shownFor = StepUntil([] { return !LongShown(); }, 20);
  EXPECT_GE(shownFor, Loading::kLongPanelSeconds);
}

TEST_F(LoadingTest, RewardDialogTakesTheAskingScreensActionAndClosesOnItsOwn) {
  LaunchToMenu();
  int first = 0, second = 0;
  Button* agree = L()->RewardAgreeButton;
  ASSERT_NE(agree, nullptr);
  agree->onClick.AddListener([&] { ++first; });
  // The next screen replaces every listener with its own action.
  agree->onClick.RemoveAllListeners();
  agree->onClick.AddListener([&] {
    // The listener closes the panel itself; CloseRewardPanel is the way out without agreeing.
    L()->RewardPanel->SetActive(false);
    ++second;
  });
  L()->RewardPanel->SetActive(true);
  agree->Press();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(L()->RewardPanel->activeSelf());
  L()->RewardPanel->SetActive(true);
  L()->CloseRewardPanel();
  EXPECT_FALSE(L()->RewardPanel->activeSelf());
  EXPECT_EQ(second, 1) << "closing without agreeing runs nothing";
}

TEST_F(LoadingTest, SecondLoadingScreenStandsDown) {
  Launch();
  Loading* first = L();
  GameObject* again = GameObject::Create("Loading2");
  // The newcomer removes its whole game object by the end of the first frame and leaves `instance`
  // with the first.
  again->AddComponent<Loading>();
  Frames(1);
  EXPECT_EQ(L(), first);
  EXPECT_EQ(GameObject::Find("Loading2"), nullptr);
}

TEST_F(LoadingTest, SpinnerTurnsTenDegreesEveryFrameEvenWhilePaused) {
  GameObject* go = GameObject::Create("Spinner");
  go->AddComponent<LoadingCircle>();
  Time::SetTimeScale(0);
  // Lets Start run before the base rotation is read, so only the per-frame turns are measured.
  Frames(1);  // Start
  Quaternion before = go->transform()->localRotation();
  Frames(3);
  float turned = Quaternion::Angle(before, go->transform()->localRotation());
  // Three frames make 30 degrees. Angle has no sign, so the direction of the turn is not checked
  // here.
  EXPECT_NEAR(turned, 3 * LoadingCircle::kDegreesPerFrame, 0.01);
  // A turn about z leaves the forward vector on the z axis, while a tilt about x or y would shrink
  // its z part below 1.
  Vector3 axis = go->transform()->forward();
  EXPECT_NEAR(std::fabs(axis.z), 1, 1e-4) << "turns about the screen-facing axis only";
}

TEST_F(LoadingTest, BootstrapLoaderOpensTheMenuOnItsFirstFrame) {
  GameObject::Create("Boot")->AddComponent<SceneLoad>();
  Frames(1);
  EXPECT_EQ(SceneIndex(), 1);
  // The loader is gone once the menu is open, so later code cannot count on its Instance.
  EXPECT_EQ(SceneLoad::Instance, nullptr);
}

TEST_F(LoadingTest, SplashEnteredAgainLeadsOnToTheFirstSceneAfterEightSeconds) {
  LaunchToMenu();
  Loading* first = L();
  for (int visit = 0; visit < 2; ++visit) {  // twice: the second wait is armed anew too
    SCOPED_TRACE(visit);
    // Entering scene 0 again builds a second Loading, which stands down. The surviving first one
    // therefore has to start the splash wait anew, or the game would stay here.
    SceneManager::LoadScene(0);
    SceneManager::ProcessPending();
    Frames(1);
    EXPECT_EQ(SceneIndex(), 0);
    EXPECT_EQ(L(), first) << "the first loading screen stays in charge";
    // 7.5 s in, still on the splash; the further second makes 8.5 s, past the limit.
    Step(Loading::kSplashSeconds - 0.5);
    EXPECT_EQ(SceneIndex(), 0) << "the splash shows its full time again";
    Step(1);
    EXPECT_EQ(SceneIndex(), 1) << "left on the splash for good";
  }
}
