// Starts the Firebase client once per launch and lets dependants wait for it.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/SyncSignal.h"
#include "sdk/firebase/Task.h"

class FirebaseInitializer : public bw::Behaviour {
  BW_COMPONENT(FirebaseInitializer)
 public:
  // The dependency check's answer before it arrives: "unavailable for another reason".
  static constexpr int kStatusUnchecked = 7;

  static inline FirebaseInitializer* Instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("FirebaseInitializer", bw::ResetStage::Values, [] { Instance = nullptr; });
  // Raised once, on the main thread, when the client started successfully.
  static inline bw::SyncSignal<> OnInitialized;

  bw::UIEvent<> onInitialized;  // raised right after OnInitialized
  bool FirebaseInitialized = false;
  int dependencyStatus = kStatusUnchecked;
  // The running or finished start-up; completes whether the client started or not.
  sdk::firebase::Task<> initializeTask = sdk::firebase::Task<>::FromResult({});

  // The start-up task of the global instance, or a completed task when none began.
  static sdk::firebase::Task<> WaitForFirebaseInitializedAsync();
  sdk::firebase::Task<> InitializeFirebaseAsync();

  void Awake() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;

 private:
  bool started_ = false;
};
