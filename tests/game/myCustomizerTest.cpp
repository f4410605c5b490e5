// The customisation pages: page switching, previews versus stored choices, coin and
// ad unlocks, the neon flash and the page tabs before the first run.
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
// Drives the customisation component on a complete test menu and checks what each action leaves in
// the page objects, button pictures, stored preferences and coins. Each test calls Open after
// setting up any coins, remote flags or ads it needs, since Open shows the bus and waits for the
// menu to allow going on. OpenPage then switches pages and lets the switch finish, so that later
// calls act on a settled page.
struct myCustomizerTest : MenuTest {
  // The ASSERT needs a void function, and its failure leaves only Open, not the test that called
  // it.
  void Open() {
    BuildMenu();
    rig.menu->ShowCar(rig.panel("mainMenu"));
    ASSERT_TRUE(StepUntil([this] { return rig.menu->allowNext; }, 5));
  }
  // Reads the rim's own active flag on the first bus, so a hidden parent does not change the
  // answer.
  bool RimShown(int wheel, int rim) {
    return rig.busObjects[0]->transform()->Find(Name("Wheel", wheel) + "/Rims/Rim" + std::to_string(rim))
        ->gameObject()->activeSelf();
  }
  // 0.6 s outlasts the 0.5 s exit animation of the previous page.
  void OpenPage(int index) {
    rig.custom->EnableMenu(index);
    Seconds(0.6);
  }
};
}  // namespace

TEST_F(myCustomizerTest, NegativePageOpensRimsAndTransitionsIgnoreOverlaps) {
  Open();
  // The customisation panel opens the current page: none yet, so rims at once.
  rig.menu->EnableMenu(rig.panel("customizationPanel"));
  Step();
  EXPECT_EQ(rig.custom->indexo, 0);
  EXPECT_TRUE(rig.pages[0]->activeSelf());
  rig.custom->EnableMenu(3);
  Seconds(0.6);
  ASSERT_TRUE(rig.pages[3]->activeSelf());

  // Any page is open by now, so a negative index must lead back to page 0 from page 3 too, not
  // just on the first opening.
  rig.custom->EnableMenu(-5);
  EXPECT_FALSE(rig.custom->allow);
  rig.custom->EnableMenu(2);  // ignored while the page is switching
  EXPECT_FALSE(rig.pages[3]->GetComponent<Animator>()->GetBool("in"));
  // The two waits straddle the 0.5 s exit: at 0.4 s the old page is still active, at 0.6 s it is
  // gone.
  Seconds(0.4);
  EXPECT_TRUE(rig.pages[3]->activeSelf());  // animating out for 0.5 s
  Seconds(0.2);
  EXPECT_FALSE(rig.pages[3]->activeSelf());
  EXPECT_TRUE(rig.pages[0]->activeSelf());
  // Page 2 stays off after the switch, so the overlapping request was dropped and not queued.
  EXPECT_FALSE(rig.pages[2]->activeSelf());
  EXPECT_EQ(rig.custom->indexo, 0);
  EXPECT_TRUE(rig.custom->allow);
  EXPECT_TRUE(rig.pages[0]->GetComponent<Animator>()->GetBool("in"));
  EXPECT_TRUE(PicShown(rig.tabs[0]->gameObject(), 2));
  EXPECT_FALSE(PicShown(rig.tabs[3]->gameObject(), 2));
  EXPECT_FLOAT_EQ(rig.cam->FOV, 50);  // the rims preset
  EXPECT_FLOAT_EQ(rig.cam->orbitX, -55.8f);
}

TEST_F(myCustomizerTest, LockedRimPreviewsButSaveRestoresTheAppliedOne) {
  RemoteFlags({{"BusCustimizationRewardedInterstital", "True"}});
  Open();
  OpenPage(0);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(SharedPref::Get("rims", -1), 0);  // the first bus shows rim 0
  EXPECT_TRUE(PicShown(rig.rimBtns[1]->gameObject(), 1));  // lock marks on 1..3
  EXPECT_FALSE(PicShown(rig.rimBtns[0]->gameObject(), 1));

  rig.custom->ChangeRimModel(2);
  for (int w = 0; w < 2; ++w) {
    EXPECT_TRUE(RimShown(w, 2));
    EXPECT_FALSE(RimShown(w, 0));
  }
  EXPECT_EQ(SharedPref::Get("rims", -1), 0);  // locked: nothing stored
  EXPECT_TRUE(rig.itemBuy->gameObject()->activeSelf());
  EXPECT_TRUE(rig.itemUnlock->gameObject()->activeSelf());
  EXPECT_FALSE(PicShown(rig.rimBtns[2]->gameObject(), 2));

  // Saving with a locked rim on show puts the stored rim 0 back on the wheels, then closes the
  // page.
  rig.custom->Save();
  EXPECT_TRUE(RimShown(0, 0));
  EXPECT_FALSE(RimShown(0, 2));
  EXPECT_TRUE(PicShown(rig.rimBtns[0]->gameObject(), 2));
  EXPECT_FALSE(rig.itemBuy->gameObject()->activeSelf());
  Seconds(0.6);
  EXPECT_FALSE(rig.pages[0]->activeSelf());
}

TEST_F(myCustomizerTest, BuyingUnlocksForThisVisitOnly) {
  SetCoins(700);
  Open();
  OpenPage(3);
  rig.custom->ChangeHornSound(2);
  EXPECT_FALSE(SharedPref::Check("horns2"));
  EXPECT_EQ(SharedPref::Get("horns", -1), 0);
  rig.custom->Buy();
  // Horn 2 costs 500: 700 - 500 = 200. The balance drops at once, while the coin text below is
  // still counting.
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(SharedPref::Get("horns2", 0), 1);
  EXPECT_EQ(SharedPref::Get("horns", -1), 2);
  EXPECT_FALSE(PicShown(rig.hornBtns[2]->gameObject(), 1));
  EXPECT_TRUE(PicShown(rig.hornBtns[2]->gameObject(), 2));
  EXPECT_EQ(rig.coinText->text, "695");  // counting down from 700

  rig.custom->ChangeHornSound(3);
  rig.custom->Buy();  // 200 coins: refused with a shake
  EXPECT_EQ(Coins(), 200);
  EXPECT_FALSE(SharedPref::Check("horns3"));
  EXPECT_TRUE(rig.itemBuy->GetComponent<Animator>()->GetBool("shake"));

  // The next menu entry: horn 2 locked again, nothing applied.
  Object::Destroy(rig.root);
  Step();
  // The old rig points into the destroyed menu, so it is cleared before BuildMenu fills it again.
  rig = MenuRig{};
  BuildMenu();
  EXPECT_FALSE(SharedPref::Check("horns2"));
  EXPECT_FALSE(SharedPref::Check("horns"));
}

TEST_F(myCustomizerTest, AdUnlockOnlyWhenTheAdPays) {
  MakeAds();
  Open();
  OpenPage(2);
  rig.custom->ChangeWindowColor(1);
  EXPECT_EQ(rig.window->color, (Color{0, 0, 1, 1}));  // previewed
  rig.custom->Unlock();
  // Closing the ad without a reward must leave the colour locked and the stored choice at 0.
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  Step(3);
  EXPECT_FALSE(SharedPref::Check("windows1"));
  EXPECT_EQ(SharedPref::Get("windows", -1), 0);
  Advance(1);
  rig.custom->Unlock();
  ASSERT_TRUE(Finish(bwtest::FinishAction::Reward));
  Step(3);
  EXPECT_EQ(SharedPref::Get("windows1", 0), 1);
  EXPECT_EQ(SharedPref::Get("windows", -1), 1);
}

TEST_F(myCustomizerTest, NeonZeroIsStoredAndTheFlashEndsInItsColour) {
  Open();
  OpenPage(1);
  rig.glow->color = Color::black();
  // With the key removed, the 0 read below can only come from ChangeNeonColor, not from opening
  // the page.
  SharedPref::Delete("neons");
  rig.custom->ChangeNeonColor(0);
  EXPECT_EQ(SharedPref::Get("neons", -1), 0);
  Step();
  const Color neon0 = rig.custom->neonColors[0];
  EXPECT_EQ(rig.glow->color, neon0);
  // Catches the flash in its dark phase, between two showings of the colour.
  Seconds(0.12);
  EXPECT_EQ(rig.glow->color, Color::clear());
  Seconds(0.5);
  EXPECT_EQ(rig.glow->color, neon0);

  // A locked neon still flashes its colour but is not stored.
  rig.custom->ChangeNeonColor(2);
  Seconds(0.7);
  EXPECT_EQ(rig.glow->color, rig.custom->neonColors[2]);
  EXPECT_EQ(SharedPref::Get("neons", -1), 0);
}

TEST_F(myCustomizerTest, TabsWaitForTheFirstRunAndNextPanelWalksThePages) {
  MakeAds();
  RemoteFlags({{"NeonBusCustimizationInterstitial", "True"}, {"HornBusCustimizationInterstitial", "False"}});
  Open();
  for (Button* t : rig.tabs) EXPECT_FALSE(t->interactable);
  OpenPage(0);
  for (int page = 1; page <= 3; ++page) {
    rig.custom->NextPanel();
    Seconds(0.6);
    if (page == 2) Advance(4);  // the neon page's interstitial countdown
    EXPECT_TRUE(rig.pages[page]->activeSelf()) << page;
  }
  // Only the neon flag is on, so walking all pages gives one interstitial in total.
  EXPECT_EQ(Shows(bwtest::Network::Max, bwtest::AdIds::kMaxInter, bwtest::Format::Interstitial), 1);
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  rig.custom->NextPanel();
  Step(2);
  EXPECT_TRUE(rig.panel("modeSelection")->activeSelf());

  PrefStore::SetInt("FirstRun", 1);
  // Switching the component off and on makes it look at FirstRun again, now that the key is set.
  rig.custom->SetEnabled(false);
  rig.custom->SetEnabled(true);
  for (Button* t : rig.tabs) EXPECT_TRUE(t->interactable);
}
