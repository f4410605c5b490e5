// The background clip renderer.
#include "runtime/audio/ClipRenderer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace bw {

namespace {
// Keeps one background thread that takes clips off a shared queue and has them synthesise their
// samples. Start appends to the back while Request pushes to the front, so a clip wanted now
// overtakes the bulk. The mutex guards the queue, the stop flag and the launch of the thread.
struct Worker {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::shared_ptr<const AudioClip>> queue;
  std::thread thread;
  bool stop = false;
};
// Never destroyed: a worker still running at exit must not meet a destroyed queue.
Worker& W() {
  static auto* w = new Worker;
  return *w;
}

void Run() {
  Worker& w = W();
  for (;;) {
    std::shared_ptr<const AudioClip> clip;
    {
      std::unique_lock lock(w.mu);
      w.cv.wait(lock, [&] { return w.stop || !w.queue.empty(); });
      if (w.stop) return;
      clip = std::move(w.queue.front());
      w.queue.pop_front();
    }
    // Runs without the lock so callers can go on queueing. A clip can be queued twice, hence the
    // second rendered() check.
    if (!clip->rendered()) clip->samples();
  }
}

// Call with w.mu held.
void EnsureThread() {
  Worker& w = W();
  if (!w.thread.joinable()) {
    w.stop = false;
    w.thread = std::thread(Run);
  }
}
}  // namespace

void ClipRenderer::Start(std::vector<std::shared_ptr<const AudioClip>> all) {
  Worker& w = W();
  std::lock_guard lock(w.mu);
  EnsureThread();
  for (auto& c : all)
    if (!c->rendered()) w.queue.push_back(std::move(c));
  w.cv.notify_one();
}

void ClipRenderer::Request(std::shared_ptr<const AudioClip> clip) {
  if (!clip || clip->rendered()) return;
  Worker& w = W();
  std::lock_guard lock(w.mu);
  EnsureThread();
  w.queue.push_front(std::move(clip));
  w.cv.notify_one();
}

void ClipRenderer::Stop() {
  Worker& w = W();
  {
    std::lock_guard lock(w.mu);
    if (!w.thread.joinable()) return;
    w.stop = true;
    w.queue.clear();
  }
  w.cv.notify_one();
  // Joined after the lock is released, because the worker needs the mutex to see `stop`.
  w.thread.join();
}

}  // namespace bw
