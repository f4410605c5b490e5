// Main-thread dispatcher: a locked queue drained once per frame.
#include "runtime/core/MainThread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/GlobalReset.h"

namespace bw {
namespace {
// Queues functions under a lock and runs them in posting order on whichever thread calls Drain.
std::mutex g_mu;
std::vector<std::function<void()>> g_queue;
std::thread::id g_main = std::this_thread::get_id();
}  // namespace

// Once the workers have stopped, what they handed over runs, as it would next frame.
BW_RESET_GLOBAL("MainThread queue", Queues, [] { MainThread::Drain(); });

void MainThread::Post(std::function<void()> fn) {
  std::lock_guard lk(g_mu);
  g_queue.push_back(std::move(fn));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> run;
  {
    // Swapping the queue out lets the functions run unlocked, so one that calls Post does not
    // deadlock; what it posts waits for the next Drain.
    std::lock_guard lk(g_mu);
    run.swap(g_queue);
  }
  for (auto& fn : run) fn();
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_main; }
void MainThread::BindToCurrentThread() { g_main = std::this_thread::get_id(); }
size_t MainThread::Pending() {
  std::lock_guard lk(g_mu);
  return g_queue.size();
}

}  // namespace bw
