// The HTTP client over cpp-httplib (compiled with its pkg-config flags, which select
// the OpenSSL build of its classes).
#include "runtime/net/Http.h"

#include <httplib.h>

#include <chrono>

#include "runtime/core/OutsideFile.h"
#include "runtime/net/Url.h"

namespace bw {
namespace {

using Clock = std::chrono::steady_clock;

std::pair<time_t, time_t> SplitSeconds(double s) {
  if (s < 0.001) s = 0.001;
  auto sec = static_cast<time_t>(s);
  return {sec, static_cast<time_t>((s - static_cast<double>(sec)) * 1e6)};
}

HttpResponse Failed(const std::string& why) {
  HttpResponse r;
  r.error = why;
  return r;
}

// A FIFO, device or directory is refused without waiting in open(); see OutsideFile.h.
HttpResponse ReadFile(const Url& u, const HttpOptions& o) {
  HttpResponse r;
  std::string err;
  if (!ReadRegularFile(u.target, &r.body, &err, o.maxBodyBytes, o.totalTimeout)) return Failed("file " + err);
  r.status = 200;
  return r;
}

// One exchange: `send` performs the request on a configured client.
template <class Send>
HttpResponse Exchange(const std::string& text, const HttpOptions& o, HttpCancel* cancel, Send send) {
  Url u;
  std::string err;
  if (!Url::Parse(text, &u, &err)) return Failed(err);
  if (u.scheme == "file") return Failed("file URLs can only be read");

  std::unique_ptr<httplib::ClientImpl> cli;
  if (u.scheme == "https") {
    auto ssl = std::make_unique<httplib::SSLClient>(u.host, u.port);
    ssl->enable_server_certificate_verification(true);
    if (!o.caCertFile.empty()) ssl->set_ca_cert_path(o.caCertFile.c_str());
    cli = std::move(ssl);
  } else {
    cli = std::make_unique<httplib::ClientImpl>(u.host, u.port);
  }
  auto [cs, cus] = SplitSeconds(o.connectTimeout);
  auto [rs, rus] = SplitSeconds(o.readTimeout);
  cli->set_connection_timeout(cs, cus);
  cli->set_read_timeout(rs, rus);
  cli->set_write_timeout(rs, rus);
  cli->set_follow_location(false);
  cli->set_keep_alive(false);

  if (cancel && !cancel->Attach(cli.get())) return Failed("cancelled");

  httplib::Headers headers;
  for (auto& [k, v] : o.headers) headers.emplace(k, v);

  HttpResponse r;
  bool tooBig = false, late = false;
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.totalTimeout));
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
  httplib::Result res = send(*cli, u.target, headers, receive);

  if (cancel && cancel->Detach()) return Failed("cancelled");
  if (tooBig) return Failed("answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes");
  if (late) return Failed("no complete answer within " + std::to_string(static_cast<int>(o.totalTimeout)) + " s");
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
    if (res->body.size() > o.maxBodyBytes) return Failed("answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes");
    r.body = std::move(res->body);
  }
  r.status = res->status;
  for (auto& [k, v] : res->headers) r.headers.emplace_back(k, v);
  return r;
}

}  // namespace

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
  if (active_) active_->stop();
}

bool HttpCancel::Attach(httplib::ClientImpl* client) {
  std::lock_guard lk(mu_);
  if (cancelled_) return false;
  active_ = client;
  return true;
}

bool HttpCancel::Detach() {
  std::lock_guard lk(mu_);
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
  if (!Url::Parse(url, &u, &err)) return Failed(err);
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
