// CarController: turns throttle, brake and steer into wheel torques and steer angles
// each fixed step, with a power-limited engine, a two-way gearbox, fuel and lamps.
#include "runtime/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/core/GlobalReset.h"

namespace bw {

BW_REGISTER_COMPONENT(CarController);
BW_RESET_GLOBAL("CarController settings", Values, [] {
  CarController::SetControllerType(ControllerType::Keyboard);
  CarController::SetMobileController(MobileController::TouchScreen);
  CarController::tiltFullLock = 0.5f;
  CarController::RegisterPlayerVehicle(nullptr);
});

namespace {

enum InputSlot { kThrottle = 0, kBrake, kSteer, kHandbrake };

float Sane(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Below this forward speed (m/s) the vehicle counts as standing for gear changes.
constexpr float kStandingSpeed = 0.5f;
// How long the brake must be held at a standstill before an automatic box reverses, s.
constexpr float kReverseHold = 0.25f;
// Indicator lamps blink at this rate (on and off once per period), seconds.
constexpr float kBlinkPeriod = 0.7f;
constexpr float kIdleRpm = 700, kMaxRpm = 2400;

}  // namespace

void CarController::Fields(FieldVisitor& v) {
  v.Field("maxspeed", maxspeed);
  v.Field("reverseSpeed", reverseSpeed);
  v.Field("enginePower", enginePower);
  v.Field("engineForce", engineForce);
  v.Field("brakeForce", brakeForce);
  v.Field("handbrakeForce", handbrakeForce);
  v.Field("steerAngle", steerAngle);
  v.Field("highspeedsteerAngle", highspeedsteerAngle);
  v.Field("steerSpeed", steerSpeed);
  v.Field("dragCoefficient", dragCoefficient);
  v.Field("rollingResistance", rollingResistance);
  v.Field("antiRoll", antiRoll);
  v.Field("totalGears", totalGears);
  v.Field("frontWheels", frontWheels);
  v.Field("rearWheels", rearWheels);
  v.Field("runEngineAtAwake", runEngineAtAwake);
  v.Field("engineRunning", engineRunning);
  v.Field("canControl", canControl);
  v.Field("registerAsPlayerVehicle", registerAsPlayerVehicle);
  v.Field("externalController", externalController);
  v.Field("semiAutomaticGear", semiAutomaticGear);
  v.Field("fuelTank", fuelTank);
  v.Field("fuelTankCapacity", fuelTankCapacity);
  v.Field("fuelConsumptionRate", fuelConsumptionRate);
  v.Field("fuelPerKilometre", fuelPerKilometre);
  v.Field("indicatorsOn", indicatorsOn);
  v.Field("leftIndicators", leftIndicators);
  v.Field("rightIndicators", rightIndicators);
  v.Field("brakeLights", brakeLights);
  v.Field("worldBottom", worldBottom);
}

void CarController::Operations(OperationVisitor& o) {
  o.Op("StartEngine", this, &CarController::StartEngine);
  o.Op("KillEngine", this, &CarController::KillEngine);
  o.Op("KillOrStartEngine", this, &CarController::KillOrStartEngine);
  o.Op("ToggleGear", this, &CarController::ToggleGear);
  o.Op("Refuel", this, &CarController::Refuel);
  o.Op("SetHazardLights", this, &CarController::SetHazardLights);
}

void CarController::Awake() {
  if (runEngineAtAwake) engineRunning = true;
  neutral_ = false;
  direction_ = 1;
}

void CarController::OnEnable() {
  if (registerAsPlayerVehicle) RegisterPlayerVehicle(this);
}

void CarController::OnDestroy() {
  if (player_.get() == this) player_ = nullptr;
}

// ---- the player vehicle and component-wide settings ------------------------------

CarController* CarController::activePlayerVehicle() {
  // A hidden vehicle (a bus parked away while its player walks) drives no one; it is the
  // player's again when shown.
  CarController* car = player_.get();
  return car && car->gameObject()->activeInHierarchy() ? car : nullptr;
}
void CarController::RegisterPlayerVehicle(CarController* car) { player_ = car; }
bool CarController::brakeButtonPressed() { return Input::onScreenDriving().brake > 0.5f; }

void CarController::SetMobileController(int scheme) {
  SetMobileController(static_cast<MobileController>(std::clamp(scheme, 0, 2)));
}

bool CarController::IsPlayerDriven() const { return canControl && !externalController && player_.get() == this; }

// ---- inputs ------------------------------------------------------------------------

void CarController::SetThrottleInput(float v) {
  throttle_ = Sane(v, 0, 1);
  writtenFrame_[kThrottle] = Time::frameCount() + 1;
}
void CarController::SetBrakeInput(float v) {
  brake_ = Sane(v, 0, 1);
  writtenFrame_[kBrake] = Time::frameCount() + 1;
}
void CarController::SetSteerInput(float v) {
  steer_ = Sane(v, -1, 1);
  writtenFrame_[kSteer] = Time::frameCount() + 1;
}
void CarController::SetHandbrakeInput(bool on) {
  handbrake_ = on;
  writtenFrame_[kHandbrake] = Time::frameCount() + 1;
}
void CarController::SetInputs(float throttle, float brake, float steer) {
  SetThrottleInput(throttle);
  SetBrakeInput(brake);
  SetSteerInput(steer);
}

void CarController::ReadPlayerInputs() {
  DrivingInput d = Input::Driving();
  // Tilt steering on the mobile tilt scheme, unless automation drives.
  if (controllerType_ == ControllerType::Mobile && mobileController_ == MobileController::Gyro &&
      d.source != DrivingInput::Source::Automation) {
    float tilt = Sane(Input::acceleration().x / std::max(tiltFullLock, 0.05f), -1, 1);
    if (std::fabs(tilt) > std::fabs(d.steer)) d.steer = tilt;
  }
  // A script's write holds through the frame after it (its Update runs after this
  // frame's fixed steps); then the player's controls are read again.
  const uint64_t now = Time::frameCount();
  auto fresh = [&](InputSlot s) { return writtenFrame_[s] >= now; };
  if (!fresh(kThrottle)) throttle_ = Sane(d.throttle, 0, 1);
  if (!fresh(kBrake)) brake_ = Sane(d.brake, 0, 1);
  if (!fresh(kSteer)) steer_ = Sane(d.steer, -1, 1);
  if (!fresh(kHandbrake)) handbrake_ = d.handbrake;
}

// ---- engine, gears -----------------------------------------------------------------

void CarController::StartEngine() { engineRunning = true; }
void CarController::KillEngine() { engineRunning = false; }
void CarController::KillOrStartEngine() { engineRunning = !engineRunning; }

void CarController::SetSemiAutomaticGear(bool on) {
  if (on && !semiAutomaticGear) neutral_ = true;  // the gear button engages forward
  if (!on) neutral_ = false;
  semiAutomaticGear = on;
}

void CarController::ToggleGear() {
  if (neutral_) {
    neutral_ = false;
    direction_ = 1;
  } else {
    direction_ = -direction_;
  }
}

// ---- body and wheels ----------------------------------------------------------------

Rigidbody* CarController::rigid() const {
  if (!rigid_) rigid_ = gameObject()->GetComponent<Rigidbody>();
  return rigid_.get();
}

std::vector<WheelCollider*> CarController::wheels() const { return gameObject()->GetComponentsInChildren<WheelCollider>(); }

void CarController::ResolveWheels() {
  steered_.clear();
  driven_.clear();
  for (auto& w : frontWheels)
    if (w) steered_.push_back(w);
  for (auto& w : rearWheels)
    if (w) driven_.push_back(w);
  Transform* t = transform();
  if (steered_.empty() && driven_.empty()) {
    for (WheelCollider* w : wheels()) {
      float z = t->InverseTransformPoint(w->transform()->position()).z;
      (z > 0 ? steered_ : driven_).push_back(w);
    }
  }
  // Axles: a left and a right wheel at about the same length position.
  axles_.clear();
  std::vector<WheelCollider*> all = wheels();
  std::vector<bool> used(all.size(), false);
  for (size_t i = 0; i < all.size(); ++i) {
    Vector3 pi = t->InverseTransformPoint(all[i]->transform()->position());
    for (size_t j = i + 1; j < all.size() && !used[i]; ++j) {
      Vector3 pj = t->InverseTransformPoint(all[j]->transform()->position());
      if (used[j] || std::fabs(pi.z - pj.z) > 0.5f || (pi.x < 0) == (pj.x < 0)) continue;
      used[i] = used[j] = true;
      axles_.push_back(pi.x < 0 ? std::make_pair(Ref<WheelCollider>(all[i]), Ref<WheelCollider>(all[j]))
                                : std::make_pair(Ref<WheelCollider>(all[j]), Ref<WheelCollider>(all[i])));
    }
  }
  wheelsResolved_ = true;
}

bool CarController::isOutOfWorld() const { return transform()->position().y < worldBottom; }

void CarController::ResetVehicle(Vector3 position, Quaternion rotation) {
  if (!Finite(position) || !Finite({rotation.x, rotation.y, rotation.z}) || !std::isfinite(rotation.w)) return;
  Rigidbody* rb = rigid();
  transform()->SetPosition(position);
  transform()->SetRotation(rotation.Normalized());
  if (rb) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  appliedSteer_ = 0;
  flippedFor_ = 0;
}

void CarController::ApplyAntiRoll(Rigidbody* rb) {
  // Lift the more compressed side of each axle and pull the other down: the body
  // leans, but less.
  if (antiRoll <= 0) return;
  Transform* t = transform();
  Vector3 up = t->up();
  for (auto& [l, r] : axles_) {
    WheelCollider* left = l.get();
    WheelCollider* right = r.get();
    if (!left || !right) continue;
    float f = (left->suspensionCompression() - right->suspensionCompression()) * antiRoll;
    if (left->isGrounded()) rb->AddForceAtPosition(up * f, left->transform()->position());
    if (right->isGrounded()) rb->AddForceAtPosition(up * -f, right->transform()->position());
  }
}

// ---- the step -----------------------------------------------------------------------

void CarController::FixedUpdate() {
  Rigidbody* rb = rigid();
  if (!rb || !rb->bulletBody()) return;
  if (!wheelsResolved_) ResolveWheels();
  // The wheels still there, counted (the lists hold references that read null once a
  // wheel is gone).
  size_t nSteer = 0, nDrive = 0;
  for (const auto& w : steered_) nSteer += w.get() != nullptr;
  for (const auto& w : driven_) nDrive += w.get() != nullptr;
  if (IsPlayerDriven()) ReadPlayerInputs();
  const float dt = Time::fixedDeltaTime();

  Transform* t = transform();
  Vector3 v = rb->velocity();
  Vector3 fwd = t->forward();
  float vForward = Vector3::Dot(v, fwd);
  speed_ = v.magnitude() * 3.6f;

  float drive = throttle_, brake = brake_;
  ShiftGears(vForward, dt, drive, brake);
  const float force = EngineForce(vForward, drive);
  appliedBrake_ = brake;
  const float angle = SteerWheels(dt);
  ApplyWheelTorques(force, brake, angle, nSteer, nDrive);

  // Air drag on the body.
  float vm = v.magnitude();
  if (vm > 0.01f && dragCoefficient > 0) rb->AddForce(v * (-dragCoefficient * vm));
  ApplyAntiRoll(rb);

  // Fuel by distance driven with the engine on.
  if (engineRunning) {
    float metres = vm * dt;
    odometer_ += metres;
    if (fuelConsumptionRate > 0 && std::isfinite(fuelConsumptionRate))
      fuelTank = std::max(0.0f, fuelTank - metres / 1000.0f * fuelPerKilometre * fuelConsumptionRate);
  }

  UpdateReadings(vForward, drive);

  // Flip watch: the body's up axis near or below the horizon.
  if (Vector3::Dot(t->up(), Vector3::up()) < 0.3f) flippedFor_ += dt;
  else flippedFor_ = 0;
}

// Gearbox: an automatic box reverses when the player holds the brake at a standstill
// and goes forward again on the throttle; a semi-automatic one only by ToggleGear.
// A script's brake only ever brakes. In reverse the pedals swap `drive` and `brake`.
void CarController::ShiftGears(float vForward, float dt, float& drive, float& brake) {
  if (!semiAutomaticGear && IsPlayerDriven()) {
    neutral_ = false;
    if (direction_ == 1 && brake_ > 0.1f && throttle_ < 0.1f && vForward < kStandingSpeed) {
      stoppedBrakeTime_ += dt;
      if (stoppedBrakeTime_ >= kReverseHold) direction_ = -1;
    } else {
      stoppedBrakeTime_ = 0;
    }
    if (direction_ == -1 && throttle_ > 0.1f && vForward > -kStandingSpeed) direction_ = 1;
    if (direction_ == -1) std::swap(drive, brake);  // in reverse the brake pedal drives
  } else if (!semiAutomaticGear) {
    neutral_ = false;
    stoppedBrakeTime_ = 0;
  } else if (neutral_ && throttle_ > 0.05f) {
    neutral_ = false;
    direction_ = 1;
  }
}

// Engine: power-limited pull (newtons, signed by the driving direction), none without
// the engine, fuel or a gear.
float CarController::EngineForce(float vForward, float drive) const {
  const bool canDrive = engineRunning && !neutral_ && !(fuelTankCapacity > 0 && fuelTank <= 0);
  if (!(canDrive && drive > 0)) return 0;
  float along = vForward * float(direction_);  // m/s in the driving direction
  float limit = (direction_ == 1 ? maxspeed : reverseSpeed) / 3.6f;
  float pull = std::min(std::max(engineForce, 0.0f), std::max(enginePower, 0.0f) * 1000.0f / std::max(std::fabs(along), 1.0f));
  if (direction_ == -1) pull *= 0.6f;
  // Soft governor over the last few km/h below the top speed.
  float band = 0.05f * limit + 0.5f;
  pull *= std::clamp((limit - along) / band, 0.0f, 1.0f);
  return pull * drive * float(direction_);
}

// Steering: travel-limited, narrower with speed. The front wheels' angle in degrees.
float CarController::SteerWheels(float dt) {
  float target = steer_;
  appliedSteer_ = Mathf::MoveTowards(appliedSteer_, target, std::max(steerSpeed, 0.1f) * dt);
  float speedFrac = maxspeed > 1 ? std::clamp(speed_ / maxspeed, 0.0f, 1.0f) : 0.0f;
  float lock = steerAngle + (highspeedsteerAngle - steerAngle) * speedFrac;
  return appliedSteer_ * lock;
}

// Steer angle, drive and brake torques (newton metres) on each wheel.
void CarController::ApplyWheelTorques(float force, float brake, float angle, size_t nSteer, size_t nDrive) {
  const float totalBrake = brake * std::max(brakeForce, 0.0f);
  const bool braking = brake > 0.02f;
  for (const auto& r : steered_) {
    WheelCollider* w = r.get();
    if (!w) continue;
    w->steerAngle = angle;
    w->motorTorque = 0;
    w->brakeTorque = totalBrake * 0.6f / float(std::max<size_t>(nSteer, 1)) * w->radius;
  }
  for (const auto& r : driven_) {
    WheelCollider* w = r.get();
    if (!w) continue;
    w->steerAngle = 0;
    // A wheel with engine force ignores its brake in Bullet: braking cuts the drive.
    w->motorTorque = braking ? 0 : force / float(std::max<size_t>(nDrive, 1)) * w->radius;
    float b = totalBrake * (nSteer ? 0.4f : 1.0f) / float(std::max<size_t>(nDrive, 1));
    if (handbrake_) b += std::max(handbrakeForce, 0.0f) / float(std::max<size_t>(nDrive, 1));
    w->brakeTorque = b * w->radius;
  }
  if (!braking && !handbrake_ && force == 0) {
    // Coasting: rolling resistance holds a standing vehicle and slows a rolling one.
    size_t n = nSteer + nDrive;
    for (const auto& lists : {&steered_, &driven_})
      for (const auto& r : *lists)
        if (WheelCollider* w = r.get()) w->brakeTorque = rollingResistance / float(std::max<size_t>(n, 1)) * w->radius;
  }
}

// Readings: gear and engine speed (rpm).
void CarController::UpdateReadings(float vForward, float drive) {
  if (neutral_) gear_ = 0;
  else if (direction_ == -1) gear_ = -1;
  else {
    float frac = maxspeed > 1 ? std::clamp(std::fabs(vForward) * 3.6f / maxspeed, 0.0f, 0.999f) : 0.0f;
    gear_ = 1 + int(frac * float(std::max(totalGears, 1)));
  }
  float gearFrac = 0;
  if (gear_ > 0 && maxspeed > 1) {
    float band = maxspeed / float(std::max(totalGears, 1));
    gearFrac = std::clamp((std::fabs(vForward) * 3.6f - band * float(gear_ - 1)) / band, 0.0f, 1.0f);
  } else if (gear_ == -1) {
    gearFrac = std::clamp(std::fabs(vForward) * 3.6f / std::max(reverseSpeed, 1.0f), 0.0f, 1.0f);
  }
  rpm_ = engineRunning ? kIdleRpm + (kMaxRpm - kIdleRpm) * std::max(gearFrac, drive * 0.3f) : 0;
}

void CarController::Update() {
  if (IsPlayerDriven() && Input::GetActionDown(InputAction::Reverse)) ToggleGear();
  UpdateLights();
}

void CarController::UpdateLights() {
  bool left = indicatorsOn == IndicatorsOn::Left || indicatorsOn == IndicatorsOn::All;
  bool right = indicatorsOn == IndicatorsOn::Right || indicatorsOn == IndicatorsOn::All;
  // The blink phase only matters while an indicator is on (most of the time none is).
  bool blinkOn = (left || right) && std::fmod(Time::time(), double(kBlinkPeriod)) < kBlinkPeriod * 0.5;
  for (auto& lamp : leftIndicators)
    if (GameObject* g = lamp.get(); g && g->activeSelf() != (left && blinkOn)) g->SetActive(left && blinkOn);
  for (auto& lamp : rightIndicators)
    if (GameObject* g = lamp.get(); g && g->activeSelf() != (right && blinkOn)) g->SetActive(right && blinkOn);
  bool brakeOn = appliedBrake_ > 0.05f;
  for (auto& lamp : brakeLights)
    if (GameObject* g = lamp.get(); g && g->activeSelf() != brakeOn) g->SetActive(brakeOn);
}

}  // namespace bw
