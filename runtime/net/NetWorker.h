// A background thread for network work: jobs run one after another, off the main
// thread, and their results are handed back with MainThread::Post. Stopping cancels
// the request in flight and joins the thread, so nothing outlives its owner.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "runtime/net/Http.h"

namespace bw {

class NetWorker {
 public:
  // The job gets the worker's cancel token to pass to its requests.
  using Job = std::function<void(HttpCancel& cancel)>;

  NetWorker() = default;
  ~NetWorker() { Stop(); }
  NetWorker(const NetWorker&) = delete;
  NetWorker& operator=(const NetWorker&) = delete;

  // Queues a job; the thread starts on first use. Refused (false) once stopped.
  bool Post(Job job);
  // Cancels the running request, drops queued jobs, joins the thread. The worker can
  // be used again afterwards.
  void Stop();
  // Waits until every queued job has run (tests).
  void WaitIdle();
  // Jobs queued or running.
  size_t Busy() const;

 private:
  void Run();
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  bool running_ = false;  // a job is executing
  std::thread thread_;
  std::unique_ptr<HttpCancel> cancel_;
};

}  // namespace bw
