// The Remote Config service: in-app defaults, fetching the template from the URL in
// Settings (off the main thread), activation, per-key values with their source, and
// the last-fetch information.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/net/NetWorker.h"
#include "sdk/firebase/ConfigValue.h"
#include "sdk/firebase/Task.h"

namespace sdk::firebase {

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigInfo {
  // Pending while a fetch is on its way (and before the first one has ended).
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  // Wall-clock time of the last successful fetch; the epoch when there was none.
  std::chrono::system_clock::time_point fetchTime{};
  // Until when the server asked not to be asked again (HTTP 429 + Retry-After).
  std::chrono::system_clock::time_point throttledEndTime{};
};

struct ConfigSettings {
  uint64_t fetchTimeoutInMilliseconds = 60000;            // whole fetch, connect included
  uint64_t minimumFetchIntervalInMilliseconds = 43200000;  // cache age for FetchAsync()
};

using ConfigDefaults = std::vector<std::pair<std::string, std::string>>;

// UTC "2024-05-01 13:45:00Z", for log lines.
std::string FormatUtc(std::chrono::system_clock::time_point t);

class RemoteConfig {
 public:
  static RemoteConfig& DefaultInstance();
  // The error of a fetch while the device has no network (its status is Failure, reason Error).
  static constexpr const char* kOfflineError = "The client is offline.";
  RemoteConfig() = default;
  ~RemoteConfig() { Reset(); }
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  Task<> SetConfigSettingsAsync(const ConfigSettings& settings);
  ConfigSettings configSettings() const;
  // Replaces the in-app defaults (values as text).
  Task<> SetDefaultsAsync(const ConfigDefaults& defaults);

  // Fetches unless the last successful fetch is younger than `cacheExpiration`
  // seconds (0: always ask the server). Faults when the fetch fails; Info() then says
  // why (throttled or error). The served values take effect on ActivateAsync.
  Task<> FetchAsync(double cacheExpirationSeconds);
  Task<> FetchAsync();
  // Makes the last fetched values the active ones; true when anything new was activated.
  Task<bool> ActivateAsync();

  // Active keys (template order), then in-app default keys not among them.
  std::vector<std::string> Keys() const;
  // The active value, else the in-app default, else a static empty value.
  ConfigValue GetValue(const std::string& key) const;
  ConfigInfo Info() const;

  // The wall clock the fetch interval and the server's Retry-After are measured on: the
  // system clock, unless a test sets its own (null goes back to the system clock).
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  void SetClock(WallClock clock);

  // Cancels fetches in flight and forgets every value and setting, the clock included (tests).
  void Reset();
  // Waits until queued fetches have ended (tests).
  void WaitIdle() { worker_.WaitIdle(); }

 private:
  void DoFetch(Task<> task, double cacheExpiration, bw::HttpCancel& cancel);
  void Finish(Task<>& task, LastFetchStatus status, FetchFailureReason reason, const std::string& error);
  std::chrono::system_clock::time_point Now() const;

  mutable std::mutex clockMu_;  // apart from mu_: the clock is read with mu_ held too
  WallClock clock_;

  mutable std::mutex mu_;
  ConfigSettings settings_;
  ConfigDefaults defaults_;
  std::vector<std::pair<std::string, std::string>> fetched_, active_;
  uint64_t fetchedSerial_ = 0, activeSerial_ = 0;
  ConfigInfo info_;
  int outstanding_ = 0;  // fetches queued or running
  bool everFetched_ = false;
  // Last: destroyed first, so no job runs against a half-destroyed service.
  bw::NetWorker worker_;
};

}  // namespace sdk::firebase
