// Starts the SolarEngine SDK with the app key, and names the ad-type codes that go
// with every impression record.
#pragma once

#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"

class SolarEngineAnalytics : public bw::Behaviour {
  BW_COMPONENT(SolarEngineAnalytics)
 public:
  // Ad-type codes of the impression record.
  static constexpr int kRewarded = 1;  // rewarded and rewarded interstitial
  static constexpr int kAppOpen = 2;
  static constexpr int kInterstitial = 3;
  static constexpr int kBanner = 5;
  static constexpr int kMediumRectangle = 6;

  // The SolarEngine app key. Left empty in scene data: the key is a secret and comes
  // from the settings (or BUSWAY_SOLAR_APP_KEY) instead.
  std::string AppKey;
  static inline std::string AppkeyStatic;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("SolarEngineAnalytics", bw::ResetStage::Values, [] { AppkeyStatic.clear(); });

  void Awake() override;
  void Start() override;
  void Fields(bw::FieldVisitor& v) override;
};
