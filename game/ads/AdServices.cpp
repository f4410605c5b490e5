// The ad layer's view of the remote configuration and the analytics facade.
#include "game/ads/AdServices.h"

#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"

namespace AdServices {

std::string RemoteValue(const std::string& key) {
  if (FirebaseRemoteConfigHandler::Instance) return FirebaseRemoteConfigHandler::Instance->GetRemoteDataValueByString(key);
  return "default";
}

bool AppOpenSwitchedOff() { return RemoteValue("AppOpen") == "False"; }

bool FirebaseAnalyticsReady() {
  return FirebaseAnalyticsHandler::Instance && FirebaseAnalyticsHandler::Instance->isInitialized;
}

// The platform layer does not report the system language yet; the game ships in English.
std::string SystemLanguageName() { return "English"; }

}  // namespace AdServices
