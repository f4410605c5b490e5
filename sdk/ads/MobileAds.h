// The AdMob-like network's shared types and its SDK-wide calls: start-up with adapter
// states, the request configuration, ad requests, event delivery and the app-state
// notification.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/Event.h"

namespace sdk::admob {

struct AdError {
  AdError() = default;
  AdError(int c, std::string m) : code(c), message(std::move(m)) {}
  int code = 0;
  std::string message;
  std::string domain = "com.busway.sim.ads";
  std::string responseInfo;
  std::string ToString() const;  // "Code: 3, Message: No fill., Domain: ..."
};
using LoadAdError = AdError;

enum class AdPrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
const char* PrecisionName(AdPrecision p);  // "Unknown", "Estimated", ...

// What an impression was paid: micros of the currency (1,000,000 = 1 USD).
struct AdValue {
  int64_t valueMicros = 0;
  AdPrecision precision = AdPrecision::Unknown;
  std::string currencyCode = "USD";
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

enum class Tag { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
  Tag tagForChildDirectedTreatment = Tag::Unspecified;
  Tag tagForUnderAgeOfConsent = Tag::Unspecified;
  bool publisherFirstPartyIdEnabled = false;
  std::vector<std::string> testDeviceIds;
};

struct AdapterStatus {
  bool ready = false;
  std::string description;
  int latencyMillis = 0;
};

struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

enum class AppState { Background = 0, Foreground = 1 };

class MobileAds {
 public:
  // When set, every callback and ad event reaches the caller on the main thread (at
  // the start of the next frame); otherwise on the SDK's worker thread.
  static void SetRaiseAdEventsOnMainThread(bool on);
  static bool raiseAdEventsOnMainThread();
  static void DisableCrashReporting();
  static bool crashReportingDisabled();

  // Starts the SDK; `done` receives the adapters' states, or null when start-up failed.
  // A second call while starting or started only adds `done`.
  static void Initialize(std::function<void(const InitializationStatus*)> done);
  static bool initialized();

  static void SetRequestConfiguration(const RequestConfiguration& config);
  static RequestConfiguration requestConfiguration();

  // The SDK's own application preferences (integers by name).
  static void SetApplicationPreference(const std::string& key, int value);
  static bool GetApplicationPreference(const std::string& key, int* value);

  // The requests ads were loaded with, oldest first (the last 256), for checks.
  struct SentRequest {
    std::string adUnitId;
    std::string format;
    AdRequest request;
  };
  static std::vector<SentRequest> sentRequests();

  // Raised when the app goes to the background or returns (followed from the
  // platform's pause notification, once per frame).
  static bw::Signal<AppState>& AppStateChanged();

  // SDK internals shared by the ad classes.
  static void Deliver(std::function<void()> fn);
  static void RecordRequest(const std::string& adUnitId, const std::string& format, const AdRequest& request);
  // Why a load answering now brings no ad whatever the dice say, as the real SDK's error
  // codes: 1 an empty unit id, 0 after a failed start-up, 2 while the device has no
  // network. False when the load may fill.
  static bool LoadRefused(const std::string& adUnitId, LoadAdError* err);
};

}  // namespace sdk::admob
