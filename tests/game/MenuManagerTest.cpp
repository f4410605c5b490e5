// The main-menu controller: menu entry, panel transitions, the road from mode through
// weather to level, the level list, settings, the free-coins offer and the first-run
// hand-off.
#include "tests/game/MenuTestSupport.h"

using namespace menutest;
using bwtest::AdIds;

namespace {
// Checks how the menu controller turns stored prefs, remote flags and ad results into panels,
// prefs and scene loads. Prefs, flags, ads and the loading screen are set up before BuildMenu,
// because entering the menu already reads stored state and flags. Calls that open a panel finish
// over later frames, so tests step before they look at it, and longer waits cover animations and
// countdowns. Scene loads are collected in a shared list and compared whole, so a case that
// repeats the setup must clear it first.
constexpr const char* kStoreButtonFlag = "StoreRewardedVideo";
}

// Entry treats prefs in two ways: customisation keys are removed each time, while level and
// character states are only filled in or raised from locked, so progress survives a second entry.
TEST_F(MenuTest, TwoEntriesLeaveNoCustomisationAndLevelZeroUnlocked) {
  // Left from an earlier visit and a level: unlocks, applied items, level 0 locked.
  for (const char* k : {"rims2", "horns5", "windows0", "neons3", "rims", "horns"}) SharedPref::Set(k, 1);
  SharedPref::Set("rims7", 1);  // beyond the items the menu clears: left alone
  SharedPref::Set("0Level0", 0);
  BuildMenu();
  for (const char* k : {"rims2", "horns5", "windows0", "neons3", "rims", "horns"}) EXPECT_FALSE(SharedPref::Check(k)) << k;
  EXPECT_TRUE(SharedPref::Check("rims7"));
  EXPECT_EQ(SharedPref::Get("0Level0", 0), 1);
  EXPECT_EQ(PrefStore::GetInt("Character0CharacterIsUnlock", -1), 1);
  // Read with a default of -1, so a 0 here means the entry wrote the locked state itself and did
  // not just leave the key absent.
  EXPECT_EQ(PrefStore::GetInt("Character1CharacterIsUnlock", -1), 0);
  EXPECT_EQ(PrefStore::GetInt("Character2CharacterIsUnlock", -1), 0);

  // A horn bought this visit, a completed level 0, a bought character: the next entry
  // drops the horn and keeps the rest.
  SharedPref::Set("horns2", 1);
  SharedPref::Set("0Level0", 2);
  PrefStore::SetInt("Character2CharacterIsUnlock", 1);
  // The old menu is destroyed and a frame run before the next one is built, and the fresh rig
  // drops the pointers into the destroyed scene. The prefs stay, which is what makes this a second
  // visit.
  Object::Destroy(rig.root);
  Step();
  rig = MenuRig{};
  BuildMenu();
  EXPECT_FALSE(SharedPref::Check("horns2"));
  // Only a locked level 0 is raised to 1. A completed one, state 2, must not fall back to merely
  // unlocked.
  EXPECT_EQ(SharedPref::Get("0Level0", 0), 2);
  EXPECT_EQ(PrefStore::GetInt("Character2CharacterIsUnlock", 0), 1);
}

TEST_F(MenuTest, EntryFollowsRemoteFlagsAndFirstRun) {
  MakeAds();
  RemoteFlags({{"TopLeftBanner", "True"},
               {"TopRightBannerAdmob", "True"},
               {"SpinRewardedVideo", "True"},
               {kStoreButtonFlag, "False"},
               {"AdCoolDownCounter", "12.5"}});
  BuildMenu();
  Step(2);
  EXPECT_TRUE(OnScreen(AdIds::kMaxBanner0));
  // The top-right place is filled by the AdMob banner its flag names, so the Max banner for the
  // same place has to stay off.
  EXPECT_TRUE(OnScreen(AdIds::kAdmobBanner1));
  EXPECT_FALSE(OnScreen(AdIds::kMaxBanner1));
  EXPECT_FALSE(rig.freeCoins->gameObject()->activeSelf());  // flag absent: "default"
  EXPECT_TRUE(rig.spinEntry->activeSelf());
  EXPECT_FALSE(rig.storeEntry->activeSelf());
  EXPECT_FLOAT_EQ(max->CoolDownTime, 12.5f);
  EXPECT_FALSE(rig.canvas->activeSelf());  // until the intro hands over
  EXPECT_FALSE(rig.charToggle->activeSelf());
  Button* small = rig.canvas->transform()->Find("smallPanel/Button")->gameObject()->GetComponent<Button>();
  EXPECT_FALSE(small->interactable);  // "FirstRun" still 0
}

TEST_F(MenuTest, CoolDownFromRemoteTextAndSmallButtonAfterFirstRun) {
  struct Case {
    const char* text;
    float seconds;
  };
  // The whole text must be a finite number, otherwise the cool-down is 0. So "12s" does not count
  // as 12, and "inf" is refused although the standard float parsers accept it.
  for (Case c : {Case{"30", 30}, Case{"2.25", 2.25f}, Case{"abc", 0}, Case{"", 0}, Case{"12s", 0}, Case{"inf", 0}}) {
    // Every case is an entry of its own: engine, prefs and the remote-config instance are dropped
    // first. "FirstRun" has to be set after the prefs reset, which would wipe it.
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    FirebaseRemoteConfigHandler::Instance = nullptr;
    MakeAds();
    RemoteFlags({{"AdCoolDownCounter", c.text}});
    PrefStore::SetInt("FirstRun", 1);
    rig = MenuRig{};
    BuildMenu();
    EXPECT_FLOAT_EQ(max->CoolDownTime, c.seconds) << c.text;
    EXPECT_TRUE(rig.canvas->transform()->Find("smallPanel/Button")->gameObject()->GetComponent<Button>()->interactable);
  }
}

TEST_F(MenuTest, TransitionHidesAllBlocksTouchesAndWaitsForTheClosingAnimation) {
  Analytics();
  RemoteFlags({{kStoreButtonFlag, "True"}});
  BuildMenu();
  Animator* mainAnim = WithAnimator(rig.panel("mainMenu"));
  // The length of this clip sets how long touches stay blocked after the panel opens: still
  // blocked at 0.2 s, free at 0.35 s.
  mainAnim->clips.push_back({"mainMenuIN", 0.3f});
  WithAnimator(rig.coinBar);
  rig.menu->ShowCar(rig.panel("mainMenu"));
  // No frame has run yet: with no animated panel to close, ShowCar reveals the canvas and the
  // panel within the call.
  EXPECT_TRUE(rig.canvas->activeSelf());
  EXPECT_TRUE(rig.blocker->gameObject()->activeSelf());
  EXPECT_TRUE(rig.panel("mainMenu")->activeSelf());
  EXPECT_TRUE(mainAnim->GetBool("in"));
  EXPECT_TRUE(rig.card->activeSelf());
  EXPECT_TRUE(rig.storeBtn->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(rig.blocker->gameObject()->activeSelf());  // the "IN" clip still plays
  Seconds(0.15);
  EXPECT_FALSE(rig.blocker->gameObject()->activeSelf());
  EXPECT_EQ(EventCount("OPENED_mainMenu"), 1);

  // Leaving an animated panel: 0.5 s of closing animation, then the switch.
  rig.menu->EnableMenu(rig.panel("settingsPanel"));
  EXPECT_FALSE(mainAnim->GetBool("in"));
  EXPECT_TRUE(rig.panel("mainMenu")->activeSelf());
  // Still inside the half second of closing at 0.4 s, past it at 0.55 s. The old panel stays up
  // until the switch, so the two are never expected together.
  Seconds(0.4);
  EXPECT_FALSE(rig.panel("settingsPanel")->activeSelf());
  Seconds(0.15);
  EXPECT_FALSE(rig.panel("mainMenu")->activeSelf());
  EXPECT_TRUE(rig.panel("settingsPanel")->activeSelf());
  EXPECT_FALSE(rig.card->activeSelf());
  EXPECT_FALSE(rig.storeBtn->activeSelf());
  EXPECT_FALSE(rig.blocker->gameObject()->activeSelf());  // no animator: at once

  rig.menu->EnableMenu(rig.panel("view360"));
  // The settings panel has no animator, so there is no closing time to wait for and one frame is
  // enough.
  Step();
  EXPECT_TRUE(rig.panel("view360")->activeSelf());
  EXPECT_FALSE(rig.coinBar->activeSelf());

  // No panel: everything hidden and touches blocked until a later transition.
  rig.menu->EnableMenu(nullptr);
  // Longer than the closing and opening times used above, so a panel or a released blocker that
  // was merely late would show up here.
  Seconds(3);
  for (auto& [name, p] : rig.panels) EXPECT_FALSE(p->activeSelf()) << name;
  EXPECT_TRUE(rig.blocker->gameObject()->activeSelf());
  rig.menu->EnableMenu(rig.panel("storePanel"));
  Step();
  EXPECT_TRUE(rig.panel("storePanel")->activeSelf());
  EXPECT_FALSE(rig.blocker->gameObject()->activeSelf());
}

TEST_F(MenuTest, PanelAnimatorWithoutAnInClipStillReleasesTouches) {
  BuildMenu();
  // The only clip is a one-second "OUT". It must not be taken for the opening clip: touches are
  // free after one frame, not after a second.
  WithAnimator(rig.panel("exitPanel"))->clips.push_back({"exitPanelOUT", 1});
  rig.menu->EnableMenu(rig.panel("exitPanel"));
  Step();
  EXPECT_TRUE(rig.panel("exitPanel")->activeSelf());
  EXPECT_FALSE(rig.blocker->gameObject()->activeSelf());
}

TEST_F(MenuTest, TransitionWaitsForTheLoadingCurtain) {
  Loading* loading = MakeLoading();
  BuildMenu();
  // The curtain is up when the panel is asked for, so the request is held, not dropped: it goes
  // through within two frames of the curtain falling, without a second call.
  loading->longPanel->SetActive(true);
  rig.menu->EnableMenu(rig.panel("mainMenu"));
  Seconds(1);
  EXPECT_FALSE(rig.panel("mainMenu")->activeSelf());
  loading->longPanel->SetActive(false);
  Step(2);
  EXPECT_TRUE(rig.panel("mainMenu")->activeSelf());
}

TEST_F(MenuTest, ModeWeatherAndLevelRoad) {
  MakeLoading();
  RegisterLevelScenes();
  Analytics();
  BuildMenu();

  // Career: weather 0 is free and leads to the level list.
  rig.menu->ModeNext(0);
  Step();
  EXPECT_EQ(MenuManager::selectedModeNumber, 0);
  EXPECT_EQ(SharedPref::Get("Mode", -1), 0);
  EXPECT_TRUE(rig.panel("weatherSelection")->activeSelf());
  rig.menu->WeatherSelect(0);
  Step();
  EXPECT_EQ(SharedPref::Get("Weather", -1), 0);
  EXPECT_TRUE(rig.panel("careerLevelSelection")->activeSelf());
  rig.menu->LevelSelect(3);
  EXPECT_EQ(SharedPref::Get("Level", -1), 3);
  Step(3);
  // The career road ends in scene 2, loaded once. The level number travels in the "Level" pref,
  // not in the scene index.
  EXPECT_EQ(loads, std::vector<int>{2});
  EXPECT_EQ(EventCount(MenuManager::kCareerEvent), 1);
}

TEST_F(MenuTest, OpenWorldAndOffroadWeatherLoadTheirScenesWithoutAds) {
  struct Case {
    int mode, weather, scene;
  };
  // Mode 2 is tried with weather 0 and weather 3 to show that the later weather also loads scene 4
  // directly, with no reward dialog or level list in between.
  for (Case c : {Case{1, 0, 3}, Case{2, 0, 4}, Case{2, 3, 4}}) {
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    // The load list is compared whole, so the previous case's scene would make this one fail.
    loads.clear();
    MakeAds();
    MakeLoading();
    RegisterLevelScenes();
    rig = MenuRig{};
    BuildMenu();
    rig.menu->ModeNext(c.mode);
    // Open world goes to the character choice first, with its own panel, toggle and camera preset,
    // and takes the place of the mode panel.
    if (c.mode == 1) {
      EXPECT_TRUE(rig.charToggle->activeSelf());
      EXPECT_TRUE(rig.charPanel->activeSelf());
      EXPECT_FALSE(rig.panel("modeSelection")->activeSelf());
      EXPECT_FLOAT_EQ(rig.cam->FOV, 32);  // the character preset
    }
    rig.menu->WeatherSelect(c.weather);
    EXPECT_EQ(SharedPref::Get("Weather", -1), c.weather);
    Step(3);
    EXPECT_EQ(loads, std::vector<int>{c.scene}) << c.mode;
    EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 0);
    EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxRewarded, bwtest::Format::Rewarded), 0);
    // The level launch logs its event only for a career level list; the other modes
    // never reach Gameplay.
  }
}

TEST_F(MenuTest, RewardedWeatherStoresNothingUntilTheAdPays) {
  MakeAds();
  Loading* loading = MakeLoading();
  RemoteFlags({{"MainMenuWheatherRewardedInterstital", "True"}});
  BuildMenu();
  rig.menu->ModeNext(0);
  Step();
  // With the flag on, this weather only opens the reward dialog. The pref must stay absent through
  // the asking, the agreeing and the running ad, and is written once the reward arrives.
  rig.menu->WeatherSelect(2);
  EXPECT_TRUE(loading->RewardPanel->activeSelf());
  EXPECT_FALSE(SharedPref::Check("Weather"));

  // Agree, then close the ad without the reward: nothing.
  loading->RewardAgreeButton->Press();
  ASSERT_TRUE(Showing(AdIds::kMaxRewarded));
  EXPECT_FALSE(SharedPref::Check("Weather"));
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  Step(3);
  EXPECT_FALSE(SharedPref::Check("Weather"));
  EXPECT_TRUE(loading->RewardPanel->activeSelf());  // stays until the player closes it

  // Agree again and watch to the end: stored, dialog closed, on to the level list.
  Advance(1);
  loading->RewardAgreeButton->Press();
  ASSERT_TRUE(Showing(AdIds::kMaxRewarded));
  ASSERT_TRUE(Finish(bwtest::FinishAction::Reward));
  Step(3);
  EXPECT_EQ(SharedPref::Get("Weather", -1), 2);
  EXPECT_FALSE(loading->RewardPanel->activeSelf());
  // Storing the weather and closing the dialog come first; the level list needs one more frame for
  // its panel transition.
  Step();
  EXPECT_TRUE(rig.panel("careerLevelSelection")->activeSelf());
}

TEST_F(MenuTest, LevelListShowsRewardsAndStates) {
  BuildMenu();
  // The scene's own look for level 2, whose stored state 3 the game never writes.
  Button* odd = rig.levelButtons[2];
  // A look that none of the known states gives: the completed mark on a button that cannot be
  // pressed. Finding it unchanged afterwards shows that the list leaves a level with state 3
  // alone.
  odd->interactable = false;
  for (int p : {1, 3, 5}) Pic(odd->gameObject(), p)->gameObject()->SetActive(p == 3);
  SharedPref::Set("0Level1", 1);
  SharedPref::Set("0Level2", 3);
  SharedPref::Set("0Level3", 2);
  rig.menu->EnableMenu(rig.panel("careerLevelSelection"));
  Step();
  // Level 0 pays at least 0 + 100 + 100 = 200 and at most 100 + 999 = 1099; level 4 shows
  // 600-1499.
  for (int i = 0; i < rig.levels; ++i)
    // The card tells what the level pays: level x 100 + 100 plus 100 to 999 (it once
    // promised 1000 x (position + 1)).
    EXPECT_EQ(Txt(rig.levelButtons[i]->gameObject(), 3)->text,
              "     REWARD   " + std::to_string(i * 100 + 200) + "-" + std::to_string(i * 100 + 1099));

  struct Expect {
    int level;
    bool interactable, unlockedMark, completedMark, lock, shine;
  };
  // The four looks by stored state: level 0 was unlocked by the entry, level 1 is stored as 1,
  // level 3 as completed, and level 4 has no key and so counts as locked. The shine runs on the
  // buttons that can be pressed.
  for (Expect e : {Expect{0, true, true, false, false, true}, Expect{1, true, true, false, false, true},
                   Expect{3, true, false, true, false, true}, Expect{4, false, false, false, true, false}}) {
    GameObject* b = rig.levelButtons[e.level]->gameObject();
    EXPECT_EQ(rig.levelButtons[e.level]->interactable, e.interactable) << e.level;
    EXPECT_EQ(PicShown(b, 1), e.unlockedMark) << e.level;
    EXPECT_EQ(PicShown(b, 3), e.completedMark) << e.level;
    EXPECT_EQ(PicShown(b, 5), e.lock) << e.level;
    EXPECT_EQ(b->GetComponent<ShineEffect>()->isPlaying(), e.shine) << e.level;
  }
  EXPECT_FALSE(odd->interactable);
  EXPECT_FALSE(PicShown(odd->gameObject(), 1));
  EXPECT_TRUE(PicShown(odd->gameObject(), 3));
  EXPECT_FALSE(PicShown(odd->gameObject(), 5));

  // Level 4 is still locked, so the check fails. Unlocking raises it to 1 without lowering the
  // completed level 3.
  EXPECT_FALSE(rig.menu->CheckLevels());
  rig.menu->UnlockAllLevels();
  EXPECT_TRUE(rig.menu->CheckLevels());
  EXPECT_EQ(SharedPref::Get("0Level3", 0), 2);  // completed stays completed
  EXPECT_EQ(SharedPref::Get("0Level4", 0), 1);
}

TEST_F(MenuTest, LevelInterstitialAndTheFirstRunHandOff) {
  MakeAds();
  MakeLoading();
  RegisterLevelScenes();
  RemoteFlags({{"LevelSelectionInterstitial", "True"}});
  BuildMenu();
  // Despite its name, the call skips the daily reward while "FirstRun" is 0. It stores level 1,
  // marks the first run as done and enables the small button, all before a frame has run.
  rig.menu->EnableDailyReward();  // first run: straight into career level 1
  EXPECT_EQ(SharedPref::Get("Level", -1), 1);
  EXPECT_EQ(PrefStore::GetInt("FirstRun", 0), 1);
  // ... marked as the first-run level, for its next button.
  EXPECT_EQ(FirstRunHandOff::level(), 1);
  EXPECT_TRUE(rig.canvas->transform()->Find("smallPanel/Button")->gameObject()->GetComponent<Button>()->interactable);
  Advance(4);  // the interstitial's countdown
  EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 1);
  // The level is loaded once, with the interstitial in between and not in place of it.
  EXPECT_EQ(loads, std::vector<int>{2});
}

TEST_F(MenuTest, FirstRunDoneHandOffOpensTheDailyReward) {
  PrefStore::SetInt("FirstRun", 1);
  BuildMenu();
  rig.menu->EnableDailyReward();
  Step();
  EXPECT_TRUE(rig.panel("dailyRewardPanel")->activeSelf());
  // The same call with "FirstRun" at 1 must not pick a level or mark a first-run one, or the
  // player would be sent into level 1 again.
  EXPECT_FALSE(SharedPref::Check("Level"));
  EXPECT_EQ(FirstRunHandOff::level(), FirstRunHandOff::kNone);
}

TEST_F(MenuTest, EnteringTheMenuEndsTheFirstRunLevel) {
  // The first-run level was left by its main-menu button: picking level 1 from the list
  // later is an ordinary level.
  PrefStore::SetInt("FirstRun", 1);
  // Puts the hand-off into the state of a running first-run level. Were it to survive the menu
  // entry, a later level 1 would be taken for the first-run one.
  FirstRunHandOff::Launched(1);
  BuildMenu();
  EXPECT_EQ(FirstRunHandOff::level(), FirstRunHandOff::kNone);
}

TEST_F(MenuTest, SettingsGraphicsControlsAndVolumes) {
  SharedPref::Set("Graphics", 2);
  SharedPref::Set("MUSIC", 0.25f);
  SharedPref::Set("SFX", 0.6f);
  BuildMenu();
  EXPECT_FALSE(PicShown(rig.graphics[0]->gameObject(), 1));
  // Picture 1 of a choice button is its selected mark, so the stored graphics level 2 shows on
  // button 2 and not on button 0.
  EXPECT_TRUE(PicShown(rig.graphics[2]->gameObject(), 1));
  // Entering the menu shows the stored volumes and leaves them stored as they were
  // (it once reset them to its defaults 0.5 and 1 at every entry).
  EXPECT_FLOAT_EQ(rig.music->value(), 0.25f);
  EXPECT_FLOAT_EQ(rig.sound->value(), 0.6f);
  EXPECT_FLOAT_EQ(SharedPref::Get("MUSIC", 0.0f), 0.25f);
  EXPECT_FLOAT_EQ(SharedPref::Get("SFX", 0.0f), 0.6f);
  // Nothing was stored for the controls, so the entry writes the default 0 and marks its button.
  EXPECT_EQ(SharedPref::Get("Controls", -1), 0);
  EXPECT_TRUE(PicShown(rig.controls[0]->gameObject(), 1));  // the stored steering is marked
  EXPECT_FALSE(PicShown(rig.controls[2]->gameObject(), 1));

  rig.menu->GraphicsSelect(1);
  EXPECT_TRUE(PicShown(rig.graphics[1]->gameObject(), 1));
  EXPECT_FALSE(PicShown(rig.graphics[2]->gameObject(), 1));
  EXPECT_EQ(SharedPref::Get("Graphics", -1), 1);
  rig.menu->ControlsSelect(2);
  EXPECT_EQ(SharedPref::Get("Controls", -1), 2);
  EXPECT_TRUE(PicShown(rig.controls[2]->gameObject(), 1));
  EXPECT_FALSE(PicShown(rig.controls[0]->gameObject(), 1));

  rig.music->SetValue(0.3f);
  rig.sound->SetValue(0.7f);
  Image* fill = Child("fill", rig.panel("settingsPanel"))->AddComponent<Image>();
  rig.menu->MusicBar(fill);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
  // Moving the sliders is not what this checks as stored: the save call writes both volumes and
  // then leads back to the main menu.
  rig.menu->SaveSetting();
  EXPECT_FLOAT_EQ(SharedPref::Get("MUSIC", 0.0f), 0.3f);
  EXPECT_FLOAT_EQ(SharedPref::Get("SFX", 0.0f), 0.7f);
  Step();
  EXPECT_TRUE(rig.panel("mainMenu")->activeSelf());

  // Moved but not saved. Reopening the settings reloads both sliders from the prefs, so 0.3
  // returns.
  rig.music->SetValue(0);
  rig.menu->EnableMenu(rig.panel("settingsPanel"));
  Step();
  EXPECT_FLOAT_EQ(rig.music->value(), 0.3f);
  EXPECT_FLOAT_EQ(rig.sound->value(), 0.7f);
}

TEST_F(MenuTest, FreeCoinsPayOnlyWhenTheAdPays) {
  MakeAds();
  Loading* loading = MakeLoading();
  SetCoins(700);
  BuildMenu();
  // Entry leaves the canvas hidden until the intro hands over, and this test has no intro, so it
  // is shown by hand.
  rig.canvas->SetActive(true);
  rig.menu->MenuCoinRewardAsk();
  ASSERT_TRUE(loading->RewardPanel->activeSelf());
  loading->RewardAgreeButton->Press();
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  Step(3);
  EXPECT_EQ(Coins(), 700);
  EXPECT_FALSE(rig.popupPanel->activeSelf());

  Advance(1);
  // The dialog is still open after the ad that paid nothing, so the player can agree again without
  // asking anew.
  loading->RewardAgreeButton->Press();
  ASSERT_TRUE(Finish(bwtest::FinishAction::Reward));
  Step(3);
  // The 500 coins are stored when the ad pays, before the popup is claimed. Claiming closes the
  // popup and runs the counter on screen.
  EXPECT_EQ(Coins(), 1200);
  EXPECT_FALSE(loading->RewardPanel->activeSelf());
  ASSERT_TRUE(rig.popupPanel->activeSelf());
  EXPECT_EQ(rig.popupTitle->text, "AD REWARD");
  EXPECT_EQ(rig.popupBody->text, "YOU GOT 500 COINS");
  EXPECT_EQ(rig.popupLabel->text, "CLAIM");
  rig.coinText->text = "?";
  Claim();
  EXPECT_FALSE(rig.popupPanel->activeSelf());
  EXPECT_EQ(rig.popupTitle->text, "");
  EXPECT_EQ(rig.coinText->text, "705");  // counting up from 700 by 5
  // From 700 to 1200 in steps of 5 takes 100 steps, the first of them already made. The 20 or so
  // spare frames show that the counter stops at 1200 and does not run past it.
  Step(120);
  EXPECT_EQ(rig.coinText->text, "1200");
}

TEST_F(MenuTest, InterstitialButtonsAndLinks) {
  MakeAds();
  RemoteFlags({{"MainMenuGarageInterstitial", "True"}, {"MainMenuSettingInterstitial", "False"}});
  BuildMenu();
  rig.menu->MenuSettingButton();
  // As long as the wait after the garage button, so the missing interstitial is due to the flag
  // and not to a countdown still running.
  Advance(4);
  EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 0);
  rig.menu->MenuGarageButton();
  Advance(4);
  EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 1);

  // Clears earlier requests so that the two links are counted and indexed from zero.
  Platform::ClearRequests();
  rig.menu->RateUs();
  rig.menu->Links("https://example.com/busway");
  ASSERT_EQ(Platform::Requests().size(), 2u);
  EXPECT_NE(Platform::Requests()[0].url.find("/store/apps/details?id="), std::string::npos);
  EXPECT_EQ(Platform::Requests()[1].url, "https://example.com/busway");
}

TEST_F(MenuTest, ShakeAndToggle) {
  BuildMenu();
  Animator* a = WithAnimator(rig.panel("exitPanel"));
  rig.menu->ShakeFromOut(a);
  EXPECT_TRUE(a->GetBool("shake"));
  // The shake lasts half a second: on at 0.45 s, off at 0.55 s.
  Seconds(0.45);
  EXPECT_TRUE(a->GetBool("shake"));
  Seconds(0.1);
  EXPECT_FALSE(a->GetBool("shake"));
  rig.menu->ToggleGameobject(rig.panel("exitPanel"));
  EXPECT_TRUE(rig.panel("exitPanel")->activeSelf());
  rig.menu->ToggleGameobject(rig.panel("exitPanel"));
  EXPECT_FALSE(rig.panel("exitPanel")->activeSelf());
}
