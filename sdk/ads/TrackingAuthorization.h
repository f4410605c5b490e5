// The platform's tracking-authorisation question, as the tracking component reports it.
#pragma once

#include <functional>

namespace sdk::att {

enum class TrackingStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
const char* TrackingStatusName(TrackingStatus s);

class TrackingAuthorization {
 public:
  // The current status: the simulator's "tracking" setting unless a test set another.
  static TrackingStatus GetStatus();
  static void SetStatus(TrackingStatus s);
  // Asks the player; `done` receives the answer on the main thread. A question already
  // answered is not asked again.
  static void RequestAuthorization(std::function<void(TrackingStatus)> done);
};

}  // namespace sdk::att
