// The ad layer's view of the remote configuration and the analytics facade.
#include "game/ads/AdServices.h"

#include "game/ads/AdmobManager.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/store/PrefStore.h"

using bw::PrefStore;
using bw::PrefType;

namespace AdServices {

// Answers the ad layer's questions even when a service is absent: without its handler a remote
// value is "default" and analytics counts as not ready, and a country not stored as text is empty.
std::string RemoteValue(const std::string& key) {
  if (FirebaseRemoteConfigHandler::Instance) return FirebaseRemoteConfigHandler::Instance->GetRemoteDataValueByString(key);
  return "default";
}

// With no handler the value is "default", which is not "False", so app-open ads stay on.
bool AppOpenSwitchedOff() { return RemoteValue("AppOpen") == "False"; }

bool FirebaseAnalyticsReady() {
  return FirebaseAnalyticsHandler::Instance && FirebaseAnalyticsHandler::Instance->isInitialized;
}

std::string StoredCountry() {
  PrefType type;
  if (!PrefStore::TypeOfKey(AdmobManager::kUserCountryKey, &type) || type != PrefType::Text) return "";
  return PrefStore::GetString(AdmobManager::kUserCountryKey);
}

}  // namespace AdServices
