// The offroad fuel watch and refills, and the roadside pump animated by traffic cars.
#include "game/offroad/GasStationTrigger.h"
#include "tests/game/OffroadTestSupport.h"

namespace offroadtest {
namespace {

// Drives the fuel watch by writing fuelTank on the spawned bus and running frames, then reads the
// result from the gauge, the refill panel, the level script and the stored coins. Those tests
// begin with Start, which builds the scene and lets it settle. The pump test skips Start and
// builds its own small scene, where cars are moved by hand in and out of a trigger volume.
struct OffroadFuelTest : OffroadTest {
  void Start(int coins) {
    // The balance is stored before the scene is built, so it is in place when the components wake.
    SharedPref::Set(SharedPref::coin, coins);
    MakeOffroad({{{0, 0, 60}, OffroadStopType::PickUp, 1}, {{0, 0, 160}, OffroadStopType::DropOff, 0}}, {});
    Step(2);
  }
  int Coins() const { return SharedPref::Get(SharedPref::coin, 0); }
};

TEST_F(OffroadFuelTest, LowFuelWarnsOncePerTankAndTheGaugeFollows) {
  Start(0);
  CarController* bus = OffroadBus();
  bus->fuelTank = 40;
  Step();
  EXPECT_FLOAT_EQ(ogm->fuelBar->fillAmount, 0.4f);
  EXPECT_FALSE(fuel->fuelWarnShown);
  // The warning limit lies between the two levels tried: 40 leaves the flag clear and 12 sets it.
  bus->fuelTank = 12;
  Step();
  EXPECT_TRUE(fuel->fuelWarnShown);
  EXPECT_EQ(ogm->fuelIcon->color, Color(1, 0, 0, 1));
  ogm->fuelIcon->color = Color::white();  // a second warning would paint it red again
  bus->fuelTank = 5;
  Step(5);
  EXPECT_EQ(ogm->fuelIcon->color, Color::white());
  // Called directly, so no coins are needed. Clearing the flag is what lets the level of 10 below
  // warn again.
  fuel->CompleteRefill();
  EXPECT_FALSE(fuel->fuelWarnShown);
  bus->fuelTank = 10;
  Step();
  EXPECT_EQ(ogm->fuelIcon->color, Color(1, 0, 0, 1));
}

TEST_F(OffroadFuelTest, AnEmptyTankStopsTheBusAndFiveHundredCoinsExactlyRefillIt) {
  Start(500);
  CarController* bus = OffroadBus();
  bus->fuelTank = 0;
  Step();
  EXPECT_TRUE(refillPanel->activeSelf());
  EXPECT_TRUE(olm->stopBus);
  EXPECT_FALSE(bus->engineRunning);
  EXPECT_FALSE(ogm->rccCanvas->activeSelf());
  EXPECT_FALSE(ogm->mmRenderer->activeSelf());
  EXPECT_FALSE(hud->myDash->activeSelf());
  // Arrivals are ignored while the refill is offered.
  EnterOffroadStop(0);
  Step(2);
  EXPECT_TRUE(refillPanel->activeSelf());
  EXPECT_EQ(olm->currentStopIndex, 0);

  // The price is met with equality: 500 coins leave 0. The checks follow without a frame between,
  // so the refill must take full effect inside this call.
  fuel->DoRefillWithCash();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(ogm->cashText->text, "0");
  EXPECT_EQ(bus->fuelTank, bus->fuelTankCapacity);
  EXPECT_FALSE(refillPanel->activeSelf());
  EXPECT_FALSE(olm->stopBus);
  EXPECT_TRUE(OStop(0)->trigger->enabled());
  EXPECT_TRUE(bus->engineRunning);
  EXPECT_TRUE(ogm->rccCanvas->activeSelf());
  EXPECT_TRUE(ogm->mmRenderer->activeSelf());
  EXPECT_TRUE(hud->myDash->activeSelf());
}

TEST_F(OffroadFuelTest, TooFewCoinsAlertAndAVideoWithoutAnAdChangesNothing) {
  // One coin short of the price, the other side of the limit from the test above.
  Start(499);
  OffroadBus()->fuelTank = 0;
  Step();
  fuel->DoRefillWithCash();
  EXPECT_EQ(Coins(), 499);
  EXPECT_EQ(alert->alertText->text, OffroadFuelManager::kNotEnoughCash);
  EXPECT_EQ(alert->targetColor, Color(1, 0, 0, 1));
  fuel->DoRefillWithAd();  // no ad orchestrator: nothing is shown, nothing granted
  Step();
  EXPECT_TRUE(refillPanel->activeSelf());
  EXPECT_EQ(OffroadBus()->fuelTank, 0);
}

TEST_F(OffroadFuelTest, ThePumpRestartsOnlyForADifferentCar) {
  SceneManager::BeginBuild();
  GameObject* pump = Child("Pump", nullptr);
  auto* box = pump->AddComponent<BoxCollider>();
  box->isTrigger = true;
  // The volume reaches 3 m from the pump along x and z, so cars parked at x = 30 and x = -30 start
  // well outside it.
  box->size = {6, 4, 6};
  GameObject* nozzle = Child("nozzle", pump, {}, false);
  auto* anim = Child("pump", pump)->AddComponent<Animator>();
  auto* station = pump->AddComponent<GasStationTrigger>();
  auto car = [](const std::string& name, Vector3 at) {
    GameObject* c = Child(name, nullptr, at);
    c->tag = "TrafficCar";
    auto* rb = c->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not pull the car down in a scene without ground, and it stays
    // where the test puts it.
    rb->isKinematic = true;
    c->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    return c;
  };
  GameObject* a = car("CarA", {30, 0, 0});
  GameObject* b = car("CarB", {-30, 0, 0});
  SceneManager::EndBuild();
  WakeScene();
  Step();

  a->transform()->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_TRUE(nozzle->activeSelf());
  EXPECT_EQ(anim->GetInteger("fill"), 1);
  EXPECT_EQ(station->current.get(), a);
  // "fill" is a pulse: 1 at the start, back to 0 within about a second while the nozzle stays out.
  Seconds(1.1);
  EXPECT_EQ(anim->GetInteger("fill"), 0);
  // The same car leaving and coming back does not start it again.
  a->transform()->SetPosition({30, 0, 0});
  Step(2);
  a->transform()->SetPosition({0, 0, 0});
  Step(2);
  // Only two frames have passed since the return, so a restart would still show 1 here.
  EXPECT_EQ(anim->GetInteger("fill"), 0);
  // The fill ends 12 to 15 s after it began: "fill" -1, then 0, the nozzle 2 s later.
  bool ended = StepUntil([&] { return anim->GetInteger("fill") == -1; }, 16);
  ASSERT_TRUE(ended);
  Seconds(1.1);
  EXPECT_EQ(anim->GetInteger("fill"), 0);
  EXPECT_TRUE(nozzle->activeSelf());
  // Together with the 1.1 s above this makes 2.1 s since the end, just past the nozzle's 2 s.
  Seconds(1.0);
  EXPECT_FALSE(nozzle->activeSelf());
  // Another car does.
  a->transform()->SetPosition({30, 0, 0});
  b->transform()->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_TRUE(nozzle->activeSelf());
  EXPECT_EQ(anim->GetInteger("fill"), 1);
  EXPECT_EQ(station->current.get(), b);
}

}  // namespace
}  // namespace offroadtest
