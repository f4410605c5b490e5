// Red-light violations and the traffic cars' extension: which entries fine, entries by
// other vehicles, emoji reactions, and cars cleared away for a stop sequence.
#include "game/career/MyTrafficLight.h"
#include "game/career/myITSEdit.h"
#include "runtime/components/ContactRelay.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Content.h"
#include "tests/game/CareerTestSupport.h"

namespace careertest {
namespace {

constexpr int kGreen = 0, kRed = 1, kYellow = 2, kNoLight = 3;

// Only red can fine, and then the gear decides: driving forward needs a relative yaw beyond 130
// degrees either way, reversing one within 50. The limits themselves do not fine, which is why 131
// stands next to 130 and -49 next to 50.
TEST(CareerTrafficRule, WhichEntriesFine) {
  struct Case {
    int light, direction;
    float d;
    bool fines;
  };
  const Case cases[] = {
      {kRed, 1, 180, true},    // head-on, driving forward
      {kRed, 1, -135, true},
      {kRed, 1, 131, true},
      {kRed, 1, 130, false},
      {kRed, 1, 90, false},    // crossing at a right angle
      {kRed, 1, 0, false},     // along the light's facing: the other road's light
      {kRed, -1, 20, true},    // reversing through it along its facing
      {kRed, -1, -49, true},
      {kRed, -1, 50, false},
      {kRed, -1, 180, false},
      {kGreen, 1, 180, false},
      {kYellow, 1, 180, false},
      {kNoLight, 1, 180, false},
      {kGreen, -1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MyTrafficLight::IsViolation(c.light, c.direction, c.d), c.fines)
        << "light " << c.light << " direction " << c.direction << " d " << c.d;
}

TEST(CareerTrafficRule, RelativeYawIsWrappedIntoPlusMinus180) {
  struct Case {
    float a, b, d;
  };
  // The result is a - b brought into range by whole turns: 725 becomes 5 and 270 becomes -90. A
  // half turn comes out as +180 from either side, as 0 - 180 shows.
  const Case cases[] = {{10, 350, 20}, {350, 10, -20}, {180, 0, 180}, {0, 180, 180}, {270, 0, -90}, {725, 0, 5}};
  for (const Case& c : cases) EXPECT_NEAR(CareerServices::RelativeYaw(c.a, c.b), c.d, 1e-4f) << c.a << " - " << c.b;
}

// Adds a signal with its trigger volume at (30, 30), well to the side of the stops at x = 0, so
// entering the light never touches a stop.
struct CareerTrafficTest : CareerTest {
  MyTrafficLight* light = nullptr;
  TrafficSignal* signal = nullptr;

  void SetUp() override {
    CareerTest::SetUp();
    // Saved before the scene is built, so the gameplay code finds it on waking. It selects the
    // second of the two levels, which is why the stop sequence test uses StopOf(1, 0).
    SharedPref::Set(SharedPref::Level, 1);
    MakeScene([&] {
      MakeLevels({{StopSpec{{0, 0, 80}, 0, 0}, StopSpec{{0, 0, 200}}},
                  {StopSpec{{0, 0, 80}, 0, 0}, StopSpec{{0, 0, 200}}}});
      GameObject* lo = Child("Light", nullptr, {30, 0, 30});
      signal = lo->AddComponent<TrafficSignal>();
      light = lo->AddComponent<MyTrafficLight>();
      auto* box = lo->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {6, 4, 2};
      box->center = {0, 2, 0};
    });
    Step(3);
  }
  // Giving one phase 100 s and the others 0 holds the signal on that colour for longer than a test
  // here lasts. For NoLight the signal is switched off as well.
  void Show(LightType t) {
    signal->greenSeconds = t == LightType::Green ? 100 : 0;
    signal->yellowSeconds = t == LightType::Yellow ? 100 : 0;
    signal->redSeconds = t == LightType::Red ? 100 : 0;
    signal->working = t != LightType::NoLight;
  }
  // Puts the bus into the light's volume with this yaw and gear direction.
  void Enter(float lightYaw, float busYaw, int direction) {
    // The light is turned before the bus is placed, so the entry is judged against the new facing.
    // Its trigger box turns with it, but the bus is put at the centre and overlaps it at any yaw.
    light->transform()->SetLocalRotation(Quaternion::Euler(0, lightYaw, 0));
    CarController* bus = Bus();
    // ToggleGear flips the direction, so it is called only when the present one differs from the
    // one wanted.
    if (bus->direction() != direction) bus->ToggleGear();
    bus->ResetVehicle({30, 0.1f, 30}, Quaternion::Euler(0, busYaw, 0));
    Step(3);
  }
};

TEST_F(CareerTrafficTest, RedLightEnteredHeadOnFinesAndHidesTheMap) {
  Show(LightType::Red);
  // The light faces 180 and the bus 0, a half turn apart and so beyond the 130 degree limit.
  Enter(180, 0, 1);
  EXPECT_TRUE(gm->fineRunning());
  EXPECT_FALSE(gm->mmRenderer->activeSelf());
  EXPECT_FALSE(hud->myDash->activeSelf());
}

TEST_F(CareerTrafficTest, RedLightEnteredSidewaysDoesNotFine) {
  Show(LightType::Red);
  // A quarter turn apart, short of the 130 degrees needed when driving forward.
  Enter(90, 0, 1);
  EXPECT_FALSE(gm->fineRunning());
  EXPECT_TRUE(gm->mmRenderer->activeSelf());
}

TEST_F(CareerTrafficTest, ReversingThroughARedLightAlongItsFacingFines) {
  Show(LightType::Red);
  // Only 10 degrees apart, which would be no violation in forward gear but is one in reverse.
  Enter(10, 0, -1);
  EXPECT_TRUE(gm->fineRunning());
}

TEST_F(CareerTrafficTest, GreenLightNeverFines) {
  Show(LightType::Green);
  Enter(180, 0, 1);
  EXPECT_FALSE(gm->fineRunning());
}

TEST_F(CareerTrafficTest, TrafficCarsRunningTheLightAreNotFined) {
  Show(LightType::Red);
  GameObject* car = Child("TrafficCar", nullptr, {30, 0.5f, 60});
  car->tag = "TrafficCar";
  // Kinematic, so the car stays exactly where the test puts it and neither falls nor rolls.
  car->AddComponent<Rigidbody>()->isKinematic = true;
  car->AddComponent<BoxCollider>()->size = {2, 1.5f, 4.5f};
  car->transform()->SetRotation(Quaternion::Euler(0, 0, 0));
  light->transform()->SetLocalRotation(Quaternion::Euler(0, 180, 0));
  // Two frames outside the volume make the jump that follows a real entry. The angle is the one
  // that fines the bus, so the only thing that can prevent the fine is the kind of vehicle.
  Step(2);
  car->transform()->SetPosition({30, 0.5f, 30});
  Step(3);
  EXPECT_FALSE(gm->fineRunning());
}

TEST_F(CareerTrafficTest, StopSequenceClearsTrafficWithin100Metres) {
  auto makeCar = [](const std::string& name, Vector3 at) {
    GameObject* root = Child(name, nullptr, at);
    // The extension sits on a child while the test checks the root, so clearing a car has to act
    // on myRoot and not just on the extension's own object.
    auto* ext = Child("body", root)->AddComponent<myITSEdit>();
    ext->myRoot = root;
    return root;
  };
  BusStop* stop = StopOf(1, 0);
  // About 41 m from the stop, inside the 100 m limit; the other car, at 150 m, is outside it.
  GameObject* near = makeCar("near", stop->transform()->position() + Vector3{10, 0, -40});
  GameObject* far = makeCar("far", stop->transform()->position() + Vector3{0, 0, 150});
  EnterStop(stop);
  ASSERT_TRUE(StepUntil([&] { return lm->aiBus->enabled(); }, 5));
  EXPECT_FALSE(near->activeSelf());
  EXPECT_TRUE(far->activeSelf());
}

TEST_F(CareerTrafficTest, EmojiReactionsShowOneAtATimeAndCycle) {
  GameObject* root = Child("car", nullptr, {5, 0, 5});
  auto* ext = root->AddComponent<myITSEdit>();
  ext->myRoot = root;
  ext->myCanvas = Child("emojiPanel", root, {0, 3, 0});
  for (int i = 0; i < 3; ++i) ext->emojies.push_back(Child("emoji" + std::to_string(i), ext->myCanvas.get(), {}, false)->AddComponent<Animator>());
  Step();
  // One digit for each emoji in list order, 1 for showing, so "010" means only the second is
  // visible.
  auto shown = [&] {
    std::string s;
    for (auto& e : ext->emojies) s += e->gameObject()->activeSelf() ? '1' : '0';
    return s;
  };
  ext->EmojiReaction();
  EXPECT_TRUE(ext->look);
  EXPECT_EQ(shown(), "100");
  Seconds(1);
  ext->EmojiReaction();  // ignored while one shows
  EXPECT_EQ(shown(), "100");
  EXPECT_EQ(ext->index, 0);
  // 1.7 s after the first call but only 0.7 s after the ignored one. Had the second call restarted
  // the timer, the emoji would still be showing.
  Seconds(0.7);
  EXPECT_EQ(shown(), "000");
  EXPECT_FALSE(ext->look);
  EXPECT_EQ(ext->index, 1);
  // The index moved on to 1 when the first emoji ended, so the round continues there and wraps
  // from the last back to the first.
  for (const char* want : {"010", "001", "100"}) {
    ext->EmojiReaction();
    EXPECT_EQ(shown(), want);
    Seconds(1.7);
  }
  ext->TurnOff();
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(CareerTrafficTest, TheBusRunningIntoACityTrafficCarSetsOffItsDriversEmoji) {
  // The career city's car, from its prefab, with the relay binding the city gives each car.
  Content::SetRoot(std::string(BUSWAY_SOURCE_DIR) + "/content");
  ASSERT_NE(Content::InstantiatePrefab("prefabs/career/CareerMaterials.json"), nullptr);
  GameObject* car = Content::InstantiatePrefab("prefabs/career/TrafficCarRed.json");
  ASSERT_NE(car, nullptr);
  car->transform()->SetPosition({30, 0, 45});
  auto* relay = car->GetComponent<ContactRelay>();
  auto* ext = car->GetComponent<myITSEdit>();
  ASSERT_TRUE(relay && ext);
  EventBinding react;
  react.target = "myITSEdit";
  react.method = "EmojiReaction";
  // The path ties the binding to this particular car, so the contact reaches its own extension.
  react.path = car->path();
  relay->onContact.bindings.push_back(react);
  CarController* bus = Bus();
  // The bus starts 15 m behind the car, facing it; half its length is 5.5 m, so there is a clear
  // gap and no contact during the first frames.
  bus->ResetVehicle({30, 0.1f, 30}, Quaternion::identity());
  bus->externalController = true;
  Step(5);
  EXPECT_FALSE(ext->look);
  // Roll into its back at walking pace and more.
  bool reacted = false;
  // At most 400 frames, 8 s. The flag is read after every step because it clears itself again in
  // under two seconds, and a single check at the end could miss it.
  for (int i = 0; i < 50 * 8 && !reacted; ++i) {
    bus->SetInputs(0.4f, 0, 0);
    Step();
    reacted = ext->look;
  }
  EXPECT_TRUE(reacted) << "bus at z " << bus->transform()->position().z;
  EXPECT_TRUE(ext->emojies[0]->gameObject()->activeSelf()) << "the first emoji shows";
}

}  // namespace
}  // namespace careertest
