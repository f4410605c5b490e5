// The HTTP client against loopback servers: answers, timeouts, size caps, file URLs,
// cancellation and certificate checks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/net/Http.h"
#include "runtime/net/Url.h"
#include "tests/sdk/HttpTestServer.h"
#include "tests/sdk/TrickleServer.h"

using namespace bw;
using bwtest::HttpTestServer;
namespace fs = std::filesystem;

namespace {
// Runs the HTTP client against servers living in the same process and checks the status, body and
// error of its answers. Each server test registers its handlers, calls Start(), and only then
// builds URLs, because the port is known once it is bound. Quick() supplies timeouts short enough
// for a failing request to end within about two seconds, and tests that probe one limit change
// just that field on a copy. Elapsed time is checked too, so a request that fails for the right
// reason but too late still fails the test.
HttpOptions Quick() {
  HttpOptions o;
  o.connectTimeout = 1;
  o.readTimeout = 0.3;
  o.totalTimeout = 2;
  return o;
}

// The process id keeps test runs going on at the same time apart, and the removal clears what an
// earlier process with the same id left behind. Callers delete the directory themselves at the
// end.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("busway-http-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

TEST(HttpUrl, ParsesAndRefuses) {
  struct Case {
    const char* text;
    // When false, the fields below are ignored and only a non-empty error is required.
    bool ok;
    const char* scheme;
    // Brackets around an IPv6 address are stripped: [::1] gives ::1. File URLs have no host, and
    // localhost in one counts as none.
    const char* host;
    // Falls back to the scheme's port, 443 or 80, when the text names none. File URLs give 0, and
    // 99999 is refused as it exceeds 65535.
    int port;
    // Path and query without the fragment; an empty path becomes a slash, so ?x=1#frag gives
    // /?x=1.
    const char* target;
  } cases[] = {
      {"http://127.0.0.1:8080/config.json?v=1", true, "http", "127.0.0.1", 8080, "/config.json?v=1"},
      {"HTTPS://example.com", true, "https", "example.com", 443, "/"},
      {"http://example.com?x=1#frag", true, "http", "example.com", 80, "/?x=1"},
      {"http://[::1]:9000/a", true, "http", "::1", 9000, "/a"},
      {"file:///tmp/rc.json", true, "file", "", 0, "/tmp/rc.json"},
      {"file://localhost/tmp/rc.json", true, "file", "", 0, "/tmp/rc.json"},
      {"file:content/rc.json", true, "file", "", 0, "content/rc.json"},
      {"file://server/share/rc.json", false, "", "", 0, ""},
      {"ftp://example.com/x", false, "", "", 0, ""},
      {"http://user:pw@example.com/", false, "", "", 0, ""},
      {"http://example.com:99999/", false, "", "", 0, ""},
      {"http://:80/", false, "", "", 0, ""},
      {"just text", false, "", "", 0, ""},
  };
  for (const Case& c : cases) {
    Url u;
    std::string err;
    bool ok = Url::Parse(c.text, &u, &err);
    EXPECT_EQ(ok, c.ok) << c.text << " " << err;
    if (!c.ok) {
      EXPECT_FALSE(err.empty()) << c.text;
      continue;
    }
    // The mismatch is already reported above, and a failed parse leaves no fields worth comparing.
    if (!ok) continue;
    EXPECT_EQ(u.scheme, c.scheme) << c.text;
    EXPECT_EQ(u.host, c.host) << c.text;
    EXPECT_EQ(u.port, c.port) << c.text;
    EXPECT_EQ(u.target, c.target) << c.text;
  }
}

// The redacted form spells out the port, so 443 appears although the input leaves it to the
// scheme.
TEST(HttpUrl, RedactionDropsTheQuery) {
  EXPECT_EQ(RedactUrl("https://collect.example.com/mp/collect?api_secret=S3CR3T&id=1"),
            "https://collect.example.com:443/mp/collect");
  EXPECT_EQ(RedactUrl("nonsense?api_secret=x").find("S3CR3T"), std::string::npos);
  // Text that is no URL must lose its query as well; what remains of it is left open.
  EXPECT_EQ(RedactUrl("nonsense?api_secret=x").find("api_secret"), std::string::npos);
}

TEST(HttpClient, GetAndPostAgainstLoopback) {
  HttpTestServer s;
  s.server().Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
    // Copies a request header into the answer, so one round trip checks that headers travel both
    // ways.
    res.set_header("X-Echo", req.get_header_value("X-Token"));
    res.set_content("hi there", "text/plain");
  });
  s.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 201;
    res.set_content(req.body + "|" + req.get_header_value("Content-Type"), "text/plain");
  });
  ASSERT_TRUE(s.Start());

  HttpOptions o = Quick();
  o.headers = {{"X-Token", "abc"}};
  HttpResponse r = Http::Get(s.Url("/hello"), o);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hi there");
  // Sent as X-Echo and read as x-echo: the lookup ignores case.
  EXPECT_EQ(r.Header("x-echo"), "abc");

  HttpResponse p = Http::Post(s.Url("/echo"), "{\"a\":1}", "application/json", Quick());
  EXPECT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.status, 201);
  EXPECT_EQ(p.body, "{\"a\":1}|application/json");

  HttpResponse missing = Http::Get(s.Url("/nothing"), Quick());
  // A 404 is still an answer: answered() tells that the server replied, ok() that it also
  // succeeded.
  EXPECT_TRUE(missing.answered());
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.status, 404);
}

TEST(HttpClient, DeadAndSilentServersFailWithinTheirTimeouts) {
  int deadPort;
  {
    HttpTestServer dead;
    ASSERT_TRUE(dead.Start());
    deadPort = dead.port();
  }
  HttpResponse r = Http::Get("http://127.0.0.1:" + std::to_string(deadPort) + "/", Quick());
  EXPECT_FALSE(r.answered());
  EXPECT_NE(r.error.find("Connection"), std::string::npos) << r.error;

  // The server answers only once the test lets it: a client that gave up before that
  // honoured its read timeout, whatever the machine's speed.
  HttpTestServer silent;
  std::atomic<bool> release{false}, answered{false};
  silent.server().Get("/", [&](const httplib::Request&, httplib::Response& res) {
    silent.WaitFor([&] { return release.load(); });
    answered = true;
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(silent.Start());
  r = Http::Get(silent.Url("/"), Quick());
  EXPECT_FALSE(r.answered());
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(answered) << "the client waited for the answer";
  release = true;
}

TEST(HttpClient, TricklingServerIsCutAtTheTotalTimeout) {
  HttpTestServer s;
  s.server().Get("/", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      s.Sleep(0.1);  // always within the read timeout, never done
      return sink.write("x", 1);
    });
  });
  ASSERT_TRUE(s.Start());
  HttpOptions o = Quick();
  o.readTimeout = 5;  // far above the trickle's gaps: only the total timeout can cut it
  o.totalTimeout = 0.5;
  HttpResponse r = Http::Get(s.Url("/"), o);
  EXPECT_FALSE(r.answered());
  // Cut by the total timeout, not by the server or the read timeout.
  EXPECT_NE(r.error.find("no complete answer within"), std::string::npos) << r.error;
}

// However the server trickles (status line, headers, body, the answer to a POST), the
// exchange ends at its one overall deadline, well before the per-read timeout would.
TEST(HttpClient, OneDeadlineCoversEveryPartOfTheExchange) {
  struct Case {
    const char* what;
    std::string head, tail;
    bool post;
  } cases[] = {
      {"a status line a byte at a time", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "", false},
      {"headers that never end", "HTTP/1.1 200 OK\r\n", "X-Pad: a\r\n", false},
      {"a body a byte at a time", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", "x", false},
      {"chunks that never end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1\r\nx\r\n", false},
      {"the answer to a post", "HTTP/1.1 204 No Content\r\n", "X-Pad: a\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bwtest::TrickleServer s(c.head, c.tail);
    ASSERT_GT(s.port(), 0);
    HttpOptions o;
    o.connectTimeout = 2;
    o.readTimeout = 5;  // each byte comes well within this
    o.totalTimeout = 0.5;
    HttpResponse r = c.post ? Http::Post(s.Url("/mp"), "{}", "application/json", o) : Http::Get(s.Url("/rc"), o);
    // Cut by the overall deadline: not by the server (it never finishes within it), nor
    // by the read timeout (every byte comes well within that).
    EXPECT_FALSE(r.answered());
    EXPECT_EQ(r.failure, HttpFailure::Timeout) << r.error;
    EXPECT_NE(r.error.find("within 0.5 s"), std::string::npos) << r.error;
  }
}

TEST(HttpClient, OversizedAnswersAreRefusedNotTruncated) {
  HttpTestServer s;
  s.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'a'), "text/plain");
  });
  ASSERT_TRUE(s.Start());
  HttpOptions o = Quick();
  // One byte less than the body of 5000.
  o.maxBodyBytes = 4999;
  HttpResponse r = Http::Get(s.Url("/big"), o);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.body.empty() || !r.answered());
  EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
  // The cap is inclusive: a body of exactly this size arrives whole.
  o.maxBodyBytes = 5000;
  EXPECT_EQ(Http::Get(s.Url("/big"), o).body.size(), 5000u);
}

TEST(HttpClient, CancelAbortsARequestInFlight) {
  // The server holds the request until the test ends and the client's timeouts are an
  // hour: the call can only come back through the cancel, which comes once the request
  // has reached the server, so it is in flight whatever the timing.
  HttpTestServer s;
  std::atomic<bool> arrived{false}, answered{false};
  s.server().Get("/", [&](const httplib::Request&, httplib::Response& res) {
    arrived = true;
    s.WaitFor([] { return false; });
    answered = true;
    res.set_content("late", "text/plain");
  });
  ASSERT_TRUE(s.Start());
  HttpOptions o;
  o.connectTimeout = 2;
  o.readTimeout = 3600;
  o.totalTimeout = 3600;
  HttpCancel cancel;
  std::thread canceller([&] {
    while (!arrived) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cancel.Cancel();
  });
  HttpResponse r = Http::Get(s.Url("/"), o, &cancel);
  canceller.join();
  EXPECT_EQ(r.error, "cancelled");
  EXPECT_FALSE(answered) << "the request ran to its end instead of being aborted";
  // A cancelled token refuses further requests at once.
  EXPECT_EQ(Http::Get(s.Url("/"), o, &cancel).error, "cancelled");
}

TEST(HttpClient, FileUrls) {
  fs::path dir = TempDir("file");
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(dir / "rc.json") << "{\"parameters\": {}}";
  HttpResponse r = Http::Get("file://" + (dir / "rc.json").string(), Quick());
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.body, "{\"parameters\": {}}");

  r = Http::Get("file://" + (dir / "absent.json").string(), Quick());
  EXPECT_FALSE(r.answered());

  HttpOptions small = Quick();
  // The file holds 18 bytes; the size cap covers file URLs too.
  small.maxBodyBytes = 4;
  r = Http::Get("file://" + (dir / "rc.json").string(), small);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("larger"), std::string::npos);

  // File URLs can only be read, so a POST gets no answer.
  EXPECT_FALSE(Http::Post("file://" + (dir / "rc.json").string(), "x", "text/plain", Quick()).answered());
  fs::remove_all(dir);
}

TEST(HttpClient, HttpsVerifiesTheServerCertificate) {
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl command not available";
  fs::path dir = TempDir("tls");
  std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                    "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                    (dir / "key.pem").string() + " -out " + (dir / "cert.pem").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  HttpTestServer s((dir / "cert.pem").string(), (dir / "key.pem").string());
  s.server().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  ASSERT_TRUE(s.Start());

  // A self-signed certificate the system does not trust: refused.
  HttpResponse r = Http::Get(s.Url("/"), Quick());
  EXPECT_FALSE(r.answered());
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;

  // The same server with its authority trusted: accepted.
  HttpOptions trusted = Quick();
  trusted.caCertFile = (dir / "cert.pem").string();
  r = Http::Get(s.Url("/"), trusted);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.body, "secret");

  // Trusted authority, wrong name: refused.
  r = Http::Get("https://localhost:" + std::to_string(s.port()) + "/", trusted);
  EXPECT_FALSE(r.answered()) << r.status;
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
  // Ends the server before its files go; the destructor's second Stop() finds no thread to join
  // and does nothing.
  s.Stop();
  fs::remove_all(dir);
}
