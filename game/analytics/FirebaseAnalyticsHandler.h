// The one object through which screens report named gameplay events. Analytics is
// switched on once the Firebase client has started; events before that are dropped.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/SyncSignal.h"

class FirebaseAnalyticsHandler : public bw::Behaviour {
  BW_COMPONENT(FirebaseAnalyticsHandler)
 public:
  // Minutes of inactivity after which the service starts a new session.
  static constexpr double kSessionTimeoutMinutes = 30;

  static inline FirebaseAnalyticsHandler* Instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("FirebaseAnalyticsHandler", bw::ResetStage::Values, [] { Instance = nullptr; });
  // Raised once when analytics has been switched on.
  static inline bw::SyncSignal<> OnInitialized;
  // Offered for subscription; nothing raises it.
  static inline bw::SyncSignal<> On;

  bw::UIEvent<> onInitialized;  // raised right after OnInitialized
  bool isInitialized = false;
  // The facade exists and has switched analytics on.
  static bool Ready() { return Instance && Instance->isInitialized; }
  // Status lines through PrintStatus; the runtime's log is off for players anyway.
  bool printStatus = true;

  void LogFirebaseEvent(const std::string& eventName);
  void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue);
  // One text parameter per entry, in the given order.
  void LogFirebaseEvent(const std::string& eventName, const std::vector<std::pair<std::string, std::string>>& parameters);
  // `totalParameters` parameters from the two parallel lists.
  void LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                              const std::vector<std::string>& parameterName,
                              const std::vector<std::string>& parameterValue);
  void PrintStatus(const std::string& _string, bool errorLog = false);
  void InitializeFirebase_Analytics();

  void Awake() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  // The one-argument form as an operation (overloads cannot be declared by name;
  // operation parameters are taken by value).
  void LogEventOperation(std::string eventName) { LogFirebaseEvent(eventName); }
  int startUpSubscription_ = 0;
};
