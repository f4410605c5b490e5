// The player's side of driving: tilt scheme, the reverse key, the brake pedal state,
// and the follow camera.
#include <cmath>

#include "runtime/vehicle/VehicleCamera.h"
#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;
using namespace bw::test;

TEST_F(VehicleTest, TiltSchemeSteersFromTheAccelerometerOnlyOnMobileTilt) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  CarController::RegisterPlayerVehicle(car);
  Input::SetAcceleration({0.25f, 0, -1});  // tipped right by a quarter g
  Steps(2);
  EXPECT_FLOAT_EQ(car->steerInput(), 0);  // keyboard controller: no tilt
  CarController::SetControllerType(ControllerType::Mobile);
  CarController::SetMobileController(2);
  Steps(2);
  EXPECT_NEAR(car->steerInput(), 0.25f / CarController::tiltFullLock, 1e-4f);
  Input::SetAcceleration({-3, 0, -1});
  Steps(1);
  EXPECT_FLOAT_EQ(car->steerInput(), -1);
  CarController::SetMobileController(MobileController::SteeringWheel);
  Input::SetOnScreenSteer(0.3f);  // the HUD's wheel
  Steps(1);
  EXPECT_FLOAT_EQ(car->steerInput(), 0.3f);
  EXPECT_EQ(CarController::mobileController(), MobileController::SteeringWheel);
}

TEST_F(VehicleTest, BrakePedalStateAndReverseKey) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  CarController::RegisterPlayerVehicle(car);
  car->SetSemiAutomaticGear(true);
  EXPECT_FALSE(CarController::brakeButtonPressed());
  Input::SetOnScreenBrake(1);
  EXPECT_TRUE(CarController::brakeButtonPressed());
  Steps(1);
  EXPECT_FLOAT_EQ(car->brakeInput(), 1);
  Input::SetOnScreenBrake(0);
  Input::TriggerAction(InputAction::Reverse);  // R: the gear button
  Engine::Get().Frame(0.02);
  EXPECT_EQ(car->direction(), 1);  // from neutral: forward
  Input::TriggerAction(InputAction::Reverse);
  Engine::Get().Frame(0.02);
  EXPECT_EQ(car->direction(), -1);
}

TEST_F(VehicleTest, FollowCameraChasesFromBehindAndLooksDownInTopMode) {
  MakeFlatGround();
  CarController* car = MakeTestBus("Bus", {10, 0, 20}, 90);  // facing +x
  CarController::RegisterPlayerVehicle(car);
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<VehicleCamera>();
  Steps(1);
  Vector3 p = camGo->transform()->position();
  EXPECT_NEAR(p.x, 10 - cam->TPSDistance, 0.5f);  // behind along -x
  EXPECT_NEAR(p.y, cam->TPSHeight, 0.5f);
  EXPECT_NEAR(p.z, 20, 0.5f);
  EXPECT_GT(camGo->transform()->forward().x, 0.8f);  // looking at the bus
  cam->ChangeCamera();
  EXPECT_TRUE(cam->topDown());
  Steps(1);
  EXPECT_GT(camGo->transform()->position().y, 30);
  EXPECT_LT(camGo->transform()->forward().y, -0.8f);  // looking down
  // Top-down not allowed (rain): back to the chase view.
  cam->useTopCameraMode = false;
  Steps(1);
  EXPECT_FALSE(cam->topDown());
  cam->SetTopDown(true);
  EXPECT_FALSE(cam->topDown());
  // A set target wins over the player vehicle; the view swings round behind it.
  CarController* other = MakeTestBus("Other", {-50, 0, 0}, 0);
  cam->SetTarget(other);
  Steps(1);
  EXPECT_NEAR(camGo->transform()->position().x, -50, 0.5f);
  EXPECT_NEAR(camGo->transform()->position().z, -cam->TPSDistance, 0.5f);
}
