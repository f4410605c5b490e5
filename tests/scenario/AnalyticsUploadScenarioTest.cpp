// The real binary's analytics upload across a kill: a batch the collector took but never
// answered is sent again by the next launch, from the outbox on disk, with the same
// event ids, so a collector that keeps the first copy of each id sees each event once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "BuswayProcess.h"

using namespace scenario;

namespace {
// Records every event of every body posted to /mp; answers at once, or (hang) only
// once it stops.
struct Collector {
  httplib::Server http;
  std::thread thread;
  std::mutex mu;
  std::map<std::string, int> copies;  // event id -> copies received
  std::map<std::string, std::string> names;
  std::atomic<bool> hang{false}, stopping{false};
  int port = 0;
  Collector() {
    http.Post("/mp", [this](const httplib::Request& req, httplib::Response& res) {
      json body = json::parse(req.body, nullptr, false);
      {
        std::lock_guard lk(mu);
        if (body.is_object())
          for (auto& e : body["events"]) {
            std::string id = e.value("event_id", "");
            if (copies[id]++ == 0) names[id] = e.value("name", "");
          }
      }
      while (hang && !stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = 204;
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Collector() {
    stopping = true;
    http.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/mp"; }
  size_t Received() {
    std::lock_guard lk(mu);
    size_t n = 0;
    for (auto& [id, c] : copies) n += static_cast<size_t>(c);
    return n;
  }
  // Polls wall time (the uploader gathers events for 2 s of real time).
  bool WaitReceived(size_t n, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Received() < n) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
};
}  // namespace

TEST(AnalyticsUploadScenario, ABatchTakenButUnansweredBeforeAKillArrivesAgainWithTheSameIds) {
  Collector c;
  ASSERT_GT(c.port, 0);
  TempDir data;
  const std::vector<std::string> args = {"--data-dir", data.path(), "--analytics-url", c.Url()};
  c.hang = true;
  {
    ControlSession first(args);
    first.Send({{"cmd", "advance"}, {"seconds", 3}});
    ASSERT_TRUE(c.WaitReceived(1, 15)) << first.stderrText();
    // Killed (by its PID) while the collector holds the answer back.
  }
  c.hang = false;
  std::map<std::string, int> afterKill;
  {
    std::lock_guard lk(c.mu);
    afterKill = c.copies;
  }
  ControlSession second(args);
  second.Send({{"cmd", "advance"}, {"seconds", 3}});
  ASSERT_TRUE(c.WaitReceived(afterKill.size() * 2 + 1, 15)) << second.stderrText();
  EXPECT_EQ(second.Quit(), 0);

  std::lock_guard lk(c.mu);
  for (auto& [id, n] : afterKill) {
    EXPECT_EQ(id.size(), 32u) << "an event without its id";
    EXPECT_GE(c.copies[id], 2) << c.names[id] << " was not sent again after the kill";
  }
  // Each launch's "app_open" once, after dropping copies by id.
  int opens = 0;
  for (auto& [id, name] : c.names) opens += name == "app_open";
  EXPECT_EQ(opens, 2);
}
