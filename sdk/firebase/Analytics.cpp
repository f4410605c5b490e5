// The analytics client.
#include "sdk/firebase/Analytics.h"

#include <chrono>
#include <mutex>

#include "runtime/core/Log.h"
#include "sdk/firebase/AnalyticsLog.h"
#include "sdk/firebase/AnalyticsNames.h"
#include "sdk/firebase/AnalyticsUploader.h"
#include "sdk/firebase/App.h"
#include "runtime/core/GlobalReset.h"

namespace sdk::firebase {
namespace {
// Checks events and user properties, then hands them to the log and the uploader. The shorter
// LogEvent overloads wrap what they get in a parameter list and end in the vector overload, which
// does the checking, picks the session and delivers. The collection switch, the timeout and the
// session sit in one g_state, read and written under g_mu. That mutex is released before the log
// and the uploader are called, since both take locks of their own.
struct State {
  bool collection = true;
  double sessionTimeout = 1800;
  double lastEvent = -1;  // wall-clock seconds
  // Zero means no session yet; LogEvent then starts one without looking at lastEvent.
  long long sessionId = 0;
};
std::mutex g_mu;
State g_state;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Refuse(const std::string& name, const std::string& why) {
  bw::Debug::LogError("[Analytics] event '" + name + "' refused: " + why);
}
}  // namespace

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lk(g_mu);
  g_state.collection = enabled;
}

bool Analytics::analyticsCollectionEnabled() {
  std::lock_guard lk(g_mu);
  return g_state.collection;
}

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
  if (std::string why = CheckUserPropertyName(name); !why.empty()) {
    bw::Debug::LogError("[Analytics] user property '" + name + "' refused: " + why);
    return;
  }
  if (value.size() > kMaxUserPropertyValueLength) {
    bw::Debug::LogError("[Analytics] user property '" + name + "' refused: value is longer than 36 characters");
    return;
  }
  AnalyticsUploader::Get().SetUserProperty(name, value);
}

void Analytics::SetSessionTimeoutDuration(double seconds) {
  std::lock_guard lk(g_mu);
  // Zero or less is stored as 0, so an event later than the previous one renews the session. Ids
  // are whole seconds, though: events at 100.2 and 100.7 both get id 100.
  g_state.sessionTimeout = seconds > 0 ? seconds : 0;
}

long long Analytics::sessionId() {
  std::lock_guard lk(g_mu);
  return g_state.sessionId;
}

bool Analytics::LogEvent(const std::string& name) { return LogEvent(name, std::vector<Parameter>{}); }

bool Analytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
  return LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}

bool Analytics::LogEvent(const std::string& name, const std::string& parameterName, long long parameterValue) {
  return LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}

bool Analytics::LogEvent(const std::string& name, const std::string& parameterName, double parameterValue) {
  return LogEvent(name, std::vector<Parameter>{Parameter(parameterName, parameterValue)});
}

bool Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // The one rejection that writes no error line, since a switched-off client is not a fault of the
  // event.
  if (!analyticsCollectionEnabled()) return false;
  std::string why;
  if (!App::Usable(&why)) {
    Refuse(name, why);
    return false;
  }
  // The game's names are readable texts ("LEVEL COMPLETE"); the service would drop
  // them, so they are checked, and uploaded, under their mended form.
  std::string uploadName = UploadEventName(name);
  if (why = CheckEventName(uploadName); !why.empty()) {
    Refuse(name, why);
    return false;
  }
  if (parameters.size() > kMaxEventParameters) {
    Refuse(name, "more than 25 parameters");
    return false;
  }
  // Starting from an object makes an event without parameters serialise as {} and not as null.
  nlohmann::json params = nlohmann::json::object();
  for (const Parameter& p : parameters) {
    if (why = CheckParameterName(p.name); !why.empty()) {
      Refuse(name, why + " ('" + p.name + "')");
      return false;
    }
    // Assigning to a key that exists would silently replace the first value.
    if (params.contains(p.name)) {
      Refuse(name, "parameter '" + p.name + "' given twice");
      return false;
    }
    if (auto* s = std::get_if<std::string>(&p.value)) {
      if (s->size() > kMaxParameterValueLength) {
        Refuse(name, "value of '" + p.name + "' is longer than 100 characters");
        return false;
      }
      params[p.name] = *s;
    } else if (auto* l = std::get_if<long long>(&p.value)) {
      params[p.name] = *l;
    } else {
      params[p.name] = std::get<double>(p.value);
    }
  }

  // The session is touched only after the last check, so a refused event neither starts a session
  // nor prolongs one.
  long long session;
  {
    std::lock_guard lk(g_mu);
    double now = WallSeconds();
    // With the default 1800 seconds and a last event at 1000, an event at 2800 stays in the
    // session, while one at 2801 starts session 2801.
    if (g_state.sessionId == 0 || now - g_state.lastEvent > g_state.sessionTimeout)
      g_state.sessionId = static_cast<long long>(now);
    g_state.lastEvent = now;
    session = g_state.sessionId;
  }

  AnalyticsLog::Get().Record("firebase", name, params);
  // The upload gets a copy, so the two service fields added below stay out of the log's record.
  nlohmann::json upload = params;
  upload["session_id"] = session;
  upload["engagement_time_msec"] = 1;
  AnalyticsUploader::Get().Enqueue({{"name", uploadName}, {"params", std::move(upload)}});
  return true;
}

void Analytics::Reset() {
  std::lock_guard lk(g_mu);
  g_state = State{};
}
BW_RESET_GLOBAL("firebase Analytics", Values, [] { Analytics::Reset(); });

}  // namespace sdk::firebase
