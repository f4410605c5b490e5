// Sends analytics events in batches to the upload URL (Settings::analyticsUrl) in the
// Measurement Protocol body shape:
//   {"app_instance_id": "<32 hex>", "user_properties": {"sign_up_method": {"value": "Google"}},
//    "batch_id": "<16 hex>",
//    "events": [{"name": "LEVEL_COMPLETE", "params": {...}, "timestamp_micros": 1714571100123000,
//                "event_id": "<32 hex>"}]}
// Delivery is at least once: a batch whose answer never came is sent again, so each
// event keeps one id for good (it is stored with it) and a receiver drops copies by it.
// Events wait in analytics_outbox.jsonl of the data directory until the server took
// them, so they survive a restart; the queue is bounded and drops its oldest events
// when full. A background thread sends; failures back off and retry.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/net/Http.h"

namespace sdk::firebase {

struct UploaderOptions {
  size_t batchSize = 25;        // events a request (the protocol's own limit)
  size_t maxQueued = 2000;      // unsent events kept; the oldest go first
  double gatherSeconds = 2;     // wait this long for more events before a small batch
  double firstBackoff = 5;      // seconds after the first failure, doubling...
  double maxBackoff = 300;      // ...up to this
  double maxAgeHours = 72;      // older events are no longer accepted by the service
  double requestSeconds = 30;   // one upload, connect to answer; a later answer counts as failed
};

class AnalyticsUploader {
 public:
  static AnalyticsUploader& Get();
  ~AnalyticsUploader() { Stop(); }

  // Queues one event ({"name", "params", "timestamp_micros"}); nothing happens when no
  // upload URL is set. The first call loads what an earlier run left unsent.
  void Enqueue(nlohmann::json event);
  void SetUserProperty(const std::string& name, const std::string& value);
  void SetOptions(const UploaderOptions& options);

  size_t Pending() const;
  // Waits until the queue is empty or `seconds` passed (tests); true when empty.
  bool WaitUntilSent(double seconds);
  // Cancels the request in flight and stops the thread; unsent events stay on disk.
  void Stop();
  // Stop, then forget the in-memory state so the next Enqueue starts afresh (tests).
  void Reset();

  static constexpr const char* kOutboxFile = "analytics_outbox.jsonl";
  static constexpr const char* kInstanceIdFile = "analytics_instance_id";

 private:
  AnalyticsUploader() = default;
  struct Item {
    uint64_t seq;
    nlohmann::json event;
    std::string line;  // as stored in the outbox
  };
  void StartLocked();
  void LoadLocked();
  void AppendLocked(const Item& item);
  void RewriteLocked();
  void Run();
  std::string BodyLocked(size_t count) const;

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Item> queue_;
  std::map<std::string, std::string> userProperties_;
  UploaderOptions options_;
  std::string dir_, url_, instanceId_;
  uint64_t nextSeq_ = 1;
  bool started_ = false, stopping_ = false, sending_ = false;
  int failures_ = 0;
  std::chrono::steady_clock::time_point nextAttempt_{}, oldest_{};
  bool overflowReported_ = false;
  bool outboxFailed_ = false;  // reported once until a write works again
  bw::HttpCancel* cancel_ = nullptr;
  std::thread thread_;
};

}  // namespace sdk::firebase
