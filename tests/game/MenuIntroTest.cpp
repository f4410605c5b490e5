// The menu intro and the dashboard: once per launch, skippable behind the curtain, the
// end-of-intro interstitial, the dashboard's 278 frames, and the first-run hand-off.
#include "game/menu/MMCutScene.h"
#include "game/menu/SpeedoPanel.h"
#include "runtime/components/Timeline.h"
#include "runtime/vehicle/CarController.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;
using bwtest::AdIds;

namespace {
// Builds the menu rig and an intro beside it, with a timeline, a skip button with its ad badge,
// and a bus. Tests choose the timeline's length in Make() and reach the parts through these
// pointers.
struct MenuIntroTest : MenuTest {
  MMCutScene* intro = nullptr;
  TimelinePlayer* timeline = nullptr;
  Loading* loading = nullptr;
  Button* skip = nullptr;
  GameObject* badge = nullptr;
  CarController* introBus = nullptr;

  void Make(float duration) {
    loading = MakeLoading();
    rig.Build();
    Step();
    // Stays inactive until every field below is set; activating it earlier would start the intro
    // with null references.
    GameObject* go = Child("Intro", nullptr, false);
    timeline = go->AddComponent<TimelinePlayer>();
    timeline->duration = duration;
    intro = go->AddComponent<MMCutScene>();
    GameObject* s = Child("Skip", go);
    s->AddComponent<Image>();
    skip = s->AddComponent<Button>();
    badge = Child("SkipImageAd", s);
    intro->SkipButton = skip;
    intro->SkipImageAd = badge;
    GameObject* bus = Child("IntroBus", go);
    auto* rb = bus->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    introBus = bus->AddComponent<CarController>();
    // Lets the tests see the intro itself start the engine.
    introBus->runEngineAtAwake = false;
    intro->myBus = introBus;
    go->SetActive(true);
  }
  GameObject* introObject() { return intro->gameObject(); }
};
}  // namespace

TEST_F(MenuIntroTest, PlaysOnceWaitsForTheCurtainAndEndsOnTheDashboardWithItsInterstitial) {
  MakeAds();
  RemoteFlags({{"IntroNoSkipInterstitial", "True"}});
  // A three-second timeline, short enough to run to its natural end.
  Make(3);
  loading->longPanel->SetActive(true);  // the menu's own start-up curtain
  Step(30);
  EXPECT_EQ(timeline->state(), TimelinePlayer::State::Stopped);
  // The bus is made ready at once; only the timeline waits for the curtain.
  EXPECT_TRUE(introBus->engineRunning);
  EXPECT_TRUE(introBus->semiAutomaticGear);
  EXPECT_FALSE(badge->activeSelf());  // "IntroSkipRewardedVideo" off
  loading->longPanel->SetActive(false);
  Step(2);
  EXPECT_EQ(timeline->state(), TimelinePlayer::State::Playing);
  // The flash comes half a second before the end of the three seconds: absent after 2.45 s, up
  // after 2.55 s.
  Seconds(2.45);
  EXPECT_FALSE(loading->shortPanel->gameObject()->activeSelf());
  Seconds(0.1);
  EXPECT_TRUE(loading->shortPanel->gameObject()->activeSelf());  // the flash covers the cut
  // The intro counts as shown when it ends, not when it starts, so the key is still 0 during the
  // flash.
  EXPECT_EQ(SharedPref::Get("introShown", 0), 0);
  Seconds(0.5);
  EXPECT_EQ(SharedPref::Get("introShown", 0), 1);
  EXPECT_FALSE(introObject()->activeSelf());
  EXPECT_TRUE(rig.canvas->activeSelf());
  // Long enough for the interstitial's countdown to run out.
  Advance(4);
  EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 1);
  EXPECT_TRUE(rig.panel("speedoPanel")->activeSelf());
}

TEST_F(MenuIntroTest, SkipShowsTheFiveSecondCurtainNoInterstitialAndStillEndsOnTheDashboard) {
  MakeAds();
  Analytics();
  RemoteFlags({{"IntroNoSkipInterstitial", "True"}});
  // At 60 seconds the timeline cannot end by itself within the test, so what follows is the skip's
  // doing.
  Make(60);
  Step(3);
  ASSERT_EQ(timeline->state(), TimelinePlayer::State::Playing);
  // "IntroSkipRewardedVideo" is not set, so the press skips directly without an ad.
  skip->Press();
  EXPECT_EQ(EventCount(MMCutScene::kSkipEvent), 1);
  EXPECT_TRUE(loading->longPanel->activeSelf());
  // Clearing this is what keeps the interstitial away at the end, although its flag is on.
  EXPECT_FALSE(intro->showInter);
  Seconds(1);
  // The intro is put away while the curtain is still up, so the change cannot be seen.
  EXPECT_FALSE(introObject()->activeSelf());
  EXPECT_EQ(SharedPref::Get("introShown", 0), 1);
  EXPECT_FALSE(rig.panel("speedoPanel")->activeSelf());  // behind the curtain
  // 1 + 3.9 s is just short of the curtain's five seconds; the next 0.3 s passes them.
  Seconds(3.9);
  EXPECT_TRUE(loading->longPanel->activeSelf());
  Seconds(0.3);
  EXPECT_FALSE(loading->longPanel->activeSelf());
  // The panel change waits for the curtain, so the dashboard needs a frame or two after it lifts.
  Step(2);
  EXPECT_TRUE(rig.panel("speedoPanel")->activeSelf());
  Advance(4);
  EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 0);
}

TEST_F(MenuIntroTest, RewardedSkipThatDoesNotPayLeavesTheIntroRunning) {
  MakeAds();
  // With this flag the badge appears on the skip button and a press asks for a rewarded ad first.
  RemoteFlags({{"IntroSkipRewardedVideo", "True"}});
  Make(60);
  Step(3);
  EXPECT_TRUE(badge->activeSelf());
  skip->Press();
  ASSERT_TRUE(Showing(AdIds::kMaxRewarded));
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  // Gives a wrongly granted skip time to take effect; a skip hides the intro within a second.
  Seconds(2);
  EXPECT_TRUE(introObject()->activeSelf());
  // Still true, so an intro that then runs to its end keeps its interstitial.
  EXPECT_TRUE(intro->showInter);
  EXPECT_EQ(timeline->state(), TimelinePlayer::State::Playing);
}

TEST_F(MenuIntroTest, IntroBusDrivesOffAfterFortyTwoSeconds) {
  Make(60);
  // 41.9 s and then 42.1 s bracket the moment of departure.
  Seconds(41.9);
  EXPECT_FALSE(introBus->externalController);
  Seconds(0.2);
  // From here the bus takes its inputs from the intro: half throttle, no brake, straight ahead.
  EXPECT_TRUE(introBus->externalController);
  EXPECT_FLOAT_EQ(introBus->throttleInput(), 0.5f);
  EXPECT_FLOAT_EQ(introBus->brakeInput(), 0);
  EXPECT_FLOAT_EQ(introBus->steerInput(), 0);
}

TEST_F(MenuIntroTest, LaterVisitsInTheSameLaunchGoStraightToTheMenu) {
  struct Case {
    int garage;
    const char* panel;
  };
  // The "garage" key picks the panel once the intro has been shown: 0 gives the main menu, 1 the
  // name panel.
  for (Case c : {Case{0, "mainMenu"}, Case{1, "namePanel"}}) {
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    // The old rig points at objects of the engine that was just reset, so it is replaced before
    // Make() builds again.
    rig = MenuRig{};
    Make(60);  // the splash's reset of the launch keys happens in here
    // Set after Make(), since the reset in there would wipe these keys.
    SharedPref::Set("introShown", 1);
    SharedPref::Set("garage", c.garage);
    // The intro reads the keys in these frames and hands over without starting its timeline.
    Step(3);
    EXPECT_FALSE(introObject()->activeSelf());
    EXPECT_EQ(timeline->state(), TimelinePlayer::State::Stopped);
    EXPECT_TRUE(rig.panel(c.panel)->activeSelf()) << c.panel;
  }
}

namespace {
// Puts a dashboard with four lamps, two needles, two texts and a fill image into the speedo panel
// and opens that panel, ready for StartBus().
struct SpeedoPanelTest : MenuTest {
  SpeedoPanel* speedo = nullptr;
  GameObject *one = nullptr, *two = nullptr, *three = nullptr, *four = nullptr;
  Text *rpmText = nullptr, *kmhText = nullptr;
  Image* kmhFill = nullptr;
  void Make() {
    rig.Build();
    Step();
    GameObject* panel = rig.panel("speedoPanel");
    // Inactive while its references are filled in, as with the intro.
    GameObject* go = Child("Speedo", panel, false);
    speedo = go->AddComponent<SpeedoPanel>();
    one = Child("one", go, false);
    two = Child("two", go, false);
    three = Child("three", go, false);
    four = Child("four", go, false);
    speedo->one = one;
    speedo->two = two;
    speedo->three = three;
    speedo->four = four;
    speedo->rpmNeedle = Child("rpmNeedle", go)->transform();
    speedo->kmhNeedle = Child("kmhNeedle", go)->transform();
    rpmText = Child("rpmText", go)->AddComponent<Text>();
    kmhText = Child("kmhText", go)->AddComponent<Text>();
    kmhFill = Child("kmhImage", go)->AddComponent<Image>();
    speedo->rpmText = rpmText;
    speedo->kmhText = kmhText;
    speedo->kmhImage = kmhFill;
    go->SetActive(true);
    rig.menu->ShowCar(panel);
    Step();
  }
};
}  // namespace

TEST_F(SpeedoPanelTest, SweepTakes278FramesHoldsAtEachGearAndEndsOnWelcome) {
  Make();
  speedo->StartBus();  // the first step runs at once
  // StartBus() has already made the count 1, so 25 frames bring it to 26.
  Step(25);            // the step that starts at 25 lights the first lamp
  EXPECT_FLOAT_EQ(speedo->currentSpeed(), 26);
  EXPECT_TRUE(one->activeSelf());
  EXPECT_FALSE(two->activeSelf());
  Step(24);
  EXPECT_FLOAT_EQ(speedo->currentSpeed(), 50);
  Step(15);  // the gear change: revs fall to 25 while the speed holds
  EXPECT_FLOAT_EQ(speedo->currentSpeed(), 50);
  EXPECT_FLOAT_EQ(speedo->currentRpm(), 25);
  EXPECT_TRUE(two->activeSelf());
  // The hold lasts exactly 15 frames; on the next one the speed climbs again.
  Step(1);
  EXPECT_FLOAT_EQ(speedo->currentSpeed(), 51);
  // 66 steps are done: one inside StartBus() and 25 + 24 + 15 + 1 frames. The remaining 212
  // complete the 278.
  Step(278 - 66);
  EXPECT_FALSE(rig.panel("welcomePanlel")->activeSelf());
  // 278 steps less 233 of climbing leaves 45 on which the speed held, 15 of them at the gear
  // change above.
  EXPECT_FLOAT_EQ(speedo->currentSpeed(), 233);
  EXPECT_TRUE(four->activeSelf());
  // The text has a scale of its own: a count of 233 reads 181.
  EXPECT_EQ(kmhText->text, "181");
  EXPECT_EQ(rpmText->text, "x9000");
  EXPECT_FLOAT_EQ(kmhFill->fillAmount, 0.89f);
  // The sweep's last step does not open the welcome panel; the frame after it does.
  Step(1);
  EXPECT_TRUE(rig.panel("welcomePanlel")->activeSelf());
}

TEST_F(SpeedoPanelTest, FirstRunWritesTheDefaultProfileAndOpensYourData) {
  Make();
  speedo->StartBus();
  // With the step run by StartBus() this is one frame past the sweep, so the welcome panel is up.
  Step(278);
  // The welcome panel hands over after about two seconds.
  Seconds(2.1);
  EXPECT_EQ(SharedPref::Get("Name", std::string()), "PlayerName");
  EXPECT_EQ(SharedPref::Get("Age", std::string()), "0");
  // Gender is the one number that defaults to 1 rather than 0, so the mark below sits on the
  // second button.
  EXPECT_EQ(SharedPref::Get("Gender", -1), 1);
  EXPECT_EQ(SharedPref::Get("Avatar", -1), 0);
  EXPECT_EQ(SharedPref::Get("Country", -1), 0);
  EXPECT_EQ(SharedPref::Get("Company", -1), 0);
  EXPECT_TRUE(PicShown(rig.genders[1]->gameObject(), 1));
  EXPECT_FALSE(PicShown(rig.genders[0]->gameObject(), 1));
  EXPECT_TRUE(PicShown(rig.avatars[0]->gameObject(), 2));
  EXPECT_TRUE(PicShown(rig.countries[0]->gameObject(), 1));
  // The chosen company is shown by a green tint instead of a mark; the others stay white.
  EXPECT_EQ(rig.companies[0]->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(rig.companies[1]->GetComponent<Image>()->color, Color::white());
  EXPECT_TRUE(rig.panel("yourDataPanel")->activeSelf());
}

TEST_F(SpeedoPanelTest, LaterRunsOpenTheMainMenuAndKeepTheProfile) {
  // Written before the dashboard runs, which makes this a later run.
  PrefStore::SetInt("FirstRun", 1);
  SharedPref::Set("Name", std::string("Ana"));
  Make();
  speedo->StartBus();
  Step(278);
  Seconds(2.1);
  EXPECT_TRUE(rig.panel("mainMenu")->activeSelf());
  EXPECT_EQ(SharedPref::Get("Name", std::string()), "Ana");
  // No default profile was written, neither over the stored name nor into the missing keys.
  EXPECT_FALSE(SharedPref::Check("Company"));
}
