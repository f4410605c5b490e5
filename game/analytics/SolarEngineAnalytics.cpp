// SolarEngine start-up: pre-initialise, then initialise with logging on and remote
// configuration enabled; the callbacks only write a log line.
#include "game/analytics/SolarEngineAnalytics.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/SolarEngineSdk.h"

using namespace bw;

// Settles the app key in Awake and starts the SDK with it in Start, so the key must be final
// before Start runs. Both SDK calls receive the same AppKey.
BW_REGISTER_COMPONENT(SolarEngineAnalytics);

void SolarEngineAnalytics::Awake() {
  // A key already in the field wins; the settings are only the fallback. The static copy is taken
  // afterwards so that it holds the key actually used.
  if (AppKey.empty()) AppKey = sdk::ads::AdSimulator::Get().settings().solarAppKey;
  AppkeyStatic = AppKey;
}

void SolarEngineAnalytics::Start() {
  using namespace sdk::solarengine;
  SolarEngine::PreInitSeSdk(AppKey);
  SEConfig config;
  config.logEnabled = true;
  // The callbacks capture nothing, so they stay valid after this component is destroyed.
  config.attributionCallback = [](int code, const std::string& data) {
    if (code == 0) Debug::Log("SolarEngine attribution: " + data);
    else Debug::Log("SolarEngine attribution failed with code " + std::to_string(code));
  };
  config.initCompletedCallback = [](int code) { Debug::Log("SolarEngine initialised with code " + std::to_string(code)); };
  RCConfig rc;
  rc.enable = true;
  SolarEngine::InitSeSdk(AppKey, config, rc);
}

void SolarEngineAnalytics::Fields(FieldVisitor& v) { v.Field("AppKey", AppKey); }
