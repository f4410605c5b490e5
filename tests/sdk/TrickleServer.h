// A loopback server that answers every connection with a fixed text sent a few bytes at
// a time, for ever or until the text ends: what no HTTP library server can be made to do
// (trickle a status line or headers). Serves on its own thread, stops in its destructor
// and by itself after `lifetime` seconds, so no test outlives it.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace bwtest {

class TrickleServer {
 public:
  // `head` goes out `step` bytes every `interval` seconds; then `tail` is repeated the
  // same way until the connection or the server ends (empty: close after `head`).
  TrickleServer(std::string head, std::string tail, size_t step = 1, double interval = 0.05, double lifetime = 20)
      : head_(std::move(head)), tail_(std::move(tail)), step_(std::max<size_t>(step, 1)), interval_(interval) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    until_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(lifetime));
    thread_ = std::thread([this] { Serve(); });
  }
  ~TrickleServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  bool Running() const { return !stop_ && std::chrono::steady_clock::now() < until_; }
  void Serve() {
    while (Running()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      char buf[4096];
      (void)!::recv(c, buf, sizeof buf, MSG_DONTWAIT);  // the request, not looked at
      auto send = [&](const std::string& text) {
        for (size_t at = 0; at < text.size() && Running(); at += step_) {
          if (::send(c, text.data() + at, std::min(step_, text.size() - at), MSG_NOSIGNAL) < 0) return false;
          std::this_thread::sleep_for(std::chrono::duration<double>(interval_));
        }
        return Running();
      };
      if (send(head_))
        while (!tail_.empty() && send(tail_)) {
        }
      ::close(c);
    }
  }
  std::string head_, tail_;
  size_t step_;
  double interval_;
  int fd_ = -1, port_ = 0;
  std::chrono::steady_clock::time_point until_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace bwtest
