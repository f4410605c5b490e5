// A loopback HTTP server for tests: binds 127.0.0.1 on a free port, serves on its own
// thread and stops in its destructor. Slow handlers should wait with Sleep(), which
// ends early once the server is stopping, so no test outlives its server.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace bwtest {

class HttpTestServer {
 public:
  HttpTestServer() : server_(std::make_unique<httplib::Server>()) { Init(); }
  // An https server with the given certificate and key files.
  HttpTestServer(const std::string& cert, const std::string& key)
      : server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str())), https_(true) {
    Init();
  }
  ~HttpTestServer() { Stop(); }

  httplib::Server& server() { return *server_; }
  // Starts listening; false when no port could be bound.
  bool Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the accept loop runs would be missed and the loop never end.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_->is_running();
  }
  void Stop() {
    stopping_ = true;
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Waits up to `seconds`, returning early when the server stops.
  void Sleep(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Waits until `ready()` (another thread opens a gate), returning early when the
  // server stops: lets a test order requests by what it does, not by sleeps.
  template <class F>
  void WaitFor(F ready) {
    while (!stopping_ && !ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<int> hits{0};

 private:
  void Init() {
    server_->set_tcp_nodelay(true);
    server_->set_read_timeout(2, 0);
    server_->set_write_timeout(2, 0);
  }
  std::unique_ptr<httplib::Server> server_;
  bool https_ = false;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Pumps engine frames until `done()` or `seconds` of wall time passed; true when done.
template <class F>
bool PumpUntil(F done, double seconds, void (*frame)() = nullptr) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (frame) frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace bwtest
