// CarController: engine, gearbox, brakes, steering, fuel and lights of a wheeled vehicle
// on the ray-cast wheels of its Rigidbody; the player's or a script's inputs drive it.
#pragma once

#include <utility>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"

namespace bw {

class Rigidbody;
class WheelCollider;

// Component-wide: where the player's inputs come from.
enum class ControllerType { Keyboard = 0, Mobile = 1 };
// The on-screen scheme while the controller type is Mobile.
enum class MobileController { TouchScreen = 0, SteeringWheel = 1, Gyro = 2 };
enum class IndicatorsOn { Off = 0, Left = 1, Right = 2, All = 3 };

class CarController : public Component {
  BW_COMPONENT(CarController)
 public:
  // --- Handling (scene data; the bus prefabs derive theirs from their garage bars).
  float maxspeed = 90;                // km/h, forward
  float reverseSpeed = 20;            // km/h
  float enginePower = 150;            // kW at the wheels
  float engineForce = 12000;          // N, most pull at low speed
  float brakeForce = 40000;           // N, all wheels together at full brake
  float handbrakeForce = 30000;       // N, rear wheels
  float steerAngle = 35;              // degrees of the steered wheels at low speed
  float highspeedsteerAngle = 12;     // degrees at top speed
  float steerSpeed = 2.5f;            // steering travel per second (full lock is 1)
  float dragCoefficient = 3.0f;       // air drag N per (m/s)²
  float rollingResistance = 900;      // N
  float antiRoll = 20000;             // N per unit of left-right compression difference
  int totalGears = 6;                 // forward gears shown by `currentGear`
  // Steered wheels and driven wheels; left empty, the wheels ahead of the centre of
  // mass steer and the others drive.
  std::vector<Ref<WheelCollider>> frontWheels;
  std::vector<Ref<WheelCollider>> rearWheels;

  // --- State.
  bool runEngineAtAwake = true;
  bool engineRunning = false;
  bool canControl = true;             // takes the player's inputs when it is the player vehicle
  bool registerAsPlayerVehicle = false;  // becomes the player vehicle when enabled
  bool externalController = false;    // inputs come from a script (SetInputs), never the player
  bool semiAutomaticGear = false;     // direction only by ToggleGear; otherwise brake at rest reverses
  float fuelTank = 100;               // current fuel, units
  float fuelTankCapacity = 100;
  float fuelConsumptionRate = 1;      // multiplier; 0 keeps the level
  float fuelPerKilometre = 10;        // units used per km driven at rate 1
  IndicatorsOn indicatorsOn = IndicatorsOn::Off;
  std::vector<Ref<GameObject>> leftIndicators;   // lamps shown while blinking on
  std::vector<Ref<GameObject>> rightIndicators;
  std::vector<Ref<GameObject>> brakeLights;      // shown while braking
  float worldBottom = -100;           // below this height the vehicle is out of the world

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

  // --- Readings.
  float speed() const { return speed_; }           // km/h, never negative
  int direction() const { return direction_; }     // 1 forward, -1 reverse
  int currentGear() const { return gear_; }        // -1 reverse, 0 neutral, 1.. forward
  float engineRPM() const { return rpm_; }
  float odometer() const { return odometer_; }     // metres driven with the engine on
  bool neutral() const { return neutral_; }
  bool braking() const { return appliedBrake_ > 0.05f; }

  // --- Inputs: throttle and brake 0..1, steer -1 (left) .. 1 (right); out-of-range and
  // non-finite values are clamped or read as 0. For the player vehicle a value written
  // here holds for the frame it was written and the next, then the player's controls
  // take over again (so a hold must be written every frame); under external control,
  // or for a vehicle nobody drives, it holds until written again.
  float throttleInput() const { return throttle_; }
  float brakeInput() const { return brake_; }
  float steerInput() const { return steer_; }
  bool handbrakeInput() const { return handbrake_; }
  void SetThrottleInput(float v);
  void SetBrakeInput(float v);
  void SetSteerInput(float v);
  void SetHandbrakeInput(bool on);
  void SetInputs(float throttle, float brake, float steer);
  // The steering actually applied, after its travel limit (-1..1).
  float appliedSteer() const { return appliedSteer_; }

  // --- Engine, gears, fuel, lights.
  void StartEngine();
  void KillEngine();
  void KillOrStartEngine();
  void SetSemiAutomaticGear(bool on);
  // The HUD gear button: reverse <-> forward (from neutral: forward).
  void ToggleGear();
  void Refuel() { fuelTank = fuelTankCapacity; }
  bool fuelEmpty() const { return fuelTank <= 0; }
  void SetIndicators(IndicatorsOn mode) { indicatorsOn = mode; }
  void SetHazardLights(bool on) { indicatorsOn = on ? IndicatorsOn::All : IndicatorsOn::Off; }

  // --- Body and wheels.
  Rigidbody* rigid() const;
  std::vector<WheelCollider*> wheels() const;
  // Upside down or on its side for more than two seconds, or below worldBottom.
  bool isFlipped() const { return flippedFor_ > 2.0f; }
  bool isOutOfWorld() const;
  // Puts the vehicle upright at a pose, at rest, steering centred.
  void ResetVehicle(Vector3 position, Quaternion rotation);

  // --- Component-wide settings and the scene's player vehicle.
  static ControllerType controllerType() { return controllerType_; }
  static void SetControllerType(ControllerType t) { controllerType_ = t; }
  static MobileController mobileController() { return mobileController_; }
  static void SetMobileController(MobileController m) { mobileController_ = m; }
  static void SetMobileController(int scheme);
  // Tilt steering: full lock at this sideways acceleration (g).
  static inline float tiltFullLock = 0.5f;
  static CarController* activePlayerVehicle();
  // Makes `car` the vehicle the player drives (null: none).
  static void RegisterPlayerVehicle(CarController* car);
  // Whether the HUD's brake pedal is held (the on-screen brake input).
  static bool brakeButtonPressed();

 private:
  bool IsPlayerDriven() const;
  void ReadPlayerInputs();
  void ResolveWheels();
  void ApplyAntiRoll(Rigidbody* rb);
  // The physics step's jobs, in the order FixedUpdate runs them.
  void ShiftGears(float vForward, float dt, float& drive, float& brake);
  float EngineForce(float vForward, float drive) const;
  float SteerWheels(float dt);
  void ApplyWheelTorques(float force, float brake, float angle, size_t nSteer, size_t nDrive);
  void UpdateReadings(float vForward, float drive);
  void UpdateLights();

  float throttle_ = 0, brake_ = 0, steer_ = 0;
  bool handbrake_ = false;
  uint64_t writtenFrame_[4] = {0, 0, 0, 0};  // frame + 1 of the last script write per input
  float appliedSteer_ = 0, appliedBrake_ = 0;
  float speed_ = 0, rpm_ = 0, odometer_ = 0;
  int direction_ = 1, gear_ = 1;
  bool neutral_ = false;
  float stoppedBrakeTime_ = 0;
  float flippedFor_ = 0;
  std::vector<Ref<WheelCollider>> steered_, driven_;
  std::vector<std::pair<Ref<WheelCollider>, Ref<WheelCollider>>> axles_;  // left, right
  mutable Ref<Rigidbody> rigid_;
  bool wheelsResolved_ = false;

  static inline ControllerType controllerType_ = ControllerType::Keyboard;
  static inline MobileController mobileController_ = MobileController::TouchScreen;
  static inline Ref<CarController> player_;
};

}  // namespace bw
