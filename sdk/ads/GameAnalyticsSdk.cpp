// GameAnalytics stand-in: ad events into the analytics log.
#include "sdk/ads/GameAnalyticsSdk.h"

#include <atomic>

#include "runtime/core/Log.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/ServiceUploader.h"
#include "sdk/firebase/AnalyticsLog.h"

namespace sdk::gameanalytics {
namespace {
// Sends each ad event two ways, to the local analytics log and to the upload queue. Initialize
// reads the keys and configures the uploader only when both are present; NewAdEvent consults
// neither flag, so events are logged before start-up and without keys too. A simulator reset
// clears both flags and stops the uploader, after which Initialize has to run again.
std::atomic<bool> g_init{false};
std::atomic<bool> g_keys{false};

void EnsureResetListener() {
  // The static's initialiser runs once, so repeated Initialize calls add a single reset listener.
  static const bool once = [] {
    ads::AdSimulator::Get().AddResetListener([] {
      g_init = g_keys = false;
      ads::ServiceUploader::GameAnalytics().Stop();
    });
    return true;
  }();
  (void)once;
}
}  // namespace

const char* GAAdActionName(GAAdAction a) {
  // Indexed by the enum's value, so the order must follow GAAdAction: FailedShow is 2 and gives
  // "failed_show".
  static const char* names[] = {"clicked", "show", "failed_show", "reward_received", "request", "loaded"};
  return names[static_cast<int>(a)];
}

const char* GAAdTypeName(GAAdType t) {
  static const char* names[] = {"video", "rewarded_video", "playable", "interstitial", "offer_wall", "banner",
                                "app_open"};
  return names[static_cast<int>(t)];
}

void GameAnalytics::Initialize() {
  EnsureResetListener();
  const auto& s = ads::AdSimulator::Get().settings();
  // One key alone is not enough: both must be non-empty.
  g_keys = !s.gaGameKey.empty() && !s.gaSecretKey.empty();
  if (!g_keys) bw::Debug::LogWarning("GameAnalytics: no game key or secret key in the settings; events stay local");
  // Only the game key travels, in a header; the secret key never leaves the device.
  if (g_keys) ads::ServiceUploader::GameAnalytics().Configure(s.gaUploadUrl, {{"X-GA-Game-Key", s.gaGameKey}});
  g_init = true;
}

bool GameAnalytics::initialized() { return g_init; }
bool GameAnalytics::hasKeys() { return g_keys; }

void GameAnalytics::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                               const std::string& adPlacement) {
  const nlohmann::json params = {{"action", GAAdActionName(action)},
                                 {"adType", GAAdTypeName(adType)},
                                 {"adSdkName", adSdkName},
                                 {"adPlacement", adPlacement}};
  AnalyticsLog::Get().Record("gameanalytics", "ad_event", params);
  ads::ServiceUploader::GameAnalytics().Enqueue({{"category", "ads"}, {"name", "ad_event"}, {"params", params}});
}

}  // namespace sdk::gameanalytics
