// The scripted driver of a bus: external control while enabled, inputs every frame.
#include <gtest/gtest.h>

#include "game/core/myRCCAI.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Operations.h"
#include "runtime/input/Input.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"

using namespace bw;

namespace {

// A drivable 8-tonne bus on a flat plane, with the scripted driver attached but switched off, so
// each test chooses when it takes over.
struct ScriptedDriverTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    GameObject::Create("Ground")->AddComponent<PlaneCollider>();
    GameObject* bus = GameObject::Create("Bus");
    auto* rb = bus->AddComponent<Rigidbody>();
    rb->mass = 8000;
    // Automatic calculation is off so the hand-set centre stays at 0.9 m, well below the middle of
    // the body box at 1.75 m.
    rb->automaticCenterOfMass = false;
    rb->centerOfMass = {0, 0.9f, 0};
    auto* body = bus->AddComponent<BoxCollider>();
    body->size = {2.5f, 2.6f, 11};
    body->center = {0, 1.75f, 0};
    car = bus->AddComponent<CarController>();
    for (int i = 0; i < 4; ++i) {
      GameObject* w = GameObject::Create("Wheel" + std::to_string(i), bus->transform());
      // Even wheels sit left and odd ones right; 0 and 1 are in front. Wheel 0 lands at x -1.05, z
      // 3.6 and wheel 3 at x 1.05, z -3.2.
      w->transform()->SetLocalPosition({i % 2 ? 1.05f : -1.05f, 0.56f, i < 2 ? 3.6f : -3.2f});
      auto* wc = w->AddComponent<WheelCollider>();
      // Each spring bears a quarter of the weight, 8000 × 9.81 / 4 = 19620 N, at 0.09 m of
      // compression, giving 218000 N/m.
      wc->suspensionSpring.spring = 8000 * 9.81f / 4 / 0.09f;
      wc->suspensionSpring.damper = 15000;
    }
    ai = bus->AddComponent<myRCCAI>();
    ai->SetEnabled(false);
    CarController::RegisterPlayerVehicle(car);
  }
  void TearDown() override {
    bw::ResetGlobals();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0 / 60);
  }
  CarController* car = nullptr;
  myRCCAI* ai = nullptr;
};

}  // namespace

TEST_F(ScriptedDriverTest, EnabledItControlsTheBusDisabledThePlayerDoes) {
  EXPECT_EQ(ai->carController.get(), car);  // taken when it woke, though disabled
  EXPECT_FALSE(car->externalController);
  ai->SetEnabled(true);
  EXPECT_TRUE(car->externalController);
  ai->SetEnabled(false);
  EXPECT_FALSE(car->externalController);
}

TEST_F(ScriptedDriverTest, InputsReachTheBusEveryFrameWithSteeringEased) {
  ai->SetEnabled(true);
  // Set once and held: the frames below keep using these values without another call. Throttle and
  // brake arrive whole on the first frame, and only steering is eased.
  ai->UpdateRCCInputs(0.5f, 0, 1);
  Frames(1);
  EXPECT_FLOAT_EQ(car->throttleInput(), 0.5f);
  EXPECT_FLOAT_EQ(car->brakeInput(), 0);
  EXPECT_NEAR(car->steerInput(), 4.0f / 60, 1e-4f);  // 4 × frame time of the gap
  Frames(1);
  // Each frame closes 4/60 of what is left: 0.0667 after one, then 0.0667 + 0.9333 × 0.0667 ≈
  // 0.1289.
  EXPECT_NEAR(car->steerInput(), 4.0f / 60 + (1 - 4.0f / 60) * 4.0f / 60, 1e-4f);
  Frames(120);
  // After 122 frames the gap is 0.9333 to the power 122, about 0.0002, inside the tolerance.
  EXPECT_NEAR(car->steerInput(), 1, 1e-3f);
  // The scene-bound operation takes the same three numbers.
  nlohmann::json result;
  std::string error;
  ASSERT_TRUE(InvokeOperation(ai, "UpdateRCCInputs", nlohmann::json::array({0, 1, 0}), &result, &error)) << error;
  Frames(1);
  EXPECT_FLOAT_EQ(car->brakeInput(), 1);
}

TEST_F(ScriptedDriverTest, TheScriptDrivesWhateverThePlayerHolds) {
  car->SetSemiAutomaticGear(true);  // as the levels drive: the brake never reverses
  DrivingInput hold;
  hold.brake = 1;
  // This full brake stays held to the end of the test, so the bus can only move off if the
  // script's inputs replace the player's.
  Input::SetDrivingOverride(hold);
  Frames(60);
  ai->SetEnabled(true);
  ai->UpdateRCCInputs(0.5f, 0, 0);
  Frames(180);
  EXPECT_GT(car->speed(), 5);
  EXPECT_FLOAT_EQ(car->brakeInput(), 0);
  // Released: the player's brake is back.
  ai->SetEnabled(false);
  // The override was never lifted, so the brake returns without being set again; two seconds are
  // enough to bring the bus almost to rest.
  Frames(120);
  EXPECT_FLOAT_EQ(car->brakeInput(), 1);
  EXPECT_LT(car->speed(), 1);
}
