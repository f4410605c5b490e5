// The event analytics facade.
#include "game/analytics/FirebaseAnalyticsHandler.h"

#include <algorithm>

#include "game/remote/FirebaseInitializer.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "sdk/firebase/Analytics.h"

using namespace bw;
using sdk::firebase::Analytics;
using sdk::firebase::Parameter;

// Switches Firebase Analytics on once and forwards named events to it. Awake claims the static
// Instance, subscribes to the start-up signal and also checks whether start-up is already over, so
// the order in which the two objects wake does not matter. Every logging form tests isInitialized
// first and drops the event while it is false; nothing is queued. OnDestroy gives back both the
// subscription and Instance.
BW_REGISTER_COMPONENT(FirebaseAnalyticsHandler);

namespace {
constexpr const char* kSignUpProperty = "sign_up_method";
constexpr const char* kSignUpMethod = "Google";
constexpr const char* kAppOpenEvent = "app_open";
constexpr const char* kInitializing = "Initializing Firebase Analytics...";
constexpr const char* kInitialized = "Firebase Analytics initialized.";
}  // namespace

void FirebaseAnalyticsHandler::Awake() {
  // A second handler destroys its whole game object, not just this component. It returns before
  // subscribing, so its subscription id stays 0 and its OnDestroy has nothing to release.
  if (Instance && Instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  Instance = this;
  // The lambda holds a bare this inside a static signal, so the id has to be kept for OnDestroy to
  // unsubscribe with.
  startUpSubscription_ = FirebaseInitializer::OnInitialized.Subscribe([this] { InitializeFirebase_Analytics(); });
  // The signal may have been raised before this object subscribed, so the flag is read as well. If
  // both routes fire, the second call returns at the isInitialized test.
  if (FirebaseInitializer::Instance && FirebaseInitializer::Instance->FirebaseInitialized) InitializeFirebase_Analytics();
}

void FirebaseAnalyticsHandler::OnDestroy() {
  // Always let go of the start-up notification: it is static and would otherwise call
  // into a destroyed object, whether or not the start-up object is still there.
  if (startUpSubscription_) FirebaseInitializer::OnInitialized.Unsubscribe(startUpSubscription_);
  startUpSubscription_ = 0;
  // A duplicate on its way out must not clear the pointer to the handler that stays.
  if (Instance == this) Instance = nullptr;
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
  if (isInitialized) return;
  PrintStatus(kInitializing);
  Analytics::SetAnalyticsCollectionEnabled(true);
  Analytics::SetUserProperty(kSignUpProperty, kSignUpMethod);
  // The service takes seconds: 30 minutes give 1800.
  Analytics::SetSessionTimeoutDuration(kSessionTimeoutMinutes * 60);
  // Set before the two notifications, so that a subscriber can log events from its handler and a
  // nested call returns at once. Events logged there precede app_open.
  isInitialized = true;
  OnInitialized.Raise();
  onInitialized.Invoke();
  Analytics::LogEvent(kAppOpenEvent);
  PrintStatus(kInitialized);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) {
  if (!isInitialized) return;
  Analytics::LogEvent(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                                                const std::string& parameterValue) {
  if (!isInitialized) return;
  Analytics::LogEvent(eventName, parameterName, parameterValue);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName,
                                                const std::vector<std::pair<std::string, std::string>>& parameters) {
  if (!isInitialized) return;
  std::vector<Parameter> ps;
  for (auto& [name, value] : parameters) ps.emplace_back(name, value);
  Analytics::LogEvent(eventName, ps);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                                                      const std::vector<std::string>& parameterName,
                                                      const std::vector<std::string>& parameterValue) {
  if (!isInitialized) return;
  // A count past either list would read beyond it: only the pairs that exist are sent.
  size_t n = std::min({static_cast<size_t>(std::max(totalParameters, 0)), parameterName.size(), parameterValue.size()});
  // With totalParameters 5 and lists of 3 and 4 entries, n is 3: the error is logged and the event
  // still goes out with three parameters. A negative count is treated as 0, which sends the event
  // without parameters and logs no error.
  if (n < static_cast<size_t>(std::max(totalParameters, 0)))
    Debug::LogError("LogFirebaseEvent_Group: '" + eventName + "' asks for " + std::to_string(totalParameters) +
                    " parameters but has " + std::to_string(n));
  std::vector<Parameter> ps;
  for (size_t i = 0; i < n; ++i) ps.emplace_back(parameterName[i], parameterValue[i]);
  Analytics::LogEvent(eventName, ps);
}

void FirebaseAnalyticsHandler::PrintStatus(const std::string& _string, bool errorLog) {
  // Switching printStatus off silences the error lines as well as the ordinary ones.
  if (!printStatus) return;
  if (errorLog) Debug::LogError(_string);
  else Debug::Log(_string);
}

void FirebaseAnalyticsHandler::Fields(FieldVisitor& v) {
  v.Field("isInitialized", isInitialized);
  v.Field("printStatus", printStatus);
  v.Event("onInitialized", onInitialized);
}

void FirebaseAnalyticsHandler::Operations(OperationVisitor& o) {
  o.Op("LogFirebaseEvent", this, &FirebaseAnalyticsHandler::LogEventOperation);
  o.Op("InitializeFirebase_Analytics", this, &FirebaseAnalyticsHandler::InitializeFirebase_Analytics);
}
