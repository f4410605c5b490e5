// The store of remotely tunable values: a fixed list of named entries filled once per
// launch from the Remote Config service (falling back to each entry's default), and
// the answer to every feature and ad-placement question of the game by key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/remote/remoteData.h"
#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/SyncSignal.h"
#include "sdk/firebase/ConfigValue.h"
#include "sdk/firebase/RemoteConfig.h"

class FirebaseRemoteConfigHandler : public bw::Behaviour {
  BW_COMPONENT(FirebaseRemoteConfigHandler)
 public:
  using Type = remoteData::Type;
  // What every unanswerable lookup returns.
  static constexpr const char* kDefault = "default";

  static inline FirebaseRemoteConfigHandler* Instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("FirebaseRemoteConfigHandler", bw::ResetStage::Values, [] { Instance = nullptr; });
  // Values are ready; raised on the main thread. Subscribe from any thread.
  static inline bw::SyncSignal<> OnRemoteConfigUpdated;
  // The last fetch failed; raised on the main thread.
  static inline bw::SyncSignal<> OnRemoteConfigFailed;

  // The value of `key` from the store's instance, or "default" while there is none: the
  // one lookup behind every remote value the game reads.
  static std::string Value(const std::string& key);
  // A remote flag is on when its value is exactly "True".
  static bool FlagOn(const std::string& key) { return Value(key) == "True"; }
  // Whether informational lines are written. The switch is the ad orchestrator's
  // DebugMode; the orchestrator sits above this store, so the ad layer fills this in when
  // the program starts. Unset: no lines.
  static inline bool (*statusLinesOn)() = nullptr;

  std::vector<remoteData> RemoteData;
  // In-app defaults handed to the service: created empty and never filled, so each
  // entry's defaultvalue is the only default that matters.
  sdk::firebase::ConfigDefaults dict;
  bw::UIEvent<> onRemoteConfigUpdated;  // raised together with OnRemoteConfigUpdated
  bool initialized = false;

  std::string GetRemoteDataValueByString(std::string key);
  std::string GetRemoteDataValueByIndex(int index);
  bool IsKeyMatchValue(std::string key, std::string expectedValue);
  std::string AddOrUpdateKey(std::string key, std::string value, std::string defaultValue);
  void CheckInitilization();
  static std::string GetNormalizedKey(const std::string& key);
  static std::string GetValueByType(const sdk::firebase::ConfigValue& configValue, Type type);
  // Informational lines: written only while statusLinesOn answers true.
  static void PrintStatus(const std::string& text, bool errorLog = false);

  bw::Coroutine InitializeFirebase_RemoteConfig(sdk::firebase::ConfigDefaults dictionary);
  void FetchDataAsync();
  void FetchComplete(sdk::firebase::Task<> fetchTask);
  void LoadManual_RemoteData();
  void LoadManual_DefaultData();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine StartUp();
  void RaiseUpdated();
  // A newcomer while another store is the instance: it stays idle.
  bool idle_ = false;
  // FetchComplete runs counted, so the start-up can wait for its own fetch.
  int fetchesStarted_ = 0;
  int fetchesCompleted_ = 0;
};
