// What the ad layer asks of the other services: the remote placement switches, whether
// Firebase analytics may be used, and the device's language name for the reports.
#pragma once

#include <string>

namespace AdServices {

// The remote value of `key` ("default" when the store cannot answer).
std::string RemoteValue(const std::string& key);
// True when the remote "AppOpen" switch is explicitly "False".
bool AppOpenSwitchedOff();
// The Firebase analytics facade exists and has switched analytics on.
bool FirebaseAnalyticsReady();
// The name of the device's system language ("English", ...).
std::string SystemLanguageName();

}  // namespace AdServices
