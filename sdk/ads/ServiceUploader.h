// Sends one analytics service's records in batches to its upload address (settings
// "gameanalytics.url" / "solarengine.url"), as {"service": ..., "events": [...]} with
// the service's key in a header. A background thread sends; failures back off and
// retry; the queue is bounded and drops its oldest records when full. Without an
// address nothing is sent: the records stay in the local analytics log only.
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/net/Http.h"

namespace sdk::ads {

class ServiceUploader {
 public:
  static constexpr size_t kBatch = 25;
  static constexpr size_t kMaxQueued = 1000;

  explicit ServiceUploader(std::string service) : service_(std::move(service)) {}
  ~ServiceUploader() { Stop(); }

  // The address and request headers (the key). An empty address switches uploads off.
  void Configure(const std::string& url, std::vector<std::pair<std::string, std::string>> headers);
  void Enqueue(nlohmann::json record);
  size_t Pending() const;
  // Waits until everything queued was taken by the server, or `seconds` passed.
  bool WaitUntilSent(double seconds);
  // Cancels a request in flight, ends the thread and forgets the queue.
  void Stop();

  // The two services' uploaders.
  static ServiceUploader& GameAnalytics();
  static ServiceUploader& SolarEngine();

 private:
  void Run();
  std::string service_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<nlohmann::json> queue_;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> headers_;
  bool stopping_ = false, sending_ = false;
  std::unique_ptr<bw::HttpCancel> cancel_ = std::make_unique<bw::HttpCancel>();
  std::thread thread_;
};

}  // namespace sdk::ads
