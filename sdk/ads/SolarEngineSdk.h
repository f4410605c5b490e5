// The SolarEngine stand-in: pre-initialise and initialise with the app key (settings,
// never code) and the ad-impression record, written to the durable analytics log as
// service "solarengine".
#pragma once

#include <functional>
#include <map>
#include <string>

namespace sdk::solarengine {

struct SEConfig {
  bool logEnabled = false;
  bool isDebugModel = false;
  bool isGDPRArea = false;
  bool isCoppaEnabled = false;
  bool isKidsAppEnabled = false;
  bool disableRecordLog = false;
  std::function<void(int code, const std::string& data)> attributionCallback;
  std::function<void(int code)> initCompletedCallback;
};

struct RCConfig {
  bool enable = false;
  int mergeType = 0;
  std::map<std::string, std::string> customIDProperties;
};

// One paid impression, field by field.
struct ImpressionAttributes {
  std::string adPlatform;
  std::string mediationPlatform;
  std::string adAppId;
  std::string adId;
  int adType = 0;
  double ecpm = 0;
  std::string currencyType;
  bool rendered = false;
  std::map<std::string, std::string> customProperties;
};

class SolarEngine {
 public:
  static void PreInitSeSdk(const std::string& appKey);
  // The completion callback runs on the main thread with 0 on success (101 without a
  // key); the attribution callback follows with the simulated attribution data.
  static void InitSeSdk(const std::string& appKey, const SEConfig& config, const RCConfig& rc);
  static bool initialized();
  static void TrackAdImpression(const ImpressionAttributes& record);
};

}  // namespace sdk::solarengine
