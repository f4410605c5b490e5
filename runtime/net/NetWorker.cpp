// The network worker thread.
#include "runtime/net/NetWorker.h"

namespace bw {

// Runs queued jobs one at a time on a thread started by the first Post; mu_ guards the queue and
// flags, and cv_ wakes both the worker and WaitIdle callers.
bool NetWorker::Post(Job job) {
  std::lock_guard lk(mu_);
  if (stopping_) return false;
  jobs_.push_back(std::move(job));
  if (!thread_.joinable()) {
    cancel_ = std::make_unique<HttpCancel>();
    thread_ = std::thread([this] { Run(); });
  }
  cv_.notify_all();
  return true;
}

void NetWorker::Run() {
  std::unique_lock lk(mu_);
  for (;;) {
    cv_.wait(lk, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    HttpCancel* cancel = cancel_.get();
    // Unlocked while the job runs, so that Post, Busy and Stop can take mu_ meanwhile.
    lk.unlock();
    job(*cancel);
    lk.lock();
    running_ = false;
    cv_.notify_all();
  }
  running_ = false;
  cv_.notify_all();
}

void NetWorker::Stop() {
  std::thread t;
  {
    std::lock_guard lk(mu_);
    if (!thread_.joinable()) return;
    stopping_ = true;
    jobs_.clear();
    if (cancel_) cancel_->Cancel();
    cv_.notify_all();
    // Moved out so that the join happens without mu_, which Run has to take again before it can
    // leave its loop.
    t = std::move(thread_);
  }
  t.join();
  std::lock_guard lk(mu_);
  stopping_ = false;
  cancel_.reset();
}

void NetWorker::WaitIdle() {
  std::unique_lock lk(mu_);
  cv_.wait(lk, [this] { return jobs_.empty() && !running_; });
}

size_t NetWorker::Busy() const {
  std::lock_guard lk(mu_);
  return jobs_.size() + (running_ ? 1 : 0);
}

}  // namespace bw
