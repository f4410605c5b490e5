// The country look-up: with "geo.country" set, the simulated service's answer; otherwise
// the region of the system's locale; otherwise one GET to the configured IP-geolocation
// endpoint (settings "geo.url"), bounded in time, on its own thread. Without a network
// only the locale answers. The answer is handed over as it came: the
// caller decides what it accepts.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/net/Http.h"

namespace sdk::geo {

struct CountryAnswer {
  bool ok = false;    // the service answered 2xx
  std::string body;   // its text (at most kMaxBody bytes)
  std::string error;  // why not, when !ok
};

class CountryLookup {
 public:
  static constexpr size_t kMaxBody = 64;
  static constexpr const char* kOffline = "the device has no network";  // a country code is two letters; anything long is refused

  CountryLookup() = default;
  ~CountryLookup();  // cancels a request in flight and waits for its thread
  CountryLookup(const CountryLookup&) = delete;
  CountryLookup& operator=(const CountryLookup&) = delete;

  // Starts the look-up (once). Poll done() from the main thread.
  void Start();
  bool started() const { return started_; }
  bool done() const { return done_.load(); }
  CountryAnswer answer() const;

 private:
  void Finish(CountryAnswer a);
  bool started_ = false;
  std::atomic<bool> done_{false};
  mutable std::mutex mu_;
  CountryAnswer answer_;
  bw::HttpCancel cancel_;
  std::thread thread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk::geo
