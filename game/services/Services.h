// The menu's calls into the persistent services (sound, loading screen, ads, remote
// configuration, analytics), each skipped when its global instance is absent, and the
// guard that keeps a late callback (a rewarded ad paying out) off a destroyed object.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class SoundManager;
class Loading;

class MenuCalls {
 public:
  MenuCalls() = delete;

  // The remote value of `key` ("default" when the store is absent or cannot answer).
  static std::string Remote(const std::string& key);
  // A remote flag is on exactly when its value equals "True".
  static bool On(const std::string& key) { return Remote(key) == "True"; }

  // MAX interstitial behind the countdown, unit 0.
  static void Interstitial();
  // Interstitial when the flag `key` is on.
  static void InterstitialIf(const std::string& key);
  // MAX rewarded ad, unit 0; `reward` runs only when the ad pays out.
  static void Rewarded(std::function<void()> reward);
  static void ShowBannerMax(int index);
  static void ShowBannerAdmob(int index);
  static void HideAllBanners();

  // The shared reward-ask dialog: its agree button's code listeners replaced by
  // `agree`, then shown.
  static void RewardAsk(std::function<void()> agree);
  static void HideRewardPanel();
  // The long curtain that lifts by itself after its minimum (allowOff set first).
  static void Curtain();
  static void SceneLoad(int index);

  static SoundManager* Sound();
  static void Click();   // PlayClick
  static void Click2();

  static void LogEvent(const std::string& name);

  // `fn` wrapped so it runs only while `owner` is alive.
  template <class C, class F>
  static std::function<void()> Guard(C* owner, F fn) {
    bw::Ref<C> ref(owner);
    return [ref, fn = std::move(fn)]() mutable {
      if (C* c = ref.get()) fn(c);
    };
  }
};
