// Firebase client start-up.
#include "game/remote/FirebaseInitializer.h"

#include <fmt/format.h>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "sdk/firebase/Analytics.h"
#include "sdk/firebase/App.h"

using namespace bw;
using sdk::firebase::DependencyStatus;
using sdk::firebase::Task;

// Starts the Firebase client and offers the start-up as a task others can wait on. Awake keeps the
// first instance and its task; the dependency check completes that task in a main-thread callback.
// The task also completes normally when the client is unavailable, so FirebaseInitialized tells
// whether it really started.
BW_REGISTER_COMPONENT(FirebaseInitializer);

namespace {
constexpr const char* kInitializedMessage = "[Firebase] Initialized successfully.";
constexpr const char* kUnresolvedMessage = "[Firebase] Could not resolve dependencies: {0}";
}  // namespace

void FirebaseInitializer::Awake() {
  // A second instance removes its whole object and leaves the first one's start-up alone.
  if (Instance && Instance != this) {
    Object::Destroy(gameObject());
    return;
  }
  Instance = this;
  initializeTask = InitializeFirebaseAsync();
}

void FirebaseInitializer::OnDestroy() {
  // A duplicate that goes away must not clear the pointer to the first instance.
  if (Instance == this) Instance = nullptr;
}

Task<> FirebaseInitializer::WaitForFirebaseInitializedAsync() {
  if (!Instance || !Instance->started_) return Task<>::FromResult({});
  return Instance->initializeTask;
}

Task<> FirebaseInitializer::InitializeFirebaseAsync() {
  started_ = true;
  Task<> done;
  // The check may answer after this object is gone, so the callback holds a reference it can test.
  Ref<FirebaseInitializer> self = this;
  Task<DependencyStatus> check = sdk::firebase::App::CheckAndFixDependenciesAsync();
  check.ContinueWithOnMainThread([self, done](Task<DependencyStatus> answered) mutable {
    if (!answered.IsCompletedSuccessfully()) {
      // The check itself broke down: the only way this task ends in error.
      done.SetError(answered.Error());
      return;
    }
    FirebaseInitializer* me = self.get();
    if (!me) {
      // Destroyed while the client was checking: nobody is left to report to.
      done.SetResult({});
      return;
    }
    DependencyStatus status = answered.Result();
    me->dependencyStatus = static_cast<int>(status);
    if (status != DependencyStatus::Available) {
      Debug::LogError(fmt::format(kUnresolvedMessage, sdk::firebase::DependencyStatusName(status)));
      done.SetResult({});
      return;
    }
    sdk::firebase::Analytics::SetAnalyticsCollectionEnabled(true);
    // Set before the events, so their listeners already find it true.
    me->FirebaseInitialized = true;
    Debug::Log(kInitializedMessage);
    OnInitialized.Raise();
    // A listener of OnInitialized may have destroyed this object, so the reference is tested
    // again.
    if (FirebaseInitializer* still = self.get()) still->onInitialized.Invoke();
    done.SetResult({});
  });
  return done;
}

void FirebaseInitializer::Fields(FieldVisitor& v) {
  v.Field("FirebaseInitialized", FirebaseInitialized);
  v.Field("dependencyStatus", dependencyStatus);
  v.Event("onInitialized", onInitialized);
}
