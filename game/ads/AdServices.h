// What the ad layer asks of the other services: the remote placement switches, whether
// Firebase analytics may be used, and the player's country for the reports.
#pragma once

#include <string>

namespace AdServices {

// The remote value of `key` ("default" when the store cannot answer).
std::string RemoteValue(const std::string& key);
// True when the remote "AppOpen" switch is explicitly "False".
bool AppOpenSwitchedOff();
// The Firebase analytics facade exists and has switched analytics on.
bool FirebaseAnalyticsReady();
// The two-letter country the AdMob adapter's look-up stored under "UserCountry"
// ("" before any look-up succeeded).
std::string StoredCountry();

}  // namespace AdServices
