// The steps the AdMob and MAX adapters make alike.
#include "game/ads/AdAdapter.h"

#include <fmt/format.h>

#include <cmath>

#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/Log.h"
#include "runtime/store/PrefStore.h"

using namespace bw;

// Closes full-screen ads by raising the closed notification and then starting real-time timers
// that hold back the next ad. CoolDownTime_Temp holds the cool-down length while the interstitial
// timer runs, and InterstitialCoolingDown reads it; the app-open timer instead sets a flag on the
// wired orchestrator. Debug checks fall back to the global orchestrator when none is wired.
AdsController* AdAdapter::Orchestrator() const { return adsController ? adsController.get() : AdsController::Instance; }

bool AdAdapter::DebugOn() const {
  AdsController* c = Orchestrator();
  return c && c->DebugMode;
}

void AdAdapter::WriteStatus(const std::string& line, bool errorLog) const {
  if (!DebugOn()) return;
  if (errorLog) Debug::LogError(line);
  else Debug::Log(line);
}

bool AdAdapter::InterstitialCoolingDown() {
  // Written as a negated comparison, so a NaN counts as not cooling down.
  if (!UseCoolDown || !(CoolDownTime_Temp > 0)) return false;
  PrintStatus(fmt::format("UseCoolDown == true and CoolDownTime_Temp > 0 as it is {0} so returning", CoolDownTime_Temp));
  return true;
}

bool AdAdapter::AppOpenSwitchedOff() { return FirebaseRemoteConfigHandler::Value("AppOpen") == "False"; }

std::string AdAdapter::StoredCountry() {
  PrefType type;
  // The type is asked for first, so a missing key or one stored as another type gives an empty
  // string.
  if (!PrefStore::TypeOfKey(AdmobManager::kUserCountryKey, &type) || type != PrefType::Text) return "";
  return PrefStore::GetString(AdmobManager::kUserCountryKey);
}

void AdAdapter::HoldAppOpen() {
  if (adsController) adsController->_appOpenCooldownActive = true;
}

void AdAdapter::RaiseShown() { AdsController::FullScreenAd_Shown.Raise(); }
void AdAdapter::RaiseClosed() { AdsController::FullScreenAd_Closed.Raise(); }

void AdAdapter::GrantReward(const Action& reward) {
  if (!reward) return;
  // Counted before the call, so the total already includes this reward while it runs.
  ++AdsController::rewardActionsRun;
  reward();
}

void AdAdapter::EndInterstitial() {
  RaiseClosed();
  StartCoroutine(InterstitialCoolDown());
  StartAppOpenCooldown();
}

void AdAdapter::EndFullScreen() {
  RaiseClosed();
  StartAppOpenCooldown();
}

void AdAdapter::BannerBackdrop(bool on) const {
  AdsController* c = adsController.get();
  if (c && c->_LoadingAdStuff.BlackBackgroundImageForBanners)
    c->_LoadingAdStuff.BlackBackgroundImageForBanners->SetActive(on);
}

AdAdapter::BannersToHide AdAdapter::ToHide(bool hideAllOption, bool onlyTopForAppOpenOption) {
  BannersToHide h;
  h.all = hideAllOption;
  h.topOnly = !h.all && onlyTopForAppOpenOption && AdsController::showingAppOpen;
  return h;
}

Coroutine AdAdapter::InterstitialCoolDown() {
  // A length that is not a usable number becomes half a second, and the cool-down still ends.
  if (!std::isfinite(CoolDownTime) || CoolDownTime < 0) CoolDownTime = 0.5f;
  CoolDownTime_Temp = CoolDownTime;
  co_await WaitForSecondsRealtime(CoolDownTime);
  CoolDownTime_Temp = 0;
}

void AdAdapter::StartAppOpenCooldown() {
  // With a 5 s hold and ads closed at 0 s and 3 s, LatestReplaces releases at 8 s, while
  // EachCloseOwn releases at 5 s, when the first timer ends.
  if (coolDowns_ == AppOpenCoolDowns::LatestReplaces && _cooldownRoutine) StopCoroutine(_cooldownRoutine);
  _cooldownRoutine = StartCoroutine(AppOpenCoolDown());
}

Coroutine AdAdapter::AppOpenCoolDown() {
  HoldAppOpen();
  // An infinite wait would never release the hold, so an unusable length is replaced by 5 s in the
  // field itself.
  if (!std::isfinite(_appOpenCooldownDuration) || _appOpenCooldownDuration < 0) _appOpenCooldownDuration = 5;
  co_await WaitForSecondsRealtime(_appOpenCooldownDuration);
  if (adsController) adsController->_appOpenCooldownActive = false;
  _cooldownRoutine = {};
}
