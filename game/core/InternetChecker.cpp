// The connectivity check.
#include "game/core/InternetChecker.h"

#include <string>

#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Transform.h"
#include "runtime/platform/Platform.h"

using namespace bw;

BW_REGISTER_COMPONENT(InternetChecker);

namespace {
// Starts the host activity for an intent action; false with the reason when it
// cannot. Desktop builds have no host activity, so the request fails there, as it
// does on devices without that screen.
bool StartHostActivity(const std::string& action, std::string* error) {
  *error = "no host activity on this platform to start " + action;
  return false;
}
}  // namespace

void InternetChecker::Awake() {
  if (!transform()->parent()) Object::DontDestroyOnLoad(gameObject());
  Debug::SetLogEnabled(false);
}

void InternetChecker::Start() {
  subscription_ = FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Subscribe([this] { CallInternetPanel(); });
  CallInternetPanel();
}

void InternetChecker::OnDestroy() {
  if (subscription_) FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Unsubscribe(subscription_);
  subscription_ = 0;
}

void InternetChecker::CallInternetPanel() {
  if (FirebaseRemoteConfigHandler::FlagOn(kFlagKey)) {
    if (!internetRoutine || !Scheduler::IsRunning(internetRoutine)) internetRoutine = StartCoroutine(InternetRoutine());
  } else {
    StopInternetCheck();
  }
}

void InternetChecker::StopInternetCheck() {
  if (internetRoutine) StopCoroutine(internetRoutine);
  internetRoutine = {};
  shownOffline_.reset();
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
  AudioListener::SetPause(false);
}

void InternetChecker::ShowOffline(bool offline) {
  // Applied on change only: re-applying every check would undo a pause someone else
  // (a full-screen ad) set while the network was fine.
  if (shownOffline_ == offline) return;
  shownOffline_ = offline;
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(offline);
  AudioListener::SetPause(offline);
}

Coroutine InternetChecker::InternetRoutine() {
  for (;;) {
    ShowOffline(Platform::internetReachability() == NetworkReachability::NotReachable);
    Wait interval = WaitForSeconds(checkInterval);
    co_await interval;
  }
}

void InternetChecker::OpenWifiSettings() {
  std::string error;
  if (!StartHostActivity(kWifiSettingsAction, &error)) Debug::LogError(kWifiSettingsFailed + error);
}

void InternetChecker::Fields(FieldVisitor& v) { v.Field("checkInterval", checkInterval); }

void InternetChecker::Operations(OperationVisitor& o) {
  o.Op("OpenWifiSettings", this, &InternetChecker::OpenWifiSettings);
  o.Op("CallInternetPanel", this, &InternetChecker::CallInternetPanel);
}
