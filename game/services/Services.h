// The game's one way into its persistent services: the remote configuration, the ad
// orchestrator, analytics, the sound manager and the loading screen. Each call is
// skipped (or answers its default) while the service's global instance is absent, so
// the screens and modes never test those instances themselves. The layer sits above
// the services and below every screen and mode (docs/layers.md).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class AdsController;
class Loading;
class SoundManager;

class Services {
 public:
  Services() = delete;

  // ---- Remote configuration ----
  // The remote value of `key` ("default" when the store is absent or cannot answer).
  static std::string Remote(const std::string& key);
  // A remote flag is on exactly when its value equals "True".
  static bool RemoteOn(const std::string& key);

  // ---- Analytics ----
  // One named event through the analytics facade.
  static void LogEvent(const std::string& name);

  // ---- Ad orchestrator ----
  static AdsController* Ads();
  // MAX interstitial, unit 0, at once.
  static void Interstitial();
  // MAX interstitial behind the countdown, unit 0.
  static void InterstitialViaLoading();
  // The same, when the remote flag `key` is on.
  static void InterstitialIf(const std::string& key);
  // MAX rewarded ad, unit 0; `reward` runs only when the network rewards.
  static void RewardedAd(std::function<void()> reward);
  static void ShowBannerMax(int index);
  static void ShowBannerAdmob(int index);
  // Every MAX banner, then every AdMob banner.
  static void HideAllBanners();
  // The MAX adapter's interstitial cool-down length, in seconds, from `seconds()`:
  // asked only when the orchestrator has a MAX adapter.
  static void SetInterstitialCoolDown_Max(const std::function<float()>& seconds);

  // ---- Sound manager ----
  static SoundManager* Sound();
  static void Click();  // PlayClick
  static void Click2();

  // ---- Loading screen ----
  static Loading* LoadingScreen();
  // The shared reward-ask dialog: its agree button's code listeners replaced by
  // `agree`, then shown.
  static void RewardAsk(std::function<void()> agree);
  static void HideRewardPanel();
  // The long curtain that lifts by itself after its minimum (allowOff set first).
  static void Curtain();
  static void SceneLoad(int index);
  // The long curtain is up.
  static bool LongPanelShown();

  // `fn` wrapped so it runs only while `owner` is alive: a late callback (a rewarded ad
  // paying out) never reaches a destroyed object.
  template <class C, class F>
  static std::function<void()> Guard(C* owner, F fn) {
    bw::Ref<C> ref(owner);
    return [ref, fn = std::move(fn)]() mutable {
      if (C* c = ref.get()) fn(c);
    };
  }
};
