// The in-level cut-scene player: it waits out the loading panel, ends by its duration
// or by the skip (free or behind a rewarded ad), and gives the level back to its script.
#include "game/career/TimeLineManager.h"
#include "runtime/components/Timeline.h"
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

// Plays the opening cut-scene of a small career level and checks when control returns to the
// level. Start builds two levels and a TimeLineManager with inactive players of 3 seconds each,
// and leaves the loading panel up; a test has to lower it before the scene can begin. From there
// the cut-scene ends by its duration or by the skip button, and LevelHandedBack reads the result
// from the driving canvas.
struct CareerCutSceneTest : CareerTest {
  Loading* loading = nullptr;
  TimeLineManager* tl = nullptr;
  TimelinePlayer* intro = nullptr;
  std::vector<GameObject*> restored;

  void Start(const char* skipFlag) {
    // The flag, "True" for the paid skip and "False" for the free one, has to be in place before
    // the scene wakes, because the ad image on the skip button depends on it.
    RemoteFlags({{"GameplaySkipRewardedVideo", skipFlag}});
    Analytics();
    loading = MakeLoading();
    loading->longPanel->SetActive(true);  // the scene load's curtain
    std::vector<StopSpec> route = {StopSpec{{0, 0, 80}}, StopSpec{{0, 0, 200}}};
    MakeScene([&] {
      MakeLevels({route, route});
      GameObject* root = Child("TimeLine", nullptr);
      tl = root->AddComponent<TimeLineManager>();
      tl->myCanvas = Child("cutSceneCanvas", root, {}, false);
      tl->SkipBuuton = Child("SkipBuuton", tl->myCanvas.get())->AddComponent<Button>();
      tl->SkipAdImage = Child("SkipAdImage", tl->SkipBuuton->gameObject());
      tl->cutScenes.resize(4);
      for (int lvl = 0; lvl < 4; ++lvl) {
        auto* player = Child("intro" + std::to_string(lvl), root, {}, false)->AddComponent<TimelinePlayer>();
        player->duration = 3;
        tl->cutScenes[size_t(lvl)].scenes.push_back(player);
      }
      intro = tl->cutScenes[0].scenes[0].get();
      // Entries 1 and 3 get 2 and 7 hidden props, nine in all. They are kept in a list to check
      // that the end of level 0's cut-scene switches on the props of the other entries.
      for (int lvl : {1, 3})
        for (int i = 0; i < (lvl == 1 ? 2 : 7); ++i) {
          GameObject* g = Child("prop" + std::to_string(lvl) + std::to_string(i), nullptr, {}, false);
          tl->cutScenes[size_t(lvl)].objects.push_back(g);
          restored.push_back(g);
        }
    });
    Step();
  }
  // The driving canvas is hidden during the cut-scene, so its return marks the hand-over.
  bool LevelHandedBack() const { return gm->rccCanvas->activeSelf(); }
};

TEST_F(CareerCutSceneTest, WaitsForTheLoadingPanelThenPlaysItsDurationAndHandsBack) {
  Start("False");
  EXPECT_FALSE(tl->SkipAdImage->activeSelf());
  // Longer than the 3 s cut-scene: had it started behind the panel, it would be over by now.
  Seconds(4);
  EXPECT_FALSE(intro->gameObject()->activeSelf());
  EXPECT_FALSE(LevelHandedBack());
  EXPECT_FALSE(gm->mmRenderer->activeSelf());
  loading->longPanel->SetActive(false);
  Step(2);
  EXPECT_TRUE(intro->gameObject()->activeSelf());
  EXPECT_EQ(intro->state(), TimelinePlayer::State::Playing);
  EXPECT_TRUE(tl->myCanvas->activeSelf());
  // After 2.8 s the scene still runs; 0.3 s more makes 3.1 s, just past its duration of 3.
  Seconds(2.8);
  EXPECT_FALSE(LevelHandedBack());
  Seconds(0.3);
  EXPECT_TRUE(LevelHandedBack());
  EXPECT_FALSE(intro->gameObject()->activeSelf());
  EXPECT_FALSE(tl->myCanvas->activeSelf());
  EXPECT_TRUE(gm->mmRenderer->activeSelf());
  EXPECT_LT(Vector3::Distance(Bus()->transform()->position(), lm->Levels[0]->spawn->position()), 1.0f);
  // Scene 0 offers the start-engine button.
  EXPECT_TRUE(hud->StartBusBtn->gameObject()->activeSelf());
  for (GameObject* g : restored) EXPECT_TRUE(g->activeSelf()) << g->name;
}

TEST_F(CareerCutSceneTest, FreeSkipEndsInTheSameFrameBehindTheLoadingPanel) {
  Start("False");
  loading->longPanel->SetActive(false);
  Step(3);
  ASSERT_TRUE(tl->myCanvas->activeSelf());
  // The press raises the loading panel within the same call, so the change back to the level is
  // covered before the next frame is drawn.
  tl->SkipBuuton->Press();
  EXPECT_TRUE(loading->longPanel->activeSelf());
  EXPECT_TRUE(loading->allowOff);
  Step();
  EXPECT_TRUE(LevelHandedBack());
  EXPECT_FALSE(intro->gameObject()->activeSelf());
  EXPECT_TRUE(HasEvent("CAREER MODE CUTSCENE SKIP"));
  // The cut-scene's own end never comes on top.
  Bus()->ResetVehicle({0, 0.1f, 40}, Quaternion::identity());
  Seconds(5.1);
  EXPECT_GT(Bus()->transform()->position().z, 30);
  // The curtain lifts by its own rules: 5 s of real time.
  EXPECT_FALSE(loading->longPanel->activeSelf());
}

TEST_F(CareerCutSceneTest, PaidSkipWithoutAnAdKeepsPlayingButIsReported) {
  Start("True");
  EXPECT_TRUE(tl->SkipAdImage->activeSelf());
  loading->longPanel->SetActive(false);
  Step(3);
  // No ad is ready, so the skip is not granted, yet the event is still sent: it counts the request
  // and not the outcome.
  tl->SkipBtn();
  Step();
  EXPECT_TRUE(HasEvent("CAREER MODE CUTSCENE SKIP"));
  EXPECT_FALSE(LevelHandedBack());
  EXPECT_TRUE(intro->gameObject()->activeSelf());
  // The refused skip must not upset the scene's own timing, so it still ends after its 3 s.
  Seconds(3.1);
  EXPECT_TRUE(LevelHandedBack());
}

}  // namespace
}  // namespace careertest
