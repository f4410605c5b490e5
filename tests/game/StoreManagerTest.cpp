// The store: fresh progress texts, offers granted after their number of ads, counters
// surviving a restart, the already-unlocked alerts, and damaged stored counters.
#include "game/menu/StoreManager.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
// Fixture for the store inside a full menu rig. Tests that watch ads must set loading before
// calling Watch, which dereferences it.
struct StoreManagerTest : MenuTest {
  StoreManager* store = nullptr;
  std::vector<GameObject*> entries;
  Loading* loading = nullptr;

  void Make() {
    rig.Build();
    rig.canvas->SetActive(true);
    GameObject* panel = rig.panel("storePanel");
    panel->SetActive(true);
    GameObject* holder = Child("Store", panel, false);
    store = holder->AddComponent<StoreManager>();
    // Restart calls Make a second time, when the old entries belong to a destroyed rig.
    entries.clear();
    for (int i = 0; i < 7; ++i) {
      GameObject* e = Entry(Name("Offer", i), holder, 1, 2);
      entries.push_back(e);
      store->storeItems.push_back(e);
    }
    // The holder stays inactive until all seven items are listed, so the store starts with the
    // complete list.
    holder->SetActive(true);
    Step();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (GameObject* e : entries) out.push_back(Txt(e, 0)->text);
    return out;
  }
  // One rewarded ad for offer `index`, through the dialog, watched to the end.
  void Watch(int index) {
    store->WatchVideo(index);
    ASSERT_TRUE(loading->RewardPanel->activeSelf());
    loading->RewardAgreeButton->Press();
    EXPECT_TRUE(loading->longPanel->activeSelf());  // the curtain while the ad comes
    ASSERT_TRUE(Finish(bwtest::FinishAction::Reward));
    Step(3);
    Advance(1);  // the next ad loads
  }
  // Rebuilds the menu but leaves PrefStore alone, so progress can only come back from the stored
  // counters. The step after Destroy lets the removal take effect before the new rig is built.
  void Restart() {
    Object::Destroy(rig.root);
    Step();
    rig = MenuRig{};
    Make();
  }
};
}  // namespace

// Each offer owns one digit of storeCount at its own index, so one ad for offer 1 gives "0100000".
// The second ad reaches the target of 2: it pays 3000 on top of the 100 and returns the digit to
// 0.
TEST_F(StoreManagerTest, FreshProgressAndTwoAdsForOfferOneGrantThreeThousand) {
  MakeAds();
  loading = MakeLoading();
  SetCoins(100);
  Make();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"0/1", "0/2", "0/2", "0/3", "0/3", "0/4", "0/4"}));
  Watch(1);
  EXPECT_EQ(Txt(entries[1], 0)->text, "1/2");
  EXPECT_EQ(PrefStore::GetString("storeCount"), "0100000");
  EXPECT_EQ(Coins(), 100);
  Watch(1);
  EXPECT_EQ(Coins(), 3100);
  EXPECT_EQ(Txt(entries[1], 0)->text, "0/2");
  EXPECT_EQ(PrefStore::GetString("storeCount"), "0000000");
  EXPECT_EQ(rig.popupTitle->text, "SPIN REWARD");
  EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\nYOU GOT 3000 COINS");
}

TEST_F(StoreManagerTest, ProgressSurvivesARestartAndAnUnpaidAdCountsNothing) {
  MakeAds();
  loading = MakeLoading();
  Make();
  Watch(3);
  // Spelled out instead of calling Watch, because Watch finishes its ad with the reward and this
  // one must be closed without it.
  store->WatchVideo(3);
  loading->RewardAgreeButton->Press();
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  Step(3);
  EXPECT_EQ(Txt(entries[3], 0)->text, "1/3");
  Restart();
  EXPECT_EQ(Txt(entries[3], 0)->text, "1/3");
  EXPECT_EQ(PrefStore::GetString("storeCount"), "0001000");
}

TEST_F(StoreManagerTest, UnlockOffersGrantOnClaimAndRefuseWhenNothingIsLeft) {
  Make();
  // Pass counts one finished ad without showing any, so three calls complete offer 4. The counter
  // restarts on completion, while the unlock itself waits for Claim.
  store->Pass(4);
  store->Pass(4);
  store->Pass(4);
  EXPECT_EQ(rig.popupTitle->text, "STORE REWARD");
  EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\nYOU UNLOCKED ALL BUSES");
  EXPECT_FALSE(rig.menu->CheckCars());  // only when claimed
  Claim();
  EXPECT_TRUE(rig.menu->CheckCars());
  EXPECT_EQ(Txt(entries[4], 0)->text, "0/3");

  store->WatchVideo(4);
  EXPECT_EQ(rig.popupTitle->text, "STORE ALERT");
  EXPECT_EQ(rig.popupBody->text, "ALL BUSSES ARE ALREADY UNLOCKED");
  EXPECT_EQ(rig.popupLabel->text, "OK");
  Claim();
  // Offer 5 covers buses and levels together, so it is refused only when both are unlocked. With
  // the buses alone unlocked, no alert may appear.
  store->WatchVideo(5);  // levels still locked: offer 5 is open
  EXPECT_FALSE(rig.popupPanel->activeSelf());

  for (int i = 0; i < 4; ++i) store->Pass(5);
  EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\n YOU UNLOCKED ALL LEVELS AND BUSSES");
  Claim();
  EXPECT_TRUE(rig.menu->CheckLevels());
  store->WatchVideo(3);
  EXPECT_EQ(rig.popupBody->text, "ALL LEVELS ARE ALREADY UNLOCKED");
  Claim();
  store->WatchVideo(5);
  EXPECT_EQ(rig.popupBody->text, "ALL BUSSES AND LEVELS ARE ALREADY UNLOCKED");
}

// Each digit is judged alone. It counts only if it is a digit below its offer's target, because a
// counter that reaches the target restarts at 0. Missing positions read as 0 and anything after
// the seventh character is ignored. "0x1a2b3c4d" is thus read as 0, x, 1, a, 2, b, 3, giving 0 0 1
// 0 2 0 3.
TEST_F(StoreManagerTest, DamagedCountersReadAsZeroForTheirOfferOnly) {
  struct Case {
    const char* stored;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"0120301", {"0/1", "1/2", "0/2", "0/3", "0/3", "0/4", "1/4"}},  // 2 of 2 and 3 of 3 cannot be
      {"01", {"0/1", "1/2", "0/2", "0/3", "0/3", "0/4", "0/4"}},       // too short
      {"0x1a2b3c4d", {"0/1", "0/2", "1/2", "0/3", "2/3", "0/4", "3/4"}},  // letters, too long
      {"", {"0/1", "0/2", "0/2", "0/3", "0/3", "0/4", "0/4"}},
      {"\xff\xfe" "12", {"0/1", "0/2", "1/2", "2/3", "0/3", "0/4", "0/4"}},
  };
  for (const Case& c : cases) {
    // Every case needs a fresh engine, store and rig, or the previous case's objects and saved
    // counters would leak into it.
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    rig = MenuRig{};
    SetCoins(777);
    // An unrelated saved value, checked at the end to show that repairing the counters leaves
    // other keys alone.
    SharedPref::Set("Car1", 1);
    PrefStore::SetString("storeCount", c.stored);
    Make();
    EXPECT_EQ(Texts(), c.shown) << c.stored;
    // The third case stands at 3 of 4, so there this call also completes the offer; the stored
    // string must still be seven digits.
    store->Pass(6);  // one more for the last offer: stored back as seven clean digits
    std::string back = PrefStore::GetString("storeCount");
    EXPECT_EQ(back.size(), 7u);
    EXPECT_EQ(back.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(SharedPref::Get("Car1", 0), 1);  // nothing else touched
  }
}
