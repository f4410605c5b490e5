// What the AdMob and MAX adapters share: the orchestrator they report to, the status
// lines under its DebugMode, the steps every full-screen ad goes through (the app-open
// hold and the full-screen notifications around it, the reward that runs only when the
// network grants it), the interstitial cool-down and the app-open cool-down, the
// remote switch of app-open ads and the banner backdrop while a full-screen ad is up.
// Each adapter keeps its own network calls, unit bookkeeping and the order in which its
// SDK wants them; these are the steps they make alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"

class AdsController;

class AdAdapter : public bw::Behaviour {
 public:
  using Action = std::function<void()>;

  // How a new app-open cool-down treats one still running.
  enum class AppOpenCoolDowns {
    EachCloseOwn,    // every close starts its own; the earliest to end clears the hold
    LatestReplaces,  // the running one stops: the hold lasts the full length after the latest close
  };

  bw::Ref<AdsController> adsController;
  bool UseCoolDown = false;
  float CoolDownTime = 0;       // seconds of interstitial cool-down
  float CoolDownTime_Temp = 0;  // above 0 while the cool-down runs
  float _appOpenCooldownDuration = 5;  // seconds
  bw::CoroutineHandle _cooldownRoutine, _cooldownEnumerator;

  // One status line, written only under the orchestrator's DebugMode.
  virtual void PrintStatus(const std::string& _string, bool errorLog = false) = 0;
  void StartAppOpenCooldown();

 protected:
  explicit AdAdapter(AppOpenCoolDowns coolDowns) : coolDowns_(coolDowns) {}

  // The adapter's orchestrator, or the global one when none is wired.
  AdsController* Orchestrator() const;
  bool DebugOn() const;
  // `line` to the log, when DebugOn.
  void WriteStatus(const std::string& line, bool errorLog) const;

  // True (with its status line) while UseCoolDown and an interstitial cool-down runs.
  bool InterstitialCoolingDown();
  // The remote "AppOpen" switch is explicitly "False".
  static bool AppOpenSwitchedOff();
  // The two-letter country the AdMob adapter's look-up stored under "UserCountry"
  // ("" before any look-up succeeded), for the revenue reports of both networks.
  static std::string StoredCountry();
  // The orchestrator refuses app-open ads from now (a full-screen ad is starting).
  void HoldAppOpen();
  // A full-screen ad starts / has ended: the orchestrator's notifications, which both
  // adapters' banners answer.
  static void RaiseShown();
  static void RaiseClosed();
  // `reward` as the network's grant runs it: counted, and skipped when empty.
  static void GrantReward(const Action& reward);
  // After an interstitial: closed, then its cool-down and the app-open cool-down.
  void EndInterstitial();
  // After any other full-screen ad: closed, then the app-open cool-down.
  void EndFullScreen();

  // The black backdrop over the banner areas while a full-screen ad is up.
  void BannerBackdrop(bool on) const;
  // Which banners a full-screen ad hides by the adapter's options: all of them, or only
  // the top ones while an app-open ad shows; neither: none.
  struct BannersToHide {
    bool all = false, topOnly = false;
    bool any() const { return all || topOnly; }
  };
  static BannersToHide ToHide(bool hideAllOption, bool onlyTopForAppOpenOption);

  static bool InRange(int index, size_t n) { return index >= 0 && index < static_cast<int>(n); }

  bw::Coroutine InterstitialCoolDown();
  bw::Coroutine AppOpenCoolDown();

 private:
  AppOpenCoolDowns coolDowns_;
};
