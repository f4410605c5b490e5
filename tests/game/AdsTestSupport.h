// Shared set-up for the advertising game tests: the orchestrator with both adapters and
// its panels on one object, a studio-like unit configuration, remote switches, and the
// deterministic simulator (every load answers next frame and fills).
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <map>
#include <string>

#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/ads/MaxMediation.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Time.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Text.h"
#include "sdk/ads/MaxSdk.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/firebase/Analytics.h"
#include "tests/sdk/AdSimTestSupport.h"

namespace bwtest {

using sdk::ads::AdSimulator;
using sdk::ads::FinishAction;
using sdk::ads::Format;
using sdk::ads::Network;

// Unit ids of the rig (test mode off, so every unit has its own id).
struct AdIds {
  static constexpr const char* kMaxBanner0 = "max-banner-top-left";
  static constexpr const char* kMaxBanner1 = "max-banner-bottom-left";
  static constexpr const char* kMaxInter = "max-inter";
  static constexpr const char* kMaxRewarded = "max-rewarded";
  static constexpr const char* kMaxAppOpen = "max-appopen";
  static constexpr const char* kAdmobBanner0 = "admob-banner-top";
  static constexpr const char* kAdmobBanner1 = "admob-banner-top-right";
  static constexpr const char* kAdmobInter = "admob-inter";
  static constexpr const char* kAdmobRewarded = "admob-rewarded";
  static constexpr const char* kAdmobRewardedInter = "admob-rewarded-inter";
  static constexpr const char* kAdmobAppOpen = "admob-appopen";
};

// Build must run first: it fills these pointers, which stay null until then. The counters rise
// through the callbacks from Reward and Failed, while the static helpers read the simulator or the
// log, or run frames, and need no rig.
struct AdsGameTest : AdSimTest {
  AdsController* ads = nullptr;
  AdmobManager* admob = nullptr;
  MaxMediation* max = nullptr;
  bw::GameObject* root = nullptr;
  bw::GameObject *timerPanel = nullptr, *fullBackground = nullptr, *bannerBackdrop = nullptr;
  bw::GameObject *cookiePanel = nullptr;
  bw::Text* display = nullptr;
  int rewards = 0, failures = 0;

  // Builds the rig; `configure` runs before anything wakes. Runs one frame (adapters'
  // first frame) unless `start` is false.
  void Build(std::function<void()> configure = nullptr, bool start = true) {
    root = bw::GameObject::Create("Ads");
    // The root stays inactive while components are added and wired, so nothing wakes with half its
    // fields set; SetActive(true) near the end wakes the whole rig at once.
    root->SetActive(false);
    auto child = [this](const char* name) {
      auto* go = bw::GameObject::Create(name, root->transform());
      return go;
    };
    timerPanel = child("TimerPanel");
    fullBackground = child("FullScreenBackGround");
    bannerBackdrop = child("BlackBackgroundImageForBanners");
    // The backdrop and the cookie panel are switched off themselves, so they stay hidden when the
    // root goes active. The timer panel and the full-screen background keep their own flag on, so
    // hiding those is left to the code under test.
    bannerBackdrop->SetActive(false);
    cookiePanel = child("CookiePanel");
    cookiePanel->SetActive(false);
    auto* yes = child("Yes");
    auto* no = child("No");
    auto* textObject = child("CountdownText");
    display = textObject->AddComponent<bw::Text>();
    ads = root->AddComponent<AdsController>();
    admob = root->AddComponent<AdmobManager>();
    max = root->AddComponent<MaxMediation>();
    // Links go both ways: the orchestrator holds both adapters and each adapter holds the
    // orchestrator. They must be set before the root wakes.
    ads->_admobManager = admob;
    ads->_maxMediation = max;
    admob->adsController = ads;
    max->adsController = ads;
    ads->TestMode = false;
    ads->DebugMode = true;
    ads->adPriority = {AdNetwork::Max, AdNetwork::AdMob};
    auto& o = ads->_LoadingAdStuff;
    o._Timer_Panel = timerPanel;
    o._FullScreenBackGround = fullBackground;
    o.BlackBackgroundImageForBanners = bannerBackdrop;
    o._CountdownDisplay = display;
    ads->_CookieConsent.consentPanel = cookiePanel;
    ads->_CookieConsent.yesButton = yes->AddComponent<bw::Button>();
    ads->_CookieConsent.noButton = no->AddComponent<bw::Button>();

    using MB = MaxMediation::_bannerAd;
    MB top{AdIds::kMaxBanner0, "", MaxMediation::_bannerPosition::TopLeft, MaxMediation::BannerSize::Banner, {}};
    MB bottom{AdIds::kMaxBanner1, "", MaxMediation::_bannerPosition::BottomLeft, MaxMediation::BannerSize::Banner, {}};
    max->_BannerAdUnit = {top, bottom};
    max->_InterstitialAdUnit = {{AdIds::kMaxInter, ""}};
    max->_RewardedAdUnit = {{AdIds::kMaxRewarded, ""}};
    max->_AppOpenAdUnit = {{AdIds::kMaxAppOpen, ""}};
    max->Advanced.HideAllBannersWhenFullScreenAdShown = true;

    using AB = AdmobManager::_bannerAd;
    AB a0{AdIds::kAdmobBanner0, "", sdk::admob::AdPosition::Top, AdmobManager::BannerAdSize::Banner, {}};
    AB a1{AdIds::kAdmobBanner1, "", sdk::admob::AdPosition::TopRight, AdmobManager::BannerAdSize::Banner, {}};
    admob->_BannerAdUnit = {a0, a1};
    admob->_InterstitialAdUnit = {{AdIds::kAdmobInter, ""}};
    admob->_RewardedAdUnit = {{AdIds::kAdmobRewarded, ""}};
    admob->_RewardedInterstitalAdUnit = {{AdIds::kAdmobRewardedInter, ""}};
    admob->_AppOpenAdUnit = {{AdIds::kAdmobAppOpen, ""}};
    admob->Advanced.HideAllBannersWhenFullScreenAdShown = true;
    // Runs after the defaults so that a test's values win, and before waking so that the adapters
    // start with them. The rig's pointers are already set, so `configure` may use ads, admob and
    // max.
    if (configure) configure();
    root->SetActive(true);
    if (start) Frame();
  }

  // Remote switches: key -> value.
  void Remote(const std::map<std::string, std::string>& values) {
    std::vector<remoteData> entries;
    for (auto& [k, v] : values) {
      remoteData e;
      e.key = k;
      e.value = v;
      // Value and default are equal, so a lookup gives the same answer whichever of the two it
      // uses.
      e.defaultvalue = v;
      entries.push_back(e);
    }
    auto* go = bw::GameObject::Create("RemoteConfig");
    go->AddComponent<FirebaseRemoteConfigHandler>()->RemoteData = std::move(entries);
  }
  void FirebaseReady() {
    auto* go = bw::GameObject::Create("FirebaseAnalytics");
    // Sets the flag directly, so no real Firebase start-up has to finish first.
    go->AddComponent<FirebaseAnalyticsHandler>()->isInitialized = true;
  }

  AdsController::Action Reward() {
    // Captures the fixture, so the callback must not run after the test ends. It counts calls, so
    // a reward paid twice shows as 2 and not just as paid.
    return [this] { ++rewards; };
  }
  AdsController::Action Failed() {
    return [this] { ++failures; };
  }
  // Counts are kept per network, unit and format together, so the three must match the request
  // being counted.
  static int Loads(Network n, const char* id, Format f) { return AdSimulator::Get().Stats(n, id, f).loads; }
  static int Shows(Network n, const char* id, Format f) { return AdSimulator::Get().Stats(n, id, f).shows; }
  static bool Finish(FinishAction a) {
    std::string why;
    return AdSimulator::Get().Finish(a, &why);
  }
  static bool Showing(const char* id) {
    auto s = AdSimulator::Get().Showing();
    // False both when nothing is showing and when another unit is.
    return s && s->unitId == id;
  }
  // Whether the banner of `id` is drawn.
  static bool OnScreen(const char* id) {
    for (auto& b : AdSimulator::Get().Banners())
      if (b.unitId == id) return b.onScreen();
    // An unknown id gives the same false as a hidden banner, so check the load separately where
    // the difference matters.
    return false;
  }
  // Runs frames until `done` or `seconds` of wall time (a real network is involved).
  template <class F>
  static bool FramesUntil(F done, double seconds = 5) {
    // A steady clock keeps the limit correct when the system time changes. The condition is tested
    // before the limit, so one that already holds returns true without a frame, and one met by the
    // last frame still counts after the time is up.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frame();
      // The pause hands real time to the work behind `done`; without it the loop would spin
      // through frames far faster than an answer can arrive.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static bool Logged(const std::string& part) {
    for (auto& l : bw::Debug::TakeCaptured())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace bwtest
