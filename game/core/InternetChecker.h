// The connectivity check: while the remote flag "InternetCheckPanel" is on, a
// full-screen panel (this object's first child) covers the game and all audio is
// paused whenever the device reports no network at all.
#pragma once

#include <optional>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"

class InternetChecker : public bw::Behaviour {
  BW_COMPONENT(InternetChecker)
 public:
  static constexpr const char* kFlagKey = "InternetCheckPanel";
  static constexpr const char* kWifiSettingsAction = "android.settings.WIFI_SETTINGS";
  static constexpr const char* kWifiSettingsFailed = "Failed to open WiFi settings: ";

  float checkInterval = 0.1f;  // game seconds between two checks
  bw::CoroutineHandle internetRoutine;  // the running check loop; none when off

  void CallInternetPanel();
  void StopInternetCheck();
  void OpenWifiSettings();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine InternetRoutine();
  void ShowOffline(bool offline);
  int subscription_ = 0;
  std::optional<bool> shownOffline_;  // what the loop last applied
};
