// The analytics client: collection switch, user properties, session timeout, and
// events with optional parameters. Every accepted event goes to the AnalyticsLog
// (service "firebase") under the name the game sent, and, with an upload URL set, to
// the AnalyticsUploader under its upload name (see UploadEventName).
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace sdk::firebase {

struct Parameter {
  std::string name;
  std::variant<std::string, long long, double> value;

  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, long long v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(static_cast<long long>(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

class Analytics {
 public:
  // On by default, as the real client is; while off, events are not recorded.
  static void SetAnalyticsCollectionEnabled(bool enabled);
  static bool analyticsCollectionEnabled();
  // An empty value removes the property. Invalid names or over-long values are
  // refused with an error line.
  static void SetUserProperty(const std::string& name, const std::string& value);
  // A new session starts when no event came for this long (seconds; default 1800).
  static void SetSessionTimeoutDuration(double seconds);

  // Checks the event (name, at most 25 parameters, parameter names, text values up to
  // 100 characters). A refused event writes one error line and is dropped whole;
  // returns whether it was accepted.
  static bool LogEvent(const std::string& name);
  static bool LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
  static bool LogEvent(const std::string& name, const std::string& parameterName, long long parameterValue);
  static bool LogEvent(const std::string& name, const std::string& parameterName, int parameterValue) {
    return LogEvent(name, parameterName, static_cast<long long>(parameterValue));
  }
  static bool LogEvent(const std::string& name, const std::string& parameterName, double parameterValue);
  static bool LogEvent(const std::string& name, const std::vector<Parameter>& parameters);

  // The session id events are uploaded with (seconds since the epoch of its start).
  static long long sessionId();
  // Defaults again (tests); the uploader is left alone.
  static void Reset();
};

}  // namespace sdk::firebase
