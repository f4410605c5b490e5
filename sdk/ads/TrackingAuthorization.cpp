// Tracking authorisation backed by the ad simulator's settings.
#include "sdk/ads/TrackingAuthorization.h"

#include <atomic>

#include "runtime/core/MainThread.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::att {
namespace {
// Answers the tracking question from the simulator's settings unless an override of 0 or more is
// stored. SetStatus stores the override, GetStatus prefers it, and a simulator reset removes it.
// RequestAuthorization goes through both, so an answer it gives stays in force for later calls.
std::atomic<int> g_override{-1};  // -1: follow the settings

void EnsureResetListener() {
  static const bool once = [] {
    ads::AdSimulator::Get().AddResetListener([] { g_override = -1; });
    return true;
  }();
  (void)once;
}
}  // namespace

const char* TrackingStatusName(TrackingStatus s) {
  static const char* names[] = {"NotDetermined", "Restricted", "Denied", "Authorized"};
  int i = static_cast<int>(s);
  return i >= 0 && i < 4 ? names[i] : "NotDetermined";
}

TrackingStatus TrackingAuthorization::GetStatus() {
  EnsureResetListener();
  int o = g_override.load();
  return TrackingStatus(o >= 0 ? o : ads::AdSimulator::Get().settings().trackingStatus);
}

void TrackingAuthorization::SetStatus(TrackingStatus s) {
  EnsureResetListener();
  g_override = static_cast<int>(s);
}

void TrackingAuthorization::RequestAuthorization(std::function<void(TrackingStatus)> done) {
  // The simulated player answers at once: a not-determined question becomes authorised.
  if (GetStatus() == TrackingStatus::NotDetermined) SetStatus(TrackingStatus::Authorized);
  // Read again after the possible change: a setting of 0 has become override 3 and reports
  // Authorized, while a setting of 2 stays and reports Denied.
  TrackingStatus s = GetStatus();
  bw::MainThread::Post([done, s] {
    if (done) done(s);
  });
}

}  // namespace sdk::att
