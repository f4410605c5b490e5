// Settings of the Firebase stand-ins, set by the app driver from the command line
// (--remote-config, --analytics-url) and by tests. Thread-safe: the
// network workers read them.
#pragma once

#include <string>

namespace sdk::firebase {

class Settings {
 public:
  // Where Remote Config fetches its template: http, https or file URL. Empty: every
  // fetch fails as an error and the game runs on its in-app defaults.
  static void SetRemoteConfigUrl(const std::string& url);
  static std::string remoteConfigUrl();

  // Where analytics events are uploaded in batches (Measurement Protocol body).
  // Empty: events stay in the local log only.
  static void SetAnalyticsUrl(const std::string& url);
  static std::string analyticsUrl();

  // Where the analytics log, the upload queue and the app instance id live: this
  // setting when given, else (windowed runs) the platform's data directory. Empty when
  // there is none: nothing goes to disk. Resolve on the main thread.
  static void SetDataDir(const std::string& dir);
  static std::string dataDirectory();

  // The answer of the app's dependency check (0 available; 1..7 the client's reasons
  // for being unavailable), to exercise the failure path.
  static void SetDependencyStatus(int status);
  static int dependencyStatus();

  // Certificate authorities for https requests; empty uses the system's store.
  static void SetCaCertFile(const std::string& file);
  static std::string caCertFile();

  // Back to the defaults (tests).
  static void Reset();
};

}  // namespace sdk::firebase
