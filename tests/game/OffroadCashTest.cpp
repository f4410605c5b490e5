// Cash pick-ups and the double-cash offer, and the offroad gameplay controller beside
// the level script: one bus, one hold flag, the recurring interstitial's countdown.
#include "tests/game/OffroadTestSupport.h"

namespace offroadtest {
namespace {

struct OffroadCashTest : OffroadTest {
  void Start(const char* offerFlag = "True", bool gameplayFirst = false) {
    RemoteFlags({{"DoubleCashRewardedVideoOffroad", offerFlag}, {"OffroadInteritialCounter", "60"},
                 {"OffroadInterstitial", "True"}});
    SharedPref::Set(SharedPref::coin, 0);
    OffroadTest::Options opt;
    opt.gameplayController = true;
    opt.gameplayFirst = gameplayFirst;
    MakeOffroad({{{0, 0, 60}, OffroadStopType::PickUp, 1}, {{0, 0, 160}, OffroadStopType::DropOff, 0}}, opt);
    Step(2);
  }
  // A pick-up on the route ahead of the bus, tagged for the bus's trigger handler.
  ItemCollect* MakeItem(ItemCollect::ItemType type, Vector3 at, float back = 5) {
    SceneManager::BeginBuild();
    GameObject* go = Child("Item", nullptr, at);
    go->tag = "CashCollect";
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    box->center = {0, 2, 0};
    Child("model", go);
    auto* item = go->AddComponent<ItemCollect>();
    item->_itemType = type;
    item->_reactivateTime = back;
    SceneManager::EndBuild();
    Engine::Get().ActivateHierarchy(go);
    return item;
  }
  void DriveThrough(ItemCollect* item) {
    CarController* bus = OffroadBus();
    bus->ResetVehicle(item->transform()->position() + Vector3{0, 0.1f, 0}, Quaternion::identity());
    Step(2);
    bus->ResetVehicle({0, 0.1f, 0}, Quaternion::identity());
  }
  int Coins() const { return SharedPref::Get(SharedPref::coin, 0); }
};

TEST_F(OffroadCashTest, NoTapPaysFiftyWhenTheBarEmptiesAboutASecondLater) {
  Start();
  ItemCollect* item = MakeItem(ItemCollect::ItemType::Cash, {20, 0, 20});
  DriveThrough(item);
  EXPECT_TRUE(cash->rewardUI->activeSelf());
  EXPECT_EQ(cash->multiplierImage->sprite, "x5");
  EXPECT_FALSE(item->_myCol->enabled());
  EXPECT_FALSE(item->transform()->GetChild(0)->gameObject()->activeSelf());
  Seconds(0.5);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(cash->multiplierImage->sprite, "x3");
  Seconds(0.6);
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(ogp->cashText->text, "50");
  EXPECT_FALSE(cash->rewardUI->activeSelf());
  // The item comes back after its delay.
  Seconds(4);
  EXPECT_TRUE(item->_myCol->enabled());
  EXPECT_TRUE(item->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(OffroadCashTest, ATapInTheFirstFifthLocksFiveAndASecondTapIsIgnored) {
  Start();
  int paid = 0;
  cash->OnRewardClaimed.Subscribe([&](int n) { paid += n; });
  DriveThrough(MakeItem(ItemCollect::ItemType::Cash, {20, 0, 20}));
  Seconds(0.1);
  cash->OnRewardButtonClick();
  EXPECT_TRUE(cash->isWaitingForAd);
  EXPECT_EQ(cash->pendingMultiplier, 5);
  EXPECT_FALSE(cash->rewardUI->activeSelf());
  float bar = cash->fillAmount;
  Seconds(2);  // no video came: nothing is paid, the drain stays stopped
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(cash->fillAmount, bar);
  cash->fillAmount = 0.1f;
  cash->OnRewardButtonClick();  // ignored while the video is awaited
  EXPECT_EQ(cash->pendingMultiplier, 5);
  cash->CancelReward();  // ignored too: a video is awaited
  EXPECT_TRUE(cash->isWaitingForAd);
  cash->GiveReward(cash->pendingMultiplier);
  EXPECT_EQ(paid, 250);
}

TEST_F(OffroadCashTest, TwoPickUpsInOneDrainPayOnceAndCancelPaysNothing) {
  Start();
  DriveThrough(MakeItem(ItemCollect::ItemType::Cash, {20, 0, 20}));
  Seconds(0.4);
  DriveThrough(MakeItem(ItemCollect::ItemType::Cash, {-20, 0, 20}));
  Seconds(3);
  EXPECT_EQ(Coins(), 50);

  DriveThrough(MakeItem(ItemCollect::ItemType::Cash, {20, 0, -20}));
  Seconds(0.3);
  cash->CancelReward();
  Seconds(2);
  EXPECT_EQ(Coins(), 50);
  EXPECT_FALSE(cash->rewardUI->activeSelf());
}

TEST_F(OffroadCashTest, CoinsAndGemsHideAndPayNothingAndTheFlagOffHidesTheOffer) {
  Start("False");
  ItemCollect* gem = MakeItem(ItemCollect::ItemType::Gems, {20, 0, 20});
  DriveThrough(gem);
  EXPECT_FALSE(gem->_myCol->enabled());
  Seconds(2);
  EXPECT_EQ(Coins(), 0);
  DriveThrough(MakeItem(ItemCollect::ItemType::Cash, {-20, 0, 20}));
  EXPECT_FALSE(cash->rewardUI->activeSelf());
  Seconds(1.5);
  EXPECT_EQ(Coins(), 50);
}

TEST_F(OffroadCashTest, MultiplierBandsOfTheBar) {
  Start();
  const std::pair<float, int> bands[] = {{1.0f, 5}, {0.8f, 5}, {0.79f, 4}, {0.6f, 4}, {0.5f, 3},
                                         {0.39f, 2}, {0.2f, 2}, {0.19f, 1}, {0.0f, 1}};
  for (auto [fill, m] : bands) {
    cash->fillAmount = fill;
    EXPECT_EQ(cash->GetCurrentMultiplier(), m) << fill;
  }
}

TEST_F(OffroadCashTest, OneBusWhicheverControllerWakesFirstAndOneHoldFlag) {
  for (bool gameplayFirst : {false, true}) {
    SCOPED_TRACE(gameplayFirst ? "gameplay controller first" : "game manager first");
    ResetAll();
    busTemplates.clear();
    passengerTemplates.clear();
    Start("True", gameplayFirst);
    EXPECT_EQ(FindObjectsOfType<CarController>().size(), 1u);
    EXPECT_EQ(ogp->myBus.get(), ogm->myBus.get());
    EXPECT_EQ(myRCCCanvasEdit::PlayerBus(), ogm->myBus.get());
    // The controller's first frame engaged forward: the bus drives.
    EXPECT_EQ(OffroadBus()->direction(), 1);
    EXPECT_FALSE(OffroadBus()->neutral());
    EnterOffroadStop(0);
    Step(2);
    EXPECT_TRUE(olm->stopBus);
    EXPECT_TRUE(ogp->stopBus);
    // Low fuel warns once, by the fuel watch (the controller's own watch stands aside).
    OffroadBus()->fuelTank = 10;
    Step(2);
    EXPECT_TRUE(fuel->fuelWarnShown);
    EXPECT_FALSE(ogp->fuelWarn);
    // An empty tank is offered once, by the fuel watch's panel (not the career choice).
    OffroadBus()->fuelTank = 0;
    Step(3);
    EXPECT_TRUE(refillPanel->activeSelf());
    EXPECT_FALSE(hud->refillBtn->activeSelf());
  }
}

TEST_F(OffroadCashTest, TheCountdownShowsThreeSecondsBeforeEachPeriodAndPauseFreezesIt) {
  Start();
  EXPECT_EQ(ogp->OffroadAdsCounter, 60);
  Text* t = ogp->adWarningText.get();
  Seconds(56.5);
  EXPECT_FALSE(ogp->adWarningPanel->activeSelf());
  Seconds(1.0);
  EXPECT_TRUE(ogp->adWarningPanel->activeSelf());
  EXPECT_EQ(t->text, "Ad will show in 3 seconds...");
  Seconds(1.0);
  EXPECT_EQ(t->text, "Ad will show in 2 seconds...");
  Time::SetTimeScale(0);
  Seconds(5);
  EXPECT_EQ(t->text, "Ad will show in 2 seconds...");
  Time::SetTimeScale(1);
  Seconds(2.0);  // 60.5 s of game time: the countdown is over
  EXPECT_FALSE(ogp->adWarningPanel->activeSelf());
  Seconds(56.0);  // the next one begins at 117 s
  EXPECT_FALSE(ogp->adWarningPanel->activeSelf());
  Seconds(1.0);
  EXPECT_TRUE(ogp->adWarningPanel->activeSelf());
}

TEST_F(OffroadCashTest, TheCounterIsAWholeNumberOrNoCountdownRuns) {
  const std::pair<const char*, bool> cases[] = {{"60", true}, {"2", true}, {"+7", true}, {"-1", true},
                                                {"default", false}, {"60s", false}, {"1.5", false},
                                                {"", false}, {"99999999999999999999", false}};
  for (auto [text, ok] : cases) {
    int n = 0;
    EXPECT_EQ(OffroadGameplayManager::ParseCounter(text, n), ok) << text;
  }
  RemoteFlags({{"OffroadInteritialCounter", "soon"}});
  OffroadTest::Options opt;
  opt.gameplayController = true;
  MakeOffroad({{{0, 0, 60}, OffroadStopType::PickUp, 1}}, opt);
  Step(2);
  EXPECT_FALSE(ogp->OffroadInteritialCoroutine);
  Seconds(5);
  EXPECT_FALSE(ogp->adWarningPanel->activeSelf());
}

TEST_F(OffroadCashTest, ACounterOfTwoRunsACycleEveryThreeSeconds) {
  RemoteFlags({{"OffroadInteritialCounter", "2"}});
  OffroadTest::Options opt;
  opt.gameplayController = true;
  MakeOffroad({{{0, 0, 60}, OffroadStopType::PickUp, 1}}, opt);
  int shown = 0;
  bool was = false;
  for (int i = 0; i < int(8.9 / careertest::kDt); ++i) {  // cycles begin at 0, 3 and 6 s
    Step();
    bool now = ogp->adWarningText->text == "Ad will show in 3 seconds..." && ogp->adWarningPanel->activeSelf();
    if (now && !was) ++shown;
    was = now;
  }
  EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace offroadtest
