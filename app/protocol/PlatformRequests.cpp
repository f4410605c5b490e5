// Platform requests: network reachability, the wall clock, app pause, and what the game
// asked of the device (links opened, share sheet, screen sleep).
#include <chrono>
#include <ctime>

#include "app/protocol/Protocol.h"
#include "runtime/platform/Platform.h"

using namespace bw;

namespace app {
namespace {

// Ten years either way is far enough for any date-dependent test (seconds).
constexpr double kMaxClockShift = 10.0 * 366 * 86400;

// Registers requests that drive or read the simulated device: reachability, wall clock, pause
// state and the requests the game made of it. The ones that change something check their argument
// first, so a refusal leaves the platform as it was, and then read the state back instead of
// echoing the argument. ReachabilityName and ClockJson also serve the combined "platform" answer,
// which keeps its wording the same as that of the single requests.
const char* ReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "none";
    case NetworkReachability::ViaCarrierDataNetwork: return "carrier";
    // Doubles as the fallback: an enumerator added later would be reported as "lan" until it gets
    // its own case.
    default: return "lan";
  }
}

json ClockJson() {
  // The double keeps the fraction of a second, which the formatted local time drops.
  double epoch = std::chrono::duration<double>(Platform::Now().time_since_epoch()).count();
  std::tm tm = Platform::LocalTime();
  // The format needs 19 characters and the terminator for a four-digit year, so 32 leaves room.
  char local[32];
  std::strftime(local, sizeof local, "%Y-%m-%d %H:%M:%S", &tm);
  return json{{"shift", Platform::clockShift()}, {"now", epoch}, {"local", local}};
}

}  // namespace

BW_REQUEST_GROUP(platform) {
  group.Add({"network", {"reachable", "via"}, "what the platform reports as network reachability",
             [](const Request& r, Session&) {
               // "via" takes precedence, and "reachable" is then ignored. With neither key, the
               // Bool call below refuses because "reachable" is missing.
               if (r.Has("via")) {
                 std::string via = r.Text("via");
                 if (via == "lan") Platform::SetInternetReachability(NetworkReachability::ViaLocalAreaNetwork);
                 else if (via == "carrier") Platform::SetInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
                 else if (via == "none") Platform::SetInternetReachability(NetworkReachability::NotReachable);
                 else r.Bad("via", "must be \"lan\", \"carrier\" or \"none\", got '" + via + "'");
               } else {
                 Platform::SetNetworkReachable(r.Bool("reachable"));
               }
               NetworkReachability now = Platform::internetReachability();
               return json{{"reachable", now != NetworkReachability::NotReachable}, {"via", ReachabilityName(now)}};
             }});
  group.Add({"clock", {"shift"}, "move the local wall clock by S seconds (0 reads it)", [](const Request& r, Session&) {
               double shift = r.Number("shift", 0);
               // The bound is 10 * 366 * 86400 = 316224000 seconds, inclusive at both ends. Number
               // has already refused NaN, which would pass both comparisons.
               if (shift < -kMaxClockShift || shift > kMaxClockShift) r.Bad("shift", "must be within ten years");
               Platform::ShiftClock(shift);
               return ClockJson();
             }});
  group.Add({"app", {"paused"}, "the platform's app pause/resume notification", [](const Request& r, Session&) {
               Platform::SetAppPaused(r.Bool("paused"));
               return json{{"paused", Platform::appPaused()}};
             }});
  group.Add({"platform", {}, "links opened, shares, notice, screen sleep, reachability, clock",
             [](const Request&, Session&) {
               json reqs = json::array();
               for (const PlatformRequest& p : Platform::Requests()) {
                 json j{{"kind", p.kind}, {"url", p.url}};
                 // Only shares carry these two keys, so a client has to look at "kind" before
                 // reading them.
                 if (p.kind == "share") {
                   j["subject"] = p.subject;
                   j["text"] = p.text;
                 }
                 reqs.push_back(j);
               }
               int sleep = Platform::sleepTimeout();
               // The JSON type varies: the two special settings become texts, any other value
               // stays a number.
               json sleepJson = sleep == SleepTimeout::NeverSleep      ? json("never")
                                : sleep == SleepTimeout::SystemSetting ? json("system")
                                                                       : json(sleep);
               return json{{"requests", reqs},
                           {"notice", Platform::pendingNotice()},
                           {"sleepTimeout", sleepJson},
                           {"reachability", ReachabilityName(Platform::internetReachability())},
                           {"paused", Platform::appPaused()},
                           {"clock", ClockJson()}};
             }});
}

}  // namespace app
