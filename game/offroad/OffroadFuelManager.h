// OffroadFuelManager: the offroad bus's fuel. It drives the gauge, warns once when the
// tank runs low, and when it is empty stops the bus and offers a refill for coins or
// for a rewarded video.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Fields.h"

class OffroadFuelManager : public bw::Behaviour {
  BW_COMPONENT(OffroadFuelManager)
 public:
  static constexpr int kRefillPrice = 500;  // coins
  static constexpr float kGaugeFull = 100;  // the gauge reads fuel / 100
  static constexpr const char* kNotEnoughCash = "Not Enough Cash!";

  static inline OffroadFuelManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OffroadFuelManager", bw::ResetStage::Values, [] { instance = nullptr; });

  float warningThreshold = 12.5f;  // fuel units
  bool fuelWarnShown = false;

  void AskRefill();
  void DoRefillWithCash();
  void DoRefillWithAd();
  void CompleteRefill();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
};
