// The HTTP client over cpp-httplib (compiled with its pkg-config flags, which select
// the OpenSSL build of its classes).
#include "runtime/net/Http.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <thread>

#include "runtime/core/OutsideFile.h"
#include "runtime/net/Url.h"

namespace bw {
namespace {

using Clock = std::chrono::steady_clock;

// Runs blocking GET and POST requests and file reads, reporting the failures it detects as an
// HttpResponse with error text and status 0. Get answers file URLs itself; other requests go
// through Exchange, which sets up a client for one use, runs the caller's send step and converts
// the result. An HttpCancel shares a mutex-guarded flag and client pointer with another thread,
// and Exchange must pair Attach with Detach around the send.
std::pair<time_t, time_t> SplitSeconds(double s) {
  // Zero and negative times become one millisecond. 2.5 splits into 2 seconds and 500000
  // microseconds.
  if (s < 0.001) s = 0.001;
  auto sec = static_cast<time_t>(s);
  return {sec, static_cast<time_t>((s - static_cast<double>(sec)) * 1e6)};
}

HttpResponse Failed(const std::string& why, HttpFailure kind = HttpFailure::Network) {
  HttpResponse r;
  r.error = why;
  r.failure = kind;
  return r;
}

// "60 s", "0.5 s": the deadline as the error names it.
std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

// Holds one exchange to its overall deadline. The client's own timeouts count each read
// separately, so a server that trickles its status line, headers or body a byte at a
// time would keep the exchange open for ever; at the deadline this stops the client
// (shutting its socket, which ends any read or write in progress), and keeps stopping
// it until the exchange returns, in case the socket was not open yet.
class Deadline {
 public:
  Deadline(httplib::ClientImpl* client, Clock::time_point at) : client_(client), at_(at) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Deadline() {
    {
      std::lock_guard lk(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  bool passed() const {
    std::lock_guard lk(mu_);
    return passed_;
  }

 private:
  void Run() {
    std::unique_lock lk(mu_);
    if (cv_.wait_until(lk, at_, [this] { return done_; })) return;
    passed_ = true;
    while (!done_) {
      lk.unlock();
      client_->stop();
      lk.lock();
      cv_.wait_for(lk, std::chrono::milliseconds(20), [this] { return done_; });
    }
  }
  httplib::ClientImpl* client_;
  Clock::time_point at_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false, passed_ = false;
  std::thread thread_;
};

// A FIFO, device or directory is refused without waiting in open(); see OutsideFile.h.
HttpResponse ReadFile(const Url& u, const HttpOptions& o) {
  HttpResponse r;
  std::string err;
  if (!ReadRegularFile(u.target, &r.body, &err, o.maxBodyBytes, o.totalTimeout)) return Failed("file " + err, HttpFailure::File);
  r.status = 200;
  return r;
}

// One exchange: `send` performs the request on a configured client.
template <class Send>
HttpResponse Exchange(const std::string& text, const HttpOptions& o, HttpCancel* cancel, Send send) {
  Url u;
  std::string err;
  if (!Url::Parse(text, &u, &err)) return Failed(err, HttpFailure::BadUrl);
  if (u.scheme == "file") return Failed("file URLs can only be read", HttpFailure::BadUrl);

  std::unique_ptr<httplib::ClientImpl> cli;
  if (u.scheme == "https") {
    auto ssl = std::make_unique<httplib::SSLClient>(u.host, u.port);
    ssl->enable_server_certificate_verification(true);
    if (!o.caCertFile.empty()) ssl->set_ca_cert_path(o.caCertFile.c_str());
    cli = std::move(ssl);
  } else {
    cli = std::make_unique<httplib::ClientImpl>(u.host, u.port);
  }
  // The deadline covers everything from here: connecting (and TLS), sending, the status
  // line, the headers and the body.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::max(0.001, o.totalTimeout)));
  auto [cs, cus] = SplitSeconds(std::min(o.connectTimeout, o.totalTimeout));
  auto [rs, rus] = SplitSeconds(o.readTimeout);
  cli->set_connection_timeout(cs, cus);
  cli->set_read_timeout(rs, rus);
  cli->set_write_timeout(rs, rus);
  cli->set_follow_location(false);
  cli->set_keep_alive(false);

  if (cancel && !cancel->Attach(cli.get())) return Failed("cancelled", HttpFailure::Cancelled);

  httplib::Headers headers;
  for (auto& [k, v] : o.headers) headers.emplace(k, v);

  HttpResponse r;
  bool tooBig = false, late = false;
  auto receive = [&](const char* data, size_t n) {
    if (r.body.size() + n > o.maxBodyBytes) {
      tooBig = true;
      return false;
    }
    if (Clock::now() > deadline) {
      late = true;
      return false;
    }
    r.body.append(data, n);
    return true;
  };
  httplib::Result res = [&] {
    Deadline watch(cli.get(), deadline);
    httplib::Result out = send(*cli, u.target, headers, receive);
    late |= watch.passed();
    return out;
  }();

  if (cancel && cancel->Detach()) return Failed("cancelled", HttpFailure::Cancelled);
  if (tooBig) return Failed("answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes", HttpFailure::TooLarge);
  if (late)
    return Failed("no complete answer within " + SecondsText(o.totalTimeout) + " (" + u.Redacted() + ")",
                  HttpFailure::Timeout);
  if (!res) {
    std::string why = httplib::to_string(res.error());
    if (u.scheme == "https") {
      if (res.error() == httplib::Error::SSLServerVerification)
        why = "the server's certificate could not be verified";
      else if (res.error() == httplib::Error::SSLLoadingCerts)
        why = "the certificate authorities could not be loaded";
    }
    return Failed(why + " (" + u.Redacted() + ")");
  }
  if (r.body.empty() && !res->body.empty()) {
    if (res->body.size() > o.maxBodyBytes)
      return Failed("answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes", HttpFailure::TooLarge);
    r.body = std::move(res->body);
  }
  r.status = res->status;
  for (auto& [k, v] : res->headers) r.headers.emplace_back(k, v);
  return r;
}

}  // namespace

const char* HttpFailureName(HttpFailure f) {
  switch (f) {
    case HttpFailure::None: return "none";
    case HttpFailure::BadUrl: return "url";
    case HttpFailure::Network: return "network";
    case HttpFailure::Timeout: return "timeout";
    case HttpFailure::TooLarge: return "size";
    case HttpFailure::Cancelled: return "cancelled";
    case HttpFailure::File: return "file";
  }
  return "?";
}

std::string HttpResponse::Header(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (k.size() == name.size() &&
        std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return v;
  return "";
}

void HttpCancel::Cancel() {
  std::lock_guard lk(mu_);
  cancelled_ = true;
  // Stopping under the lock keeps the client alive: Detach needs the same mutex, so Exchange can't
  // go on to destroy it meanwhile.
  if (active_) active_->stop();
}

bool HttpCancel::Attach(httplib::ClientImpl* client) {
  std::lock_guard lk(mu_);
  // Cancellation is permanent, so later exchanges with this object are refused too.
  if (cancelled_) return false;
  active_ = client;
  return true;
}

bool HttpCancel::Detach() {
  std::lock_guard lk(mu_);
  // Clearing the pointer and reading the flag under one lock means a Cancel either came earlier
  // and is reported, or comes later and finds no client.
  active_ = nullptr;
  return cancelled_;
}

bool HttpCancel::cancelled() const {
  std::lock_guard lk(mu_);
  return cancelled_;
}

HttpResponse Http::Get(const std::string& url, const HttpOptions& options, HttpCancel* cancel) {
  Url u;
  std::string err;
  if (!Url::Parse(url, &u, &err)) return Failed(err, HttpFailure::BadUrl);
  if (u.scheme == "file") return ReadFile(u, options);
  return Exchange(url, options, cancel,
                  [](httplib::ClientImpl& cli, const std::string& target, const httplib::Headers& h, auto& receive) {
                    return cli.Get(target, h, [&](const char* d, size_t n) { return receive(d, n); });
                  });
}

HttpResponse Http::Post(const std::string& url, const std::string& body, const std::string& contentType,
                        const HttpOptions& options, HttpCancel* cancel) {
  return Exchange(url, options, cancel,
                  [&](httplib::ClientImpl& cli, const std::string& target, const httplib::Headers& h, auto& receive) {
                    // httplib reads a POST answer into the response body; the size cap is
                    // checked afterwards.
                    (void)receive;
                    return cli.Post(target, h, body, contentType);
                  });
}

}  // namespace bw
