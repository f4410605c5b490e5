// What the career components share: the global services they reach (remote flags,
// analytics, ads, sound, the loading screen), skipped while absent, and small helpers
// (showing HUD objects, relative yaw, telling the player's bus from other colliders).
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "runtime/core/GameObject.h"
#include "runtime/core/Object.h"

namespace bw {
class Collider;
class Transform;
}  // namespace bw
class SoundManager;
class Loading;
class AdsController;

class CareerServices {
 public:
  CareerServices() = delete;

  // The remote value of `key`, or "default" when the store is missing.
  static std::string Remote(const std::string& key);
  // A remote flag is on when its value is exactly "True".
  static bool RemoteOn(const std::string& key) { return Remote(key) == "True"; }

  // One named event through the analytics facade, when it exists.
  static void LogEvent(const std::string& name);

  static SoundManager* Sound();
  static Loading* LoadingScreen();
  static AdsController* Ads();
  // A MAX interstitial behind the loading countdown, slot 0.
  static void InterstitialViaLoading();
  // A MAX rewarded ad, slot 0; `reward` runs only when the network rewards.
  static void RewardedAd(std::function<void()> reward);
  // Hides every MAX and every AdMob banner.
  static void HideAllBanners();
  static void ShowBannerMax(int index);
  static void ShowBannerAdmob(int index);
  // The long curtain shown or not (loading screen present).
  static bool LongPanelShown();

  // Shows or hides an object; a missing one is skipped.
  static void SetShown(bw::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
  }
  template <class T>
  static void SetShown(const bw::Ref<T>& r, bool on) {
    if constexpr (std::is_same_v<T, bw::GameObject>) SetShown(r.get(), on);
    else if (T* c = r.get()) SetShown(c->gameObject(), on);
  }
  template <class T>
  static bool Shown(const bw::Ref<T>& r) {
    if constexpr (std::is_same_v<T, bw::GameObject>) return r && r->activeInHierarchy();
    else return r && r->gameObject()->activeInHierarchy();
  }

  // d = yaw of `a` - yaw of `b` in degrees, wrapped into [0, 360) and then expressed in
  // (-180, 180] (values above 180 minus 360).
  static float RelativeYaw(float yawA, float yawB);
  static float RelativeYaw(const bw::Transform* a, const bw::Transform* b);

  // The player's bus: a collider on an object tagged "Player", or a solid collider of a
  // body tagged "Player" (a passenger's trigger seated in the bus is not the bus).
  static bool IsPlayer(const bw::Collider* c);

  // Reports a level-data problem: always printed, and captured for tests.
  static void DataError(const std::string& line);
};
