// The GameAnalytics stand-in: start-up with the game's keys (settings, never code) and
// the ad event, written to the durable analytics log as service "gameanalytics".
#pragma once

#include <string>

namespace sdk::gameanalytics {

enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner, AppOpen };
const char* GAAdActionName(GAAdAction a);  // "show", ...
const char* GAAdTypeName(GAAdType t);      // "rewarded_video", ...

class GameAnalytics {
 public:
  // Reads the game key and secret key from the settings; without them events are
  // still kept in the local log but nothing could be uploaded.
  static void Initialize();
  static bool initialized();
  static bool hasKeys();
  static void NewAdEvent(GAAdAction action, GAAdType adType, const std::string& adSdkName,
                         const std::string& adPlacement);
};

}  // namespace sdk::gameanalytics
