// The garage showroom: buses driving in and off, browsing limits, buying with coins or
// an ad, the post-purchase camera turn, the spec bars, and the character choice.
#include <climits>
#include <string>

#include "tests/game/MenuTestSupport.h"

using namespace menutest;
using bwtest::AdIds;

namespace {
// Drives the menu controller through its own calls (show a bus, scroll, buy, select) and reads the
// outcome from scene objects, prefs and event counts after stepping time. A test first builds the
// menu and brings in bus 0. Scrolling is ignored while a bus drives in, so a test must wait for
// the arrival before its next browsing call. Ownership is stored per bus in prefs such as "Car1",
// apart from the chosen bus in "Car". Panels and camera follow over later frames, while a coin
// purchase shows in the prefs as soon as the call returns.
struct MenuGarageTest : MenuTest {
  // The menu revealed on the main panel, the first bus arrived.
  void Open() {
    BuildMenu();
    rig.menu->ShowCar(rig.panel("mainMenu"));
    ASSERT_TRUE(StepUntil([this] { return rig.menu->allowNext && !rig.menu->nextCar; }, 5));
  }
  // Arrival needs both conditions: browsing allowed again and no bus still on its way. A timeout
  // here ends only this helper, not the calling test, so the expectations after it still run and
  // may fail too.
  void WaitArrived() { ASSERT_TRUE(StepUntil([this] { return rig.menu->allowNext && !rig.menu->nextCar; }, 8)); }
  bool Shown(Component* c) { return c->gameObject()->activeSelf(); }
};
}  // namespace

TEST_F(MenuGarageTest, FirstBusDrivesInStopsAtTheSpawnAndOpensItsDoor) {
  BuildMenu();
  rig.menu->ShowCar(rig.panel("mainMenu"));
  EXPECT_EQ(rig.menu->carIndex, 0);
  EXPECT_FALSE(rig.menu->allowNext);
  // Long enough for the drive to begin but far from its end: the bus has covered less than 2 of
  // its 10 metres when its position is read.
  Seconds(0.6);
  GameObject* bus = rig.busObjects[0];
  EXPECT_TRUE(bus->activeSelf());
  EXPECT_LT(bus->transform()->position().z, -8);  // starts 10 m behind the spawn
  EXPECT_EQ(Txt(rig.scroll[0], 1)->text, "800");
  EXPECT_EQ(Txt(rig.scroll[0], 2)->text, "UNLOCKED");
  EXPECT_EQ(Txt(rig.scroll[1], 2)->text, "$ 2000");
  EXPECT_TRUE(PicShown(rig.scroll[0], 4));
  EXPECT_FALSE(PicShown(rig.scroll[1], 4));
  EXPECT_FLOAT_EQ(rig.bars[3]->fillAmount, 0.2f);
  EXPECT_EQ(rig.barTexts[0]->text, "15%");
  EXPECT_EQ(rig.barTexts[3]->text, "20%");

  WaitArrived();
  EXPECT_NEAR(bus->transform()->position().z, 0, 0.1);
  EXPECT_TRUE(bus->GetComponent<myRCCEdit>()->doorAnim->GetBool("open"));
  // Bus 0 is owned without any key: select shown, buy and lock hidden.
  EXPECT_FALSE(SharedPref::Check("Car0"));
  EXPECT_TRUE(Shown(rig.next));
  EXPECT_FALSE(Shown(rig.buy));
  EXPECT_FALSE(rig.locked->activeSelf());
}

TEST_F(MenuGarageTest, ScrollingWrapsAndSwitchClampsToTheLastBus) {
  Open();
  // One step left of bus 0 gives -1, which wraps to the last of the three buses, index 2.
  rig.menu->CarScroll(-1);
  EXPECT_EQ(rig.menu->carIndex, 2);
  rig.menu->CarScroll(1);  // ignored while a bus drives in
  EXPECT_EQ(rig.menu->carIndex, 2);
  WaitArrived();
  // The new bus arriving does not mean the old one is already hidden, so the leaving bus gets
  // another half second.
  Seconds(0.5);
  EXPECT_FALSE(rig.busObjects[0]->activeSelf());  // the leaving bus is put away
  EXPECT_TRUE(rig.busObjects[2]->activeSelf());
  EXPECT_TRUE(rig.panel("garagePanel")->activeSelf());

  rig.menu->CarScroll(1);  // right from the last bus: bus 0
  EXPECT_EQ(rig.menu->carIndex, 0);
  WaitArrived();
  // A switch clamps where a scroll wraps: 99 becomes 2. Taking 99 modulo 3 would give 0 and leave
  // bus 0 in place.
  rig.menu->CarSwitch(99);
  EXPECT_EQ(rig.menu->carIndex, 2);
  WaitArrived();
  rig.menu->CarSwitch(99);  // already the last: nothing moves
  EXPECT_TRUE(rig.menu->allowNext);
  // Time for a drive or a late put-away to show itself, had the repeated switch started one.
  Seconds(3);
  EXPECT_TRUE(rig.busObjects[2]->activeSelf());
  EXPECT_EQ(rig.menu->carIndex, 2);
}

TEST_F(MenuGarageTest, NotEnoughCoinsShowsTheNoticeForTwoSecondsAndChangesNothing) {
  Analytics();
  SetCoins(100);
  Open();
  rig.menu->CarScroll(1);
  WaitArrived();
  ASSERT_TRUE(Shown(rig.buy));
  EXPECT_EQ(Txt(rig.buy->gameObject(), 0)->text, "2000");
  rig.menu->BuyCar();
  EXPECT_TRUE(rig.noCoin->activeSelf());
  EXPECT_TRUE(rig.buy->GetComponent<Animator>()->GetBool("shake"));
  // The two waits bracket the notice's two seconds: still up at 1.9 s, gone at 2.1 s.
  Seconds(1.9);
  EXPECT_TRUE(rig.noCoin->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(rig.noCoin->activeSelf());
  EXPECT_EQ(Coins(), 100);
  EXPECT_FALSE(SharedPref::Check("Car1"));
  // The event counts the attempt, not the sale: it is logged although no coins were taken.
  EXPECT_EQ(EventCount(MenuManager::kBuyBusEvent), 1);
  EXPECT_TRUE(rig.panel("garagePanel")->activeSelf());
}

TEST_F(MenuGarageTest, PurchaseTurnsTheCameraFromYawPlusNinetyToAFullTurnThenReopensTheGarage) {
  SetCoins(5000);
  Open();
  rig.menu->CarScroll(1);
  WaitArrived();
  Step();
  ASSERT_TRUE(rig.panel("garagePanel")->activeSelf());
  // The yaw must be read before buying, because BuyCar adds its 90 degrees within the call, before
  // a frame has run.
  const float yaw = rig.cam->orbitX;
  rig.menu->BuyCar();
  EXPECT_EQ(SharedPref::Get("Car1", 0), 1);
  EXPECT_EQ(Coins(), 3000);
  EXPECT_TRUE(rig.purchase->activeSelf());
  EXPECT_FLOAT_EQ(rig.cam->orbitX, yaw + 90);
  Step();
  EXPECT_FALSE(rig.panel("garagePanel")->activeSelf());
  EXPECT_TRUE(rig.blocker->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(rig.cam->orbitX, yaw + 91);  // one degree a frame
  // Frames left until 360 at one degree a frame. From a yaw of 0 the camera stands at 91 here, so
  // 269 remain: 268 bring it to 359, still turning, and the last one ends the turn and reopens the
  // garage.
  const int frames = static_cast<int>(360 - (yaw + 91));
  Step(frames - 1);
  EXPECT_FALSE(rig.panel("garagePanel")->activeSelf());
  EXPECT_TRUE(rig.cam->turning());
  Step();
  EXPECT_FALSE(rig.cam->turning());
  EXPECT_FLOAT_EQ(rig.cam->orbitX, 0);  // back on the main-menu preset
  EXPECT_TRUE(rig.panel("garagePanel")->activeSelf());
  EXPECT_TRUE(Shown(rig.next));
  EXPECT_FALSE(Shown(rig.buy));
  EXPECT_EQ(Txt(rig.scroll[1], 2)->text, "UNLOCKED");
}

TEST_F(MenuGarageTest, AdUnlockOnlyWhenTheAdPaysAndAllBusesOwnedWithoutAKeyForBusZero) {
  MakeAds();
  Analytics();
  RemoteFlags({{"BusUnlockRewardedVideo", "True"}});
  Open();
  rig.menu->CarScroll(1);
  WaitArrived();
  EXPECT_TRUE(Shown(rig.adBuy));
  rig.menu->BuyCarWithAD();
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  // Gives the ad's result a few frames to reach the menu, so the missing key means a refused
  // unlock and not one still pending.
  Step(3);
  EXPECT_FALSE(SharedPref::Check("Car1"));
  Advance(1);
  rig.menu->BuyCarWithAD();
  ASSERT_TRUE(Finish(bwtest::FinishAction::Reward));
  Step(3);
  EXPECT_EQ(SharedPref::Get("Car1", 0), 1);
  EXPECT_TRUE(rig.cam->turning());
  // Two requests, one unlock, two events: the ad closed early is counted as well.
  EXPECT_EQ(EventCount(MenuManager::kUnlockBusAdEvent), 2);

  // Bus 2 is still missing. Once it is owned the check passes although "Car0" has no key, and the
  // check does not write that key either.
  EXPECT_FALSE(rig.menu->CheckCars());
  SharedPref::Set("Car2", 1);
  EXPECT_TRUE(rig.menu->CheckCars());
  EXPECT_FALSE(SharedPref::Check("Car0"));
}

TEST_F(MenuGarageTest, SelectingStoresOnlyAnOwnedBus) {
  MakeAds();
  RemoteFlags({{"GarageSelectBusInterstitial", "True"}});
  Open();
  rig.menu->CarScroll(1);
  WaitArrived();
  rig.menu->CarSelect();  // bus 1 is locked
  EXPECT_FALSE(SharedPref::Check("Car"));
  rig.menu->CarScroll(-1);
  WaitArrived();
  rig.menu->CarSelect();
  // The default of -1 tells a stored choice of bus 0 from no choice at all.
  EXPECT_EQ(SharedPref::Get("Car", -1), 0);
  Advance(4);
  EXPECT_TRUE(rig.panel("customizationPanel")->activeSelf());
  // One interstitial for two select calls: the refused choice of the locked bus showed none.
  EXPECT_EQ(Shows(bwtest::Network::Max, AdIds::kMaxInter, bwtest::Format::Interstitial), 1);
}

TEST_F(MenuGarageTest, DragOpensTheFreeViewInTheGarageAndTurnsTheCameraThere) {
  Open();
  rig.menu->EnableMenu(rig.panel("garagePanel"));
  Step();
  GameObject* surface = Child("DragSurface", rig.canvas);
  auto* drag = surface->AddComponent<CameraDrag>();
  PointerEventData e;
  e.delta = {100, 40};
  drag->OnDrag(e);
  // The first drag only asks for the free view. The panel and its camera preset come with the next
  // frame, so the angles to compare against are read after it.
  Step();
  ASSERT_TRUE(rig.panel("view360")->activeSelf());
  EXPECT_FLOAT_EQ(rig.cam->TPSDistance, 12);  // the 360 preset
  const float x = rig.cam->orbitX, y = rig.cam->orbitY;
  drag->OnDrag(e);
  // The drag turns the camera within the call, by 50/1000 of a degree per unit: 100 across adds 5
  // to orbitX, and 40 in y takes 2 from orbitY.
  EXPECT_FLOAT_EQ(rig.cam->orbitX, x + 100 * 50 / 1000.0f);
  EXPECT_FLOAT_EQ(rig.cam->orbitY, y - 40 * 50 / 1000.0f);
}

TEST_F(MenuGarageTest, CharacterBrowsingBuyingAndSelecting) {
  Analytics();
  SetCoins(500);
  BuildMenu();
  Step();
  EXPECT_TRUE(Shown(rig.charSelect));  // character 0 is owned
  EXPECT_FALSE(Shown(rig.charBuy));
  rig.menu->characterSelection(1);
  Step();
  EXPECT_FALSE(rig.characterObjects[0]->activeSelf());
  EXPECT_TRUE(rig.characterObjects[1]->activeSelf());
  EXPECT_EQ(MenuManager::selectedCharacterNumber, 1);
  EXPECT_TRUE(Shown(rig.charBuy));
  EXPECT_FALSE(Shown(rig.charSelect));
  EXPECT_EQ(rig.charPrice->text, "1000");
  // From character 1 a step of -2 gives -1, which selects the last one, index 2.
  rig.menu->characterSelection(-2);  // below 0: the last
  EXPECT_EQ(rig.menu->selectedCharacterNoInt, 2);
  rig.menu->characterSelection(1);  // past the last: the first
  EXPECT_EQ(rig.menu->selectedCharacterNoInt, 0);
  rig.menu->characterSelection(1);

  rig.menu->BuyCharacter();  // 500 against 1000
  EXPECT_TRUE(rig.noCoin->activeSelf());
  EXPECT_EQ(Coins(), 500);
  rig.menu->SelectCharacter();  // locked: stays
  Step();
  EXPECT_FALSE(rig.panel("weatherSelection")->activeSelf());

  SetCoins(1500);
  // The bar and the notice are put into a known state by hand, so the "500" and the purchase
  // notice below must come from the second attempt.
  rig.coinText->text = "1500";
  rig.noCoin->SetActive(false);
  rig.menu->BuyCharacter();
  EXPECT_EQ(Coins(), 500);
  Step(3);
  EXPECT_EQ(rig.coinText->text, "500") << "the coin bar shows the balance after the purchase";
  EXPECT_TRUE(rig.purchase->activeSelf()) << "a purchase notice, as for a bus";
  EXPECT_EQ(PrefStore::GetInt("Character1CharacterIsUnlock", 0), 1);
  // The refused attempt and the paid one both count, as with buses.
  EXPECT_EQ(EventCount(MenuManager::kCharacterBuyEvent), 2);
  rig.menu->BuyCharacter();  // owned now: nothing to pay
  EXPECT_EQ(Coins(), 500);
  rig.menu->SelectCharacter();
  Step();
  EXPECT_TRUE(rig.panel("weatherSelection")->activeSelf());
  EXPECT_FALSE(rig.charPanel->activeSelf());
  EXPECT_EQ(MenuManager::selectedCharacterNumber, 1);
}

// Steps of any size, as a binding or a request may send them, wrap like a step of one
// past either end; none overflows.
TEST_F(MenuGarageTest, BrowsingStepsAtTheLimitsOfIntWrapLikeOneStep) {
  BuildMenu();
  Step();
  // A step past either end lands on the opposite end, however far it goes. The sum 2 + INT_MAX
  // does not fit an int, while 1 + (INT_MAX - 1) just fits and must give 0; a plain modulo 3 would
  // give 1 there.
  const struct {
    int from, step, character, bus;
  } cases[] = {{2, INT_MAX, 0, 0}, {0, INT_MIN, 2, 2}, {1, INT_MAX - 1, 0, 0}, {1, -1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.step));
    rig.menu->selectedCharacterNoInt = c.from;
    rig.menu->characterSelection(c.step);
    EXPECT_EQ(rig.menu->selectedCharacterNoInt, c.character);
    // CarScroll does nothing while a bus drives in, so the bus sent by the previous case has to
    // arrive first.
    WaitArrived();
    rig.menu->carIndex = c.from;
    rig.menu->CarScroll(c.step);
    EXPECT_EQ(rig.menu->carIndex, c.bus);
  }
}

TEST_F(MenuTest, ShowroomPiecesStartTheirBusAndGreetEachTimeTheyAreShown) {
  Content::SetRoot(std::string(BUSWAY_SOURCE_DIR) + "/content");
  AudioClip::ClearLibrary();
  AudioSystem::Init(/*headless=*/true);
  // Created inactive so that the components can be set up before activation runs their start code.
  GameObject* bus = Child("ShowBus", nullptr, false);
  bus->AddComponent<Rigidbody>()->isKinematic = true;
  auto* car = bus->AddComponent<CarController>();
  // With the car's own start turned off, the engine running one frame later is the work of
  // EngineStartScript.
  car->runEngineAtAwake = false;
  bus->AddComponent<EngineStartScript>()->Bus = car;
  bus->SetActive(true);
  EXPECT_FALSE(car->engineRunning);
  Step();
  EXPECT_TRUE(car->engineRunning);

  GameObject* guy = Child("Character", nullptr, false);
  auto* anim = WithAnimator(guy);
  auto* voice = guy->AddComponent<AudioSource>();
  voice->clip = "ui_click";
  voice->playOnAwake = false;
  auto* greet = guy->AddComponent<MenuCharacterAnimatorHandling>();
  greet->characterAnimator = anim;
  greet->animationName = "Wave";
  greet->audioToPlay = voice;
  // A second visit proves that the greeting follows each activation and is not played just once.
  // Going back to "Idle" in between makes the next "Wave" a fresh one.
  for (int visit = 0; visit < 2; ++visit) {
    guy->SetActive(true);
    EXPECT_EQ(anim->currentState(), "Wave");
    EXPECT_FALSE(voice->isPlaying());
    // The voice comes about a second after the animation: silent on activation, playing by 1.02 s.
    Seconds(1.02);
    EXPECT_TRUE(voice->isPlaying()) << visit;
    guy->SetActive(false);
    anim->Play("Idle");
  }
}
