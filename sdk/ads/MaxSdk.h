// The MAX-like mediation network: start-up, loads and readiness by ad-unit id, shows,
// banners and medium rectangles with automatic refresh, and the mediation debugger.
// Its events (MaxSdkCallbacks) are raised on the SDK's worker thread: subscribers bring
// them to the main thread themselves.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Event.h"
#include "runtime/core/Math.h"

namespace sdk::max {

struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  std::string creativeIdentifier;
  double revenue = 0;  // USD for this impression
  std::string revenuePrecision = "estimated";
};

struct ErrorInfo {
  int code = 0;  // 204 no fill, -1 not initialised, -23 already showing, -24 not ready
  std::string message;
};

struct Reward {
  std::string label = "coins";
  int amount = 1;
};

struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

// Numbered like the SDK's ad-view positions.
enum class AdViewPosition {
  TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
  BottomLeft = 6, BottomCenter = 7, BottomRight = 8
};
const char* AdViewPositionName(AdViewPosition p);

class MaxSdk {
 public:
  // The SDK key comes from settings (never from code, never logged).
  static void SetSdkKey(const std::string& key);
  static bool hasSdkKey();
  static void SetDoNotSell(bool doNotSell);
  static int doNotSell();  // -1 never set, 0 false, 1 true
  static void InitializeSdk();
  static bool IsInitialized();

  static void CreateBanner(const std::string& id, AdViewPosition position, bool adaptive);
  static void LoadBanner(const std::string& id);
  static void ShowBanner(const std::string& id);
  static void HideBanner(const std::string& id);
  static void DestroyBanner(const std::string& id);
  static void StartBannerAutoRefresh(const std::string& id);
  static void StopBannerAutoRefresh(const std::string& id);
  static void SetBannerBackgroundColor(const std::string& id, bw::Color color);
  // Height in density-independent pixels of an adaptive banner as wide as `width`
  // (-1: the screen).
  static float GetAdaptiveBannerHeight(float width = -1);

  static void CreateMRec(const std::string& id, AdViewPosition position);
  static void LoadMRec(const std::string& id);
  static void ShowMRec(const std::string& id);
  static void HideMRec(const std::string& id);
  static void DestroyMRec(const std::string& id);
  static void StartMRecAutoRefresh(const std::string& id);
  static void StopMRecAutoRefresh(const std::string& id);

  static void LoadInterstitial(const std::string& id);
  static bool IsInterstitialReady(const std::string& id);
  static void ShowInterstitial(const std::string& id);
  static void LoadRewardedAd(const std::string& id);
  static bool IsRewardedAdReady(const std::string& id);
  static void ShowRewardedAd(const std::string& id);
  static void LoadAppOpenAd(const std::string& id);
  static bool IsAppOpenAdReady(const std::string& id);
  static void ShowAppOpenAd(const std::string& id);

  // The overlay listing every unit with its state.
  static void ShowMediationDebugger();
  static void HideMediationDebugger();
  // One line a unit, for the debugger overlay.
  static std::vector<std::string> DebuggerLines();
  // The background colour last set for a banner (transparent black by default).
  static bw::Color bannerBackgroundColor(const std::string& id);
};

// The events of one kind of ad.
struct MaxAdEvents {
  bw::Signal<std::string, AdInfo> OnAdLoadedEvent;
  bw::Signal<std::string, ErrorInfo> OnAdLoadFailedEvent;
  bw::Signal<std::string, AdInfo> OnAdDisplayedEvent;
  bw::Signal<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
  bw::Signal<std::string, AdInfo> OnAdHiddenEvent;
  bw::Signal<std::string, AdInfo> OnAdRevenuePaidEvent;
  bw::Signal<std::string, AdInfo> OnAdClickedEvent;
  bw::Signal<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;  // rewarded only
};

struct MaxSdkCallbacks {
  static bw::Signal<SdkConfiguration>& OnSdkInitializedEvent();
  static MaxAdEvents& Interstitial();
  static MaxAdEvents& Rewarded();
  static MaxAdEvents& AppOpen();
  static MaxAdEvents& Banner();
  static MaxAdEvents& MRec();
};

}  // namespace sdk::max
