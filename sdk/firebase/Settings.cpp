// Firebase stand-in settings.
#include "sdk/firebase/Settings.h"

#include <mutex>

#include "runtime/platform/Platform.h"
#include "runtime/core/GlobalReset.h"

namespace sdk::firebase {
namespace {
// The initial values here are also the defaults that Reset goes back to: empty texts and status 0.
struct Values {
  std::string remoteConfigUrl, analyticsUrl, dataDir, caCertFile;
  int dependencyStatus = 0;
};
// Guards all of g_values. Getters return copies made under it, so a caller's text stays intact
// when another thread sets a new one.
std::mutex g_mu;
Values g_values;
}  // namespace

void Settings::SetRemoteConfigUrl(const std::string& url) {
  std::lock_guard lk(g_mu);
  g_values.remoteConfigUrl = url;
}
std::string Settings::remoteConfigUrl() {
  std::lock_guard lk(g_mu);
  return g_values.remoteConfigUrl;
}
void Settings::SetAnalyticsUrl(const std::string& url) {
  std::lock_guard lk(g_mu);
  g_values.analyticsUrl = url;
}
std::string Settings::analyticsUrl() {
  std::lock_guard lk(g_mu);
  return g_values.analyticsUrl;
}
void Settings::SetDataDir(const std::string& dir) {
  std::lock_guard lk(g_mu);
  g_values.dataDir = dir;
}
std::string Settings::dataDirectory() {
  {
    // The inner scope releases the lock before the platform is asked, so no platform code runs
    // while g_mu is held.
    std::lock_guard lk(g_mu);
    if (!g_values.dataDir.empty()) return g_values.dataDir;
  }
  // Headless runs keep everything in the process unless a directory was given (the
  // driver passes --data-dir; tests their own), so no test writes into a player's home.
  if (bw::Platform::mode() != bw::PlatformMode::Windowed) return "";
  return bw::Platform::DataDirectory();
}
// Stores any number unchecked; the range is applied by the dependency check, where 12 reads as
// UnavailableOther.
void Settings::SetDependencyStatus(int status) {
  std::lock_guard lk(g_mu);
  g_values.dependencyStatus = status;
}
// Read when the queued check runs, not when it is requested, so a change made in between counts.
int Settings::dependencyStatus() {
  std::lock_guard lk(g_mu);
  return g_values.dependencyStatus;
}
void Settings::SetCaCertFile(const std::string& file) {
  std::lock_guard lk(g_mu);
  g_values.caCertFile = file;
}
std::string Settings::caCertFile() {
  std::lock_guard lk(g_mu);
  return g_values.caCertFile;
}
void Settings::Reset() {
  std::lock_guard lk(g_mu);
  // Replaces every field under one lock, so no reader meets a mix of old and default settings.
  g_values = Values{};
}
BW_RESET_GLOBAL("firebase Settings", Values, [] { Settings::Reset(); });

}  // namespace sdk::firebase
