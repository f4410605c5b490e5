// Blocking HTTP(S) and file requests with bounded time and size. Call these from a
// worker thread (see NetWorker), never from the main thread: a request may take up to
// its timeouts.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class ClientImpl;
}

namespace bw {

struct HttpOptions {
  double connectTimeout = 10;  // seconds to establish the connection (and TLS)
  double readTimeout = 30;     // seconds of silence from the server before giving up
  // Seconds for the whole exchange (connect, request, status line, headers, body),
  // however slowly the server trickles any of them.
  double totalTimeout = 60;
  size_t maxBodyBytes = 8u << 20;  // a longer answer is refused, not truncated
  std::vector<std::pair<std::string, std::string>> headers;
  // Certificate authorities for https: empty uses the system's store. Peers are always
  // verified (certificate chain and host name); there is no switch to turn that off.
  std::string caCertFile;
};

// Why an exchange brought no answer.
enum class HttpFailure {
  None,       // the server answered (look at the status)
  BadUrl,     // the URL cannot be used for this request
  Network,    // no connection, reset, TLS or protocol trouble
  Timeout,    // the overall deadline passed
  TooLarge,   // the answer is longer than maxBodyBytes
  Cancelled,  // HttpCancel
  File        // a file URL that cannot be read
};
const char* HttpFailureName(HttpFailure f);

struct HttpResponse {
  int status = 0;  // HTTP status; 0 when no answer arrived (see error)
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string error;  // why the exchange failed; empty when the server answered
  HttpFailure failure = HttpFailure::None;

  bool answered() const { return error.empty(); }
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  // First header of that name (case-insensitive), or "".
  std::string Header(const std::string& name) const;
};

// Lets another thread abort a request in flight (the game shutting down).
class HttpCancel {
 public:
  void Cancel();
  bool cancelled() const;

  // Used by the client around each exchange: Attach is false when already cancelled;
  // Detach is true when the exchange was cancelled while it ran.
  bool Attach(httplib::ClientImpl* client);
  bool Detach();

 private:
  mutable std::mutex mu_;
  bool cancelled_ = false;
  httplib::ClientImpl* active_ = nullptr;
};

class Http {
 public:
  // GET of an http, https or file URL. File URLs answer 200 with the file's bytes, or
  // an error when the file cannot be read or is too big.
  static HttpResponse Get(const std::string& url, const HttpOptions& options, HttpCancel* cancel = nullptr);
  // POST of `body` to an http or https URL.
  static HttpResponse Post(const std::string& url, const std::string& body, const std::string& contentType,
                           const HttpOptions& options, HttpCancel* cancel = nullptr);
};

}  // namespace bw
