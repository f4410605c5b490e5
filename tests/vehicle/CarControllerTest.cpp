// The car controller: speed under throttle and brake, engine, gears, fuel, inputs.
#include <cmath>

#include "tests/vehicle/VehicleTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {
// Drives a test bus on flat ground through its public inputs and checks ranges of speed, gear,
// fuel and lean after a set time. Inputs arrive in two ways: scripts call SetInputs on the car,
// while a player is imitated by registering the car and setting a driving override on Input. The
// externalController flag decides between them, and several tests switch it or the override
// midway. Most tests first let the bus settle for a second, so the drop onto its suspension
// doesn't disturb the measurement.
float ForwardSpeed(CarController* car) {
  // Signed, unlike a plain speed: negative means rolling backwards, which the reverse tests rely
  // on. The factor 3.6 turns m/s into km/h.
  return Vector3::Dot(car->rigid()->velocity(), car->transform()->forward()) * 3.6f;
}
}  // namespace

TEST_F(VehicleTest, BusSettlesOnItsSuspension) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  // Starts 0.3 above its resting height so that the suspension has a real drop to absorb.
  car->transform()->SetLocalPosition({0, 0.3f, 0});
  Seconds(3);
  float y = car->transform()->position().y;
  EXPECT_NEAR(y, 0, 0.1f);
  EXPECT_LT(car->rigid()->velocity().magnitude(), 0.05f);
  for (WheelCollider* w : car->wheels()) {
    EXPECT_TRUE(w->isGrounded());
    // The two bounds keep the spring in its working range: neither hanging almost free nor pressed
    // nearly to its stop.
    EXPECT_GT(w->suspensionCompression(), 0.1f);
    EXPECT_LT(w->suspensionCompression(), 0.95f);
  }
}

TEST_F(VehicleTest, ThrottleAcceleratesLikeABusAndBrakeStopsHard) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  Seconds(1);
  car->SetInputs(1, 0, 0);
  Seconds(5);
  float at5 = car->speed();
  EXPECT_GT(at5, 15);  // heavy: tens of km/h after five seconds, not a sports car
  EXPECT_LT(at5, 40);
  for (int i = 0; i < 25; ++i) {
    car->SetInputs(1, 0, 0);
    Seconds(1);
  }
  EXPECT_GT(car->speed(), 75);
  EXPECT_LE(car->speed(), car->maxspeed + 2);
  EXPECT_EQ(car->direction(), 1);
  EXPECT_GT(car->currentGear(), 3);
  // Hard braking: from top speed to a stop within a few seconds.
  float v0 = ForwardSpeed(car) / 3.6f;
  float z0 = car->transform()->position().z;
  int steps = 0;
  // The cap of 500 steps, or 10 s, ends the loop if the brakes fail to stop the bus; the time
  // check below then fails.
  while (car->speed() > 0.5f && steps < 500) {
    car->SetInputs(0, 1, 0);
    Steps(1);
    ++steps;
  }
  float seconds = steps * 0.02f;
  EXPECT_LT(seconds, 6);
  // This is the average over the whole stop, from entry speed and time: 80 km/h is 22.2 m/s, which
  // in 4 s gives about 5.6 m/s².
  float decel = v0 / seconds;
  EXPECT_GT(decel, 4.5f);  // m/s²
  // Braking distance is v²/2a. At 22.2 m/s with 4 m/s² the bound is about 62 m, a little looser
  // than the deceleration check above.
  EXPECT_LT(car->transform()->position().z - z0, v0 * v0 / (2 * 4.0f));
  EXPECT_LT(std::fabs(car->transform()->position().x), 0.5f);  // straight line
}

TEST_F(VehicleTest, NoDriveWithoutTheEngine) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  car->KillEngine();
  Seconds(1);
  car->SetInputs(1, 0, 0);
  Seconds(3);
  EXPECT_LT(car->speed(), 0.5f);
  // The same bus and the same throttle now have to move it, which shows that the engine alone held
  // it back.
  car->StartEngine();
  car->SetInputs(1, 0, 0);
  Seconds(3);
  EXPECT_GT(car->speed(), 8);
}

TEST_F(VehicleTest, FuelFallsWithDistanceTimesTheRate) {
  struct Case {
    float rate;
  } cases[] = {{1}, {2.5f}, {0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Engine::Get().Reset();
    MakeFlatGround();
    CarController* car = MakeTestBus();
    car->fuelTank = 30;
    car->fuelConsumptionRate = c.rate;
    Seconds(1);
    // Both readings are taken after settling, so only the throttle run counts.
    float before = car->fuelTank, odo = car->odometer();
    for (int i = 0; i < 15; ++i) {
      car->SetInputs(1, 0, 0);
      Seconds(1);
    }
    float km = (car->odometer() - odo) / 1000.0f;
    // Guards the checks below: with no distance covered, the expected drop would be 0 at any rate
    // and would prove nothing.
    EXPECT_GT(km, 0.08f);
    if (c.rate == 0)
      EXPECT_EQ(car->fuelTank, before);  // rate 0 keeps the level exactly
    else
      EXPECT_NEAR(before - car->fuelTank, km * car->fuelPerKilometre * c.rate, 1e-3f);
  }
}

TEST_F(VehicleTest, AnEmptyTankGivesNoDriveUntilRefilled) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  car->fuelTank = 0;
  Seconds(1);
  car->SetInputs(1, 0, 0);
  Seconds(2);
  EXPECT_LT(car->speed(), 0.5f);
  EXPECT_TRUE(car->fuelEmpty());
  // Refuel fills to capacity and the car drives again without a call to StartEngine.
  car->Refuel();
  EXPECT_EQ(car->fuelTank, car->fuelTankCapacity);
  car->SetInputs(1, 0, 0);
  Seconds(2);
  EXPECT_GT(car->speed(), 5);
}

TEST_F(VehicleTest, GearButtonTogglesReverseAndForward) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  car->SetSemiAutomaticGear(true);
  EXPECT_EQ(car->currentGear(), 1);  // reading updates at the next step
  Seconds(1);
  // With the semi-automatic box the bus waits in neutral until the first press. Later presses
  // switch between forward and reverse and never return to neutral.
  EXPECT_TRUE(car->neutral());
  car->ToggleGear();  // the press at level start: forward
  EXPECT_EQ(car->direction(), 1);
  car->SetInputs(1, 0, 0);
  Seconds(2);
  EXPECT_GT(ForwardSpeed(car), 5);
  // Stop, press once: reverse; the throttle now drives backwards.
  for (int i = 0; i < 200 && car->speed() > 0.3f; ++i) {
    car->SetInputs(0, 1, 0);
    Steps(1);
  }
  car->ToggleGear();
  EXPECT_EQ(car->direction(), -1);
  car->SetInputs(1, 0, 0);
  Seconds(3);
  EXPECT_LT(ForwardSpeed(car), -5);
  // Reverse has its own speed limit, checked here with 1 km/h to spare.
  EXPECT_GE(ForwardSpeed(car), -car->reverseSpeed - 1);
  EXPECT_EQ(car->currentGear(), -1);
  // Once more: forward again.
  car->ToggleGear();
  EXPECT_EQ(car->direction(), 1);
  car->SetInputs(1, 0, 0);
  // The bus is still rolling backwards, so part of these 4 s goes into stopping it; hence the low
  // bound on the next line.
  Seconds(4);
  EXPECT_GT(ForwardSpeed(car), 3);
}

TEST_F(VehicleTest, AutomaticBoxReversesOnThePlayersBrakeAtAStandstill) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  // The override counts as the player's pedals only for the registered vehicle.
  CarController::RegisterPlayerVehicle(car);
  DrivingInput brake;
  brake.brake = 1;
  Input::SetDrivingOverride(brake);
  Seconds(1);
  car->SetInputs(0, 1, 0);
  Seconds(1);
  EXPECT_EQ(car->direction(), -1);
  Seconds(2);  // the brake pedal now drives backwards
  EXPECT_LT(ForwardSpeed(car), -3);
  DrivingInput gas;
  gas.throttle = 1;
  Input::SetDrivingOverride(gas);  // throttle: brakes, then forward once stopped
  Seconds(4);
  EXPECT_EQ(car->direction(), 1);
  EXPECT_GT(ForwardSpeed(car), 1);
  // A script's brake at a standstill only holds the bus.
  Input::ClearDrivingOverride();
  // The same full brake as before, now from a script: it must not select reverse, or a scripted
  // stop would end with the bus backing away.
  car->externalController = true;
  for (int i = 0; i < 200; ++i) {
    car->SetInputs(0, 1, 0);
    Steps(1);
  }
  EXPECT_EQ(car->direction(), 1);
  EXPECT_LT(car->speed(), 0.3f);
}

TEST_F(VehicleTest, SteeringTurnsTheBusAndItLeansIntoTheCorner) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  Seconds(1);
  for (int i = 0; i < 6; ++i) {
    car->SetInputs(1, 0, 0);
    Seconds(1);
  }
  float maxRoll = 0;
  float yaw0 = car->transform()->eulerAngles().y;
  for (int i = 0; i < 100; ++i) {
    car->SetInputs(0.4f, 0, 1);  // full right
    Steps(1);
    // Euler angles wrap at 360, so a lean of one degree the other way reads as 359; DeltaAngle
    // makes it -1 before the size is taken.
    float roll = Mathf::DeltaAngle(0, car->transform()->eulerAngles().z);
    maxRoll = std::max(maxRoll, std::fabs(roll));
  }
  float turned = Mathf::DeltaAngle(yaw0, car->transform()->eulerAngles().y);
  EXPECT_GT(turned, 20);  // positive yaw: to the right
  EXPECT_GT(maxRoll, 0.5f);  // visible lean
  EXPECT_LT(maxRoll, 12);    // but no rollover
  EXPECT_FALSE(car->isFlipped());
  // The up axis is compared directly as well: a dot product above 0.95 means a total tilt of less
  // than about 18 degrees.
  EXPECT_GT(Vector3::Dot(car->transform()->up(), Vector3::up()), 0.95f);
}

TEST_F(VehicleTest, ExternalControlOverridesThePlayer) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  CarController::RegisterPlayerVehicle(car);
  EXPECT_EQ(CarController::activePlayerVehicle(), car);
  DrivingInput d;
  d.throttle = 1;
  Input::SetDrivingOverride(d);  // the player floors it
  Seconds(2);
  EXPECT_FLOAT_EQ(car->throttleInput(), 1);
  EXPECT_GT(ForwardSpeed(car), 5);
  // The player's override stays at full throttle from here to the end, so the zero throttle below
  // shows that it is ignored, not released.
  car->externalController = true;  // the scripted driver takes over and brakes
  car->SetInputs(0, 1, 0);
  Seconds(3);
  EXPECT_FLOAT_EQ(car->throttleInput(), 0);
  EXPECT_FLOAT_EQ(car->brakeInput(), 1);
  EXPECT_LT(car->speed(), 0.5f);
  // Nothing is set again: the override still in force must take effect by itself.
  car->externalController = false;  // back to the player
  Seconds(1);
  EXPECT_FLOAT_EQ(car->throttleInput(), 1);
  EXPECT_FLOAT_EQ(car->brakeInput(), 0);
}

TEST_F(VehicleTest, AHiddenPlayerVehicleIsNoOnesUntilShownAgain) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  CarController::RegisterPlayerVehicle(car);
  car->gameObject()->SetActive(false);  // parked away while its driver walks
  EXPECT_EQ(CarController::activePlayerVehicle(), nullptr);
  // Hiding doesn't drop the registration, so showing the vehicle again is enough and no second
  // call to register is needed.
  car->gameObject()->SetActive(true);
  EXPECT_EQ(CarController::activePlayerVehicle(), car);
}

TEST_F(VehicleTest, AHoldWrittenEveryFrameBeatsThePlayerAndEndsWhenNoLongerWritten) {
  // A level script writing brake 1 from its Update, as the stop hold does.
  struct Holder : Component {
    const char* TypeName() const override { return "Holder"; }
    CarController* car = nullptr;
    bool hold = true;
    void Update() override {
      // Writes once per frame, not once per physics step, so the value has to last through however
      // many steps the frame runs.
      if (hold) car->SetBrakeInput(1);
    }
  };
  MakeFlatGround();
  CarController* car = MakeTestBus();
  CarController::RegisterPlayerVehicle(car);
  GameObject* script = GameObject::Create("Script");
  auto* holder = script->AddComponent<Holder>();
  holder->car = car;
  DrivingInput d;
  d.throttle = 1;
  Input::SetDrivingOverride(d);
  // With 0.02 s steps, 180 frames hold only about 150 steps, so some frames run none. A hold
  // written in such a frame must still reach the next step.
  for (int i = 0; i < 180; ++i) Engine::Get().Frame(1.0 / 60);  // 60 fps: frames without steps
  EXPECT_FLOAT_EQ(car->brakeInput(), 1);
  EXPECT_LT(car->speed(), 1);
  holder->hold = false;
  for (int i = 0; i < 120; ++i) Engine::Get().Frame(1.0 / 60);
  // The last brake value must not stick once the writes stop. The player's throttle was held down
  // all along, so the bus also has to pull away.
  EXPECT_FLOAT_EQ(car->brakeInput(), 0);
  EXPECT_GT(car->speed(), 5);
}

TEST_F(VehicleTest, BadInputsAreClamped) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  // Out-of-range numbers go to the nearest limit, 7 to 1 and -3 to -1, but a value that isn't a
  // number becomes 0.
  car->SetInputs(std::nanf(""), 7, -3);
  EXPECT_EQ(car->throttleInput(), 0);
  EXPECT_EQ(car->brakeInput(), 1);
  EXPECT_EQ(car->steerInput(), -1);
  car->SetThrottleInput(std::numeric_limits<float>::infinity());
  // Infinity counts as bad input and gives 0, not the upper limit of 1, so a broken calculation
  // can't floor the throttle.
  EXPECT_EQ(car->throttleInput(), 0);
  Seconds(1);
  Vector3 p = car->transform()->position();
  // A NaN that got into the physics would spread to the position, so all three axes are checked
  // after a second of steps.
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(VehicleTest, FlippedAndFallenVehiclesAreDetectedAndCanBeReset) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  car->transform()->SetLocalPosition({0, 3, 0});
  car->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 180));  // on its roof
  Seconds(4);
  EXPECT_TRUE(car->isFlipped());
  car->ResetVehicle({0, 0.2f, 0}, Quaternion::identity());
  Seconds(3);
  EXPECT_FALSE(car->isFlipped());
  EXPECT_GT(Vector3::Dot(car->transform()->up(), Vector3::up()), 0.99f);
  car->transform()->SetPosition({500, 0, 0});  // off the edge of nothing: still the plane
  // Raises the limit above the bus instead of dropping the bus below it: at a height near 0 it is
  // now under 10.
  car->worldBottom = 10;
  Steps(1);
  EXPECT_TRUE(car->isOutOfWorld());
}

TEST_F(VehicleTest, IndicatorsBlinkAndBrakeLightsFollowTheBrake) {
  MakeFlatGround();
  CarController* car = MakeTestBus();
  GameObject* left = GameObject::Create("IndicatorL", car->transform());
  GameObject* right = GameObject::Create("IndicatorR", car->transform());
  GameObject* stop = GameObject::Create("BrakeLight", car->transform());
  car->leftIndicators = {left};
  car->rightIndicators = {right};
  car->brakeLights = {stop};
  car->SetHazardLights(true);
  int onL = 0, onR = 0, changes = 0;
  bool last = left->activeSelf();
  for (int i = 0; i < 140; ++i) {  // 2.8 s
    Steps(1);
    // Counts the steps on which the lamp is lit. Of 140 steps half is 70, and the margin of 6
    // allows for where in a blink the count starts and ends.
    onL += left->activeSelf();
    onR += right->activeSelf();
    if (left->activeSelf() != last) ++changes;
    last = left->activeSelf();
  }
  EXPECT_EQ(onL, onR);            // both sides together
  EXPECT_NEAR(onL, 70, 6);        // half the time
  EXPECT_GE(changes, 6);          // blinking
  car->SetHazardLights(false);
  // Lamps change during a step and not in the setter, so the test steps before reading them.
  Steps(2);
  EXPECT_FALSE(left->activeSelf());
  car->SetInputs(0, 1, 0);
  Steps(2);
  EXPECT_TRUE(stop->activeSelf());
  car->SetInputs(0, 0, 0);
  Steps(2);
  EXPECT_FALSE(stop->activeSelf());
}
