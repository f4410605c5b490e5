// The spin wheel: the weighted draw, a whole spin landing on the drawn segment behind
// the curtain, the prizes, the free spin without an ad, and the pin's peg contacts.
#include <map>

#include "game/menu/SpinPin.h"
#include "game/menu/SpinWheel.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
// Builds a spin wheel with its pin, pegs and buttons in code, then steps frames to check the draw,
// the spin and what the prizes do. ActualSpin fills a pool by weight, one entry a frame, draws a
// target angle from it, and turns the wheel to that angle once the loading curtain has gone.
// CoinsFor and TypeFor then turn the angle into a prize, shown in the menu's pop-up. Make must run
// before spin, pin or wheel is used, and with the menu when a test needs prizes.
struct SpinWheelTest : MenuTest {
  SpinWheel* spin = nullptr;
  SpinPin* pin = nullptr;
  GameObject* wheel = nullptr;
  GameObject* circle = nullptr;
  std::vector<Button*> buttons;

  // The wheel alone, or inside the menu (prizes need the pop-up and the controller).
  void Make(bool withMenu) {
    if (withMenu) rig.Build();
    GameObject* root = Child("Spin", withMenu ? rig.panel("spinPanel") : nullptr, false);
    spin = root->AddComponent<SpinWheel>();
    wheel = Child("wheel", root);
    spin->wheel = wheel;
    circle = Child("bigCircle", root, false);
    spin->bigCircle = circle;
    GameObject* p = Child("pin", root);
    p->transform()->SetLocalPosition({0, 2, 0});
    pin = p->AddComponent<SpinPin>();
    spin->pin = pin;
    // Eight pegs, 45 degrees apart and offset by half a step: 22.5, 67.5 and so on up to 337.5.
    for (int i = 0; i < 8; ++i) spin->pegAngles.push_back(i * 45.0f + 22.5f);
    for (const char* n : {"spinBtn", "backBtn"}) {
      buttons.push_back(Child(n, root)->AddComponent<Button>());
      spin->toDisable.push_back(buttons.back());
    }
    if (withMenu) {
      rig.canvas->SetActive(true);
      rig.panel("spinPanel")->SetActive(true);
    }
    // Activated last, so the components start with the wheel, pin, pegs and buttons already wired.
    root->SetActive(true);
    Step();
  }
};
}  // namespace

TEST_F(SpinWheelTest, DrawPoolHoldsEachTargetOncePerWeightUnitOneAFrame) {
  Make(false);
  spin->ActualSpin();
  Step(20);
  EXPECT_LT(spin->drawPool().size(), 42u);  // one entry each end of frame
  // 50 frames in all, more than the 42 the pool needs, so this also shows that filling stops at
  // the full count.
  Step(30);
  std::map<float, int> counts;
  for (float t : spin->drawPool()) ++counts[t];
  EXPECT_EQ(spin->drawPool().size(), 42u);
  // 20 + 2 + 4 + 8 + 8 = 42. The targets -156, -110 and -65 have no entry, so they can't be drawn.
  EXPECT_EQ(counts, (std::map<float, int>{{20, 20}, {65, 2}, {110, 4}, {157, 8}, {-23, 8}}));
}

TEST_F(SpinWheelTest, PrizesByTargetAngle) {
  struct Case {
    float target;
    int coins;
    const char* type;
  };
  for (Case c : {Case{20, 300, ""}, Case{65, 2500, ""}, Case{110, 1500, ""}, Case{-23, 1000, ""},
                 Case{157, 0, "tryagain"}, Case{-156, 0, "buses"}, Case{-110, 0, "levels"}, Case{-65, 0, ""},
                 Case{0, 0, ""}, Case{20.5f, 0, ""}}) {
    // Targets match exactly: 20.5 pays nothing although 20 pays 300. An angle has coins or a type,
    // or neither, as with -65 and 0.
    EXPECT_EQ(SpinWheel::CoinsFor(c.target), c.coins) << c.target;
    EXPECT_EQ(SpinWheel::TypeFor(c.target), c.type) << c.target;
  }
  // The short way round from the first angle to the second: 350 to 10 is +20, not -340. An exact
  // half turn comes out as +180.
  EXPECT_FLOAT_EQ(SpinWheel::SignedDifference(350, 10), 20);
  EXPECT_FLOAT_EQ(SpinWheel::SignedDifference(10, 350), -20);
  EXPECT_FLOAT_EQ(SpinWheel::SignedDifference(0, 180), 180);
  EXPECT_FLOAT_EQ(SpinWheel::SignedDifference(-156 + 180, 24), 0);
}

TEST_F(SpinWheelTest, ManySeededDrawsFollowTheWeightsAndNeverTheUnlocks) {
  Make(false);
  Random::InitState(77);
  std::map<float, int> counts;
  const int spins = 1500;
  for (int i = 0; i < spins; ++i) {
    spin->ActualSpin();
    // Two frames more than the 42 that fill the pool, enough for the draw to be made.
    Step(44);
    ++counts[spin->drawnReward()];
    // Ends the spin before the wheel turns; otherwise its coroutine would run on into the next
    // round.
    spin->StopAllCoroutines();
    spin->spinSpeed = 0;
  }
  auto share = [&](float t) { return counts[t] / static_cast<double>(spins); };
  // The tolerances are about three standard deviations or more for 1500 draws: for 20 in 42 one
  // deviation is about 0.013. Another seed or fewer spins could need wider ones.
  EXPECT_NEAR(share(20), 20.0 / 42, 0.04);
  EXPECT_NEAR(share(-23), 8.0 / 42, 0.03);
  EXPECT_NEAR(share(157), 8.0 / 42, 0.03);
  EXPECT_NEAR(share(110), 4.0 / 42, 0.025);
  EXPECT_NEAR(share(65), 2.0 / 42, 0.02);
  // Uses count() because share() reads through operator[], which would insert the missing key.
  EXPECT_EQ(counts.count(-156), 0u);
  EXPECT_EQ(counts.count(-110), 0u);
  EXPECT_EQ(counts.count(-65), 0u);
}

TEST_F(SpinWheelTest, WholeSpinRunsBehindTheCurtainLandsOnThePrizeAndPays) {
  Loading* loading = MakeLoading();
  SetCoins(0);
  Make(true);
  spin->ActualSpin();
  EXPECT_TRUE(loading->longPanel->activeSelf());
  Seconds(4);
  EXPECT_FLOAT_EQ(spin->spinSpeed, 0);  // nothing moves behind the curtain
  ASSERT_TRUE(StepUntil([&] { return spin->spinSpeed > 0; }, 3));
  EXPECT_FALSE(loading->longPanel->activeSelf());
  for (Button* b : buttons) EXPECT_FALSE(b->interactable);

  // Both states come and go during the spin, so they are gathered on every step rather than read
  // at the end.
  bool fast = false, ticked = false;
  ASSERT_TRUE(StepUntil([&] {
    fast = fast || circle->activeSelf();
    ticked = ticked || pin->colliding;
    return spin->spinSpeed == 0;
  }, 20));
  EXPECT_TRUE(fast);
  EXPECT_TRUE(ticked);
  EXPECT_FALSE(circle->activeSelf());
  const float prize = spin->drawnReward();
  ASSERT_TRUE(StepUntil([&] { return rig.popupPanel->activeSelf(); }, 15));
  // Compared as a signed difference because one direction can have two numbers: a wheel at 337
  // degrees is exactly on the target -23.
  EXPECT_LE(std::fabs(SpinWheel::SignedDifference(spin->WheelAngle(), prize)), 1.0f);
  for (Button* b : buttons) EXPECT_TRUE(b->interactable);
  EXPECT_EQ(rig.popupTitle->text, "SPIN REWARD");
  if (int coins = SpinWheel::CoinsFor(prize)) {
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\nYOU GOT " + std::to_string(coins) + " COINS");
  } else {
    EXPECT_EQ(prize, 157);  // the only other segment with weight
    EXPECT_EQ(rig.popupLabel->text, "SPIN AGAIN");
  }
}

TEST_F(SpinWheelTest, SpinNeedsAPaidAdButTheFreeSpinStartsAtOnce) {
  MakeAds();
  Loading* loading = MakeLoading();
  Make(true);
  spin->Spin();
  // The ad is closed without paying out, so neither the curtain nor the draw may start.
  ASSERT_TRUE(Finish(bwtest::FinishAction::Close));
  Step(3);
  EXPECT_FALSE(loading->longPanel->activeSelf());
  EXPECT_TRUE(spin->drawPool().empty());

  // Counted before the free spin and again after it: an equal count proves no further rewarded ad
  // was shown.
  const int shown = Shows(bwtest::Network::Max, bwtest::AdIds::kMaxRewarded, bwtest::Format::Rewarded);
  spin->ClaimSpinElse("tryagain");
  EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\n YOU HAVE GOT ONE FREE SPIN, LET'S TRY AGAIN");
  Claim();
  EXPECT_TRUE(loading->longPanel->activeSelf());  // the curtain again, then the wheel
  Step(50);
  EXPECT_EQ(spin->drawPool().size(), 42u);
  EXPECT_EQ(Shows(bwtest::Network::Max, bwtest::AdIds::kMaxRewarded, bwtest::Format::Rewarded), shown);
}

TEST_F(SpinWheelTest, UnlockPrizesTakeEffectOnlyWhenClaimed) {
  Make(true);
  spin->ClaimSpinElse("buses");
  EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\nYOU UNLOCKED ALL BUSES");
  // The pop-up alone unlocks nothing; the prize takes effect in Claim.
  EXPECT_FALSE(rig.menu->CheckCars());
  Claim();
  EXPECT_TRUE(rig.menu->CheckCars());
  spin->ClaimSpinElse("levels");
  EXPECT_FALSE(rig.menu->CheckLevels());
  Claim();
  EXPECT_TRUE(rig.menu->CheckLevels());
  // An unknown type opens no pop-up.
  spin->ClaimSpinElse("nothing");
  EXPECT_FALSE(rig.popupPanel->activeSelf());
}

TEST_F(SpinWheelTest, PegPassingThePinTouchesItAndThePinSpringsBack) {
  Make(false);
  spin->pegAngles = {90};
  spin->pegHalfWidth = 4.5f;
  // A peg is at the pin when its angle plus the wheel's rotation makes a full turn: 90 + 260 =
  // 350. With a half width of 4.5 it touches from 355.5 to 364.5.
  wheel->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 260));  // the peg 10 degrees short
  Step();
  EXPECT_FALSE(pin->colliding);
  // Speed is in degrees a frame, so the sum runs 353, 356, 359, 362, 365: outside, touching three
  // times, then outside again.
  spin->spinSpeed = 3;
  Step();  // 7 degrees short
  EXPECT_FALSE(pin->colliding);
  Step();  // 4 short: touching, bent aside
  EXPECT_TRUE(pin->colliding);
  const Quaternion bent = pin->transform()->localRotation();
  EXPECT_NEAR(Quaternion::Angle(bent, Quaternion::identity()), pin->contactTilt, 0.5);
  Step(2);  // 1 past: still touching
  EXPECT_TRUE(pin->colliding);
  Step();  // 5 past: free again
  EXPECT_FALSE(pin->colliding);
  spin->spinSpeed = 0;
  Seconds(3);
  EXPECT_LT(Quaternion::Angle(pin->transform()->localRotation(), Quaternion::identity()), 1);
  EXPECT_EQ(pin->transform()->position(), pin->pinPos);

  // Jumping over the contact span within one frame still counts as a touch.
  wheel->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 265));
  Step();
  // Straightened by hand, so any tilt found below comes from the next frame alone.
  pin->transform()->SetLocalRotation(Quaternion::identity());
  // The sum goes from 355 to 364.8, both outside the contact span. A test of the end position
  // alone would miss the peg, so the tilt is checked as well as the flag.
  spin->spinSpeed = 9.8f;  // from 5 short to 4.8 past in one frame
  Step();
  EXPECT_FALSE(pin->colliding);
  EXPECT_GT(Quaternion::Angle(pin->transform()->localRotation(), Quaternion::identity()), 5);
}
