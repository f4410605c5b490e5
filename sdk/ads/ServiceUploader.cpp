// Batch uploads of the GameAnalytics and SolarEngine records.
#include "sdk/ads/ServiceUploader.h"

#include <chrono>

#include "runtime/core/Log.h"
#include "runtime/platform/Platform.h"

namespace sdk::ads {

// Queues records under mu_ and lets one worker thread, running Run, post them from the front of
// the queue. Configure sets the address and starts the worker, Enqueue feeds it, and Stop ends it
// in a way that lets a later Configure start again. One condition variable serves both the worker
// and WaitUntilSent callers, hence notify_all: a single wake-up could reach the wrong waiter.
ServiceUploader& ServiceUploader::GameAnalytics() {
  static ServiceUploader u("gameanalytics");
  return u;
}

ServiceUploader& ServiceUploader::SolarEngine() {
  static ServiceUploader u("solarengine");
  return u;
}

void ServiceUploader::Configure(const std::string& url, std::vector<std::pair<std::string, std::string>> headers) {
  std::lock_guard lock(mu_);
  url_ = url;
  headers_ = std::move(headers);
  // A running worker is kept: it reads url_ and headers_ anew for each batch, so a changed address
  // applies from the next one.
  if (!url_.empty() && !thread_.joinable()) {
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }
  cv_.notify_all();
}

void ServiceUploader::Enqueue(nlohmann::json record) {
  std::lock_guard lock(mu_);
  if (url_.empty()) return;
  queue_.push_back(std::move(record));
  if (queue_.size() > kMaxQueued) queue_.pop_front();
  cv_.notify_all();
}

size_t ServiceUploader::Pending() const {
  std::lock_guard lock(mu_);
  return queue_.size();
}

bool ServiceUploader::WaitUntilSent(double seconds) {
  std::unique_lock lock(mu_);
  // Returns at once with true on an idle, empty queue, and false if the time runs out first.
  return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return queue_.empty() && !sending_; });
}

void ServiceUploader::Stop() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    url_.clear();
    queue_.clear();
    cv_.notify_all();
  }
  // mu_ must be free here: Run locks it again after its request before it can see stopping_, so
  // joining with it held would deadlock. Cancelling first spares the wait for a slow server.
  if (thread_.joinable()) {
    cancel_->Cancel();
    thread_.join();
    cancel_ = std::make_unique<bw::HttpCancel>();  // a fresh switch for the next Configure
  }
  std::lock_guard lock(mu_);
  stopping_ = false;
}

void ServiceUploader::Run() {
  double backoff = 1;  // seconds after a failure, doubling up to a minute
  std::unique_lock lock(mu_);
  while (!stopping_) {
    cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    if (!bw::Platform::networkReachable()) {
      // Offline: the records wait (the device tells when it is back; it is asked again
      // each half second, which costs nothing).
      cv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; });
      continue;
    }
    // Records are copied and stay queued until the server accepts them, so a failed batch is sent
    // again. With 60 waiting, the batches hold 25, 25 and 10.
    const size_t n = std::min(kBatch, queue_.size());
    nlohmann::json body = {{"service", service_}, {"events", nlohmann::json::array()}};
    for (size_t i = 0; i < n; ++i) body["events"].push_back(queue_[i]);
    bw::HttpOptions opt;
    opt.connectTimeout = 5;
    opt.readTimeout = 5;
    opt.totalTimeout = 10;
    opt.headers = headers_;
    const std::string url = url_;
    sending_ = true;
    // The request may take up to ten seconds, so it runs unlocked to keep Enqueue and Stop from
    // blocking; url and the headers were copied for that reason.
    lock.unlock();
    bw::HttpResponse r = bw::Http::Post(url, body.dump(), "application/json", opt, cancel_.get());
    lock.lock();
    sending_ = false;
    if (r.ok()) {
      // Stop may have emptied the queue during the request, hence the second test.
      for (size_t i = 0; i < n && !queue_.empty(); ++i) queue_.pop_front();
      backoff = 1;
      cv_.notify_all();
      continue;
    }
    // The address, not the key, may appear in the line.
    bw::Debug::LogWarning(service_ + " upload failed: " + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
    cv_.notify_all();
    // Repeated failures wait 1, 2, 4, 8, 16, 32, then 60 seconds; new records don't shorten the
    // wait, but Stop does.
    cv_.wait_for(lock, std::chrono::duration<double>(backoff), [this] { return stopping_; });
    backoff = std::min(60.0, backoff * 2);
  }
}

}  // namespace sdk::ads
