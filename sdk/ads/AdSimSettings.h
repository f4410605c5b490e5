// How the simulated ad networks behave: fill rates, latencies, failures, prices and ad
// lengths per network and format (and per ad unit), read from the --ads JSON file.
//
//   {"seed": 7,
//    "admob": {"init": {"latency": 0.5, "fails": false, "never": false,
//                       "adapters": {"GoogleMobileAds": true}},
//              "interstitial": {"fill": 0.9, "latency": [0.2, 3], "displayFail": 0.01,
//                               "ecpm": [5, 15], "length": 5, "closeDelay": 5,
//                               "autoClose": -1},
//              "units": {"ca-app-pub-.../1033173712": {"fill": 0}}},
//    "max": {"sdkKey": "...", "init": {...}, "banner": {"refresh": 30}, "mrec": {...}, ...},
//    "consent": {"geography": "eea", "latency": 0.3, "updateFails": false, "formFails": false},
//    "tracking": "authorized",
//    "geo": {"url": "http://127.0.0.1:8080/country/", "timeout": 3} or {"country": "FR"},
//    "gameanalytics": {"gameKey": "...", "secretKey": "...", "url": "https://..."},
//    "solarengine": {"appKey": "...", "url": "https://..."}}
//
// Formats: "banner", "mrec", "interstitial", "rewarded", "rewardedInterstitial", "appOpen".
// Unknown keys and wrong types are refused with the key's path, so a scripted failure
// cannot be silently ignored. Keys and secrets may also come from the environment
// (BUSWAY_MAX_SDK_KEY, BUSWAY_SOLAR_APP_KEY, BUSWAY_GA_GAME_KEY, BUSWAY_GA_SECRET_KEY).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace sdk::ads {

enum class Network { AdMob = 0, Max = 1 };
enum class Format { Banner, MediumRectangle, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
constexpr int kFormatCount = 6;

const char* NetworkName(Network n);  // "admob", "max"
const char* FormatName(Format f);    // the settings key: "banner", "mrec", ...

// Behaviour of one format (or one unit) on one network.
struct FormatSettings {
  double fill = 1.0;                     // chance that a load brings an ad
  double latencyMin = 0.2, latencyMax = 3.0;  // seconds of real time a load takes
  double displayFail = 0.0;              // chance that a show fails instead of opening
  double ecpmMin = 1, ecpmMax = 1;       // USD per thousand impressions
  double length = 5;                     // seconds until a rewarded ad grants its reward
  double closeDelay = 5;                 // seconds until the close button appears
  double autoClose = -1;                 // seconds after which the "viewer" closes it; < 0 never
  double refresh = 30;                   // banners: seconds between automatic reloads
};

struct InitSettings {
  double latency = 0.5;  // seconds of real time until the initialised callback
  bool fails = false;    // the callback arrives without a status
  bool never = false;    // the callback never arrives (a network that does not answer)
  std::map<std::string, bool> adapters;  // mediation adapter name -> ready
};

struct NetworkSettings {
  InitSettings init;
  FormatSettings formats[kFormatCount];
  std::map<std::string, nlohmann::json> units;  // ad-unit id -> overrides
};

struct ConsentSettings {
  std::string geography = "other";  // where the device is: "eea", "us" (regulated state), "other"
  double latency = 0.3;             // seconds for an information update
  bool updateFails = false;
  bool formFails = false;
};

struct GeoSettings {
  std::string url;        // country endpoint; empty: no look-up service (the look-up fails)
  std::string country;    // when set, the simulated answer (no network at all)
  double timeout = 3;     // seconds for the whole request
};

struct AdSimSettings {
  uint64_t seed = 1;
  NetworkSettings networks[2];
  ConsentSettings consent;
  int trackingStatus = 3;  // 0 not determined, 1 restricted, 2 denied, 3 authorised
  GeoSettings geo;
  std::string maxSdkKey, solarAppKey, gaGameKey, gaSecretKey;
  std::string gaUploadUrl, solarUploadUrl;  // where their records go; empty: local log only

  // Realistic defaults: loads of 0.2 to 3 s; eCPM banner 0.5-2, interstitial 5-15,
  // rewarded 10-25 USD.
  static AdSimSettings Defaults();
  // Defaults overridden by `doc`; false with the offending key's path in `error`.
  static bool FromJson(const nlohmann::json& doc, AdSimSettings* out, std::string* error);
  static bool FromFile(const std::string& path, AdSimSettings* out, std::string* error);

  // Format settings for `unitId` on `net`: the format's, then the unit's overrides.
  FormatSettings For(Network net, Format f, const std::string& unitId) const;
};

}  // namespace sdk::ads
