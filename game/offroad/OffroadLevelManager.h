// OffroadLevelManager: the offroad level's script. It makes the passenger pool and
// places it at the stops, lights one stop at a time, holds the bus while asked, and
// at each arrival parks the bus by a scripted manoeuvre and serves the stop by its
// type; after the last stop the game manager completes the level.
#pragma once

#include <string>
#include <vector>

#include "game/offroad/OffroadBusStop.h"
#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Math.h"

namespace bw {
class CarController;
class VirtualCamera;
}  // namespace bw
class Pessenger;

class OffroadLevelManager : public bw::Behaviour {
  BW_COMPONENT(OffroadLevelManager)
 public:
  static constexpr const char* kDroppedOff = "Passengers Dropped Off!";
  static constexpr const char* kPickedUp = "Passengers Picked Up!";
  static constexpr bw::Color kDroppedOffColor{0, 1, 1, 1};
  static constexpr bw::Color kPickedUpColor{0, 1, 0, 1};

  // Parking, as in career: the bus is placed behind the stop (stop frame, metres) and
  // steered out and back until square with the stop (relative yaw, degrees).
  static constexpr bw::Vector3 kParkOffset{-4, 0, -17};
  static constexpr float kLift = 0.2f;
  static constexpr float kParkOutYaw = 25;
  static constexpr float kParkInYaw = 0.1f;
  static constexpr float kTrafficClearRadius = 100;

  static inline OffroadLevelManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OffroadLevelManager", bw::ResetStage::Values, [] { instance = nullptr; });

  std::vector<OffroadBusStop> busStops;
  std::vector<bw::Ref<Pessenger>> passengerPrefabs;  // inactive templates in the scene
  bool stopBus = false;
  int currentStopIndex = 0;
  int passengersOnBus = 0;
  std::vector<bw::Ref<Pessenger>> allPassengers;  // the pool, made at start

  void ActivateStop(int idx);
  void OnBusArrived(BusStop* arrivedStop, int idx);
  void EnableRemainingTriggers();
  bw::Coroutine OffroadParkAndService(bw::Ref<BusStop> stopObj, int idx);

  BusStop* StopAt(int idx) const;
  int StopCount() const { return static_cast<int>(busStops.size()); }
  // Level-data problems (no stops, missing stops, triggers or cameras, more waiting
  // passengers than standing points); empty when the data is sound.
  std::vector<std::string> ValidateStops() const;
  void Validate(std::vector<std::string>& problems) override;

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bw::CarController* Bus() const;
  void MakePool();
  void Distribute();
  void HoldBus();
  void PlaceBehind(BusStop* stop);
  void Flash();
  // From an arrival to the end of its service. The hold flag alone does not cover the
  // service: it is off while the scripted driver parks the bus, and the bus may cross
  // the stop's volume again then.
  bool servicing_ = false;
};
