// The Remote Config service stand-in: template reading, value readings, fetch,
// activation, sources, throttling, failures and timeouts against loopback servers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "runtime/core/GlobalReset.h"
#include "runtime/core/MainThread.h"
#include "runtime/platform/Platform.h"
#include "sdk/firebase/App.h"
#include "sdk/firebase/RemoteConfig.h"
#include "sdk/firebase/RemoteConfigTemplate.h"
#include "sdk/firebase/Settings.h"
#include "runtime/core/Log.h"
#include "tests/sdk/HttpTestServer.h"
#include "tests/sdk/TrickleServer.h"

using namespace sdk::firebase;
using bwtest::HttpTestServer;
using Clock = std::chrono::system_clock;

namespace {
// The parameters cover the cases the reader must tell apart: a default beside a conditional value,
// a plain number, a parameter that defers to the in-app default, and one nested in a group. The
// tests read it back as TopLeftBanner "true", AdCoolDownCounter "30" and OffroadInteritialCounter
// "45", in that order, so an edit here changes the expected lists below.
const char* kTemplate = R"({
  "conditions": [{"name": "ios", "expression": "device.os == 'ios'"}],
  "parameters": {
    "TopLeftBanner": {"defaultValue": {"value": "true"}, "valueType": "BOOLEAN",
                      "conditionalValues": {"ios": {"value": "false"}}},
    "AdCoolDownCounter": {"defaultValue": {"value": "30"}, "valueType": "NUMBER"},
    "UseLocal": {"defaultValue": {"useInAppDefault": true}}
  },
  "parameterGroups": {"Offroad": {"parameters": {
    "OffroadInteritialCounter": {"defaultValue": {"value": "45"}, "valueType": "NUMBER"}}}},
  "version": {"versionNumber": "7"}
})";

// Gives PumpUntil no frame function, so waiting polls the task and does not drain the main-thread
// queue. ContinuationsRunOnTheMainThreadOnly depends on that. Returns false if the task is still
// running after `seconds`.
template <class T>
bool Wait(const Task<T>& t, double seconds = 5) {
  return bwtest::PumpUntil([&] { return t.IsCompleted(); }, seconds);
}

// googletest builds a new fixture for each test, so every test starts with its own `rc`. Globals
// are reset on both sides, which keeps settings from leaking in from an earlier test or out to a
// later one.
struct RemoteConfigService : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  // This fixture's own service first: its worker stops before the globals reset.
  void TearDown() override {
    rc.Reset();
    bw::ResetGlobals();
  }
  // Fetch with a short timeout and wait for the outcome.
  Task<> FetchNow(double timeoutSeconds = 2) {
    ConfigSettings cs;
    // Seconds become whole milliseconds: 0.4 gives 400. The settings must be in place before
    // FetchAsync starts.
    cs.fetchTimeoutInMilliseconds = static_cast<uint64_t>(timeoutSeconds * 1000);
    rc.SetConfigSettingsAsync(cs);
    // Expiry 0 rules out an answer from the cache, so a fetch that is neither throttled nor
    // offline reaches the server.
    Task<> t = rc.FetchAsync(0);
    // The wait outlasts the fetch's own timeout by 3 s, so a slow fetch ends by that timeout and
    // not by this check. It checks completion, not success: callers expecting a failure get the
    // faulted task back.
    EXPECT_TRUE(Wait(t, timeoutSeconds + 3));
    return t;
  }
  RemoteConfig rc;
};
}  // namespace

TEST(RemoteConfigValue, ReadingsFollowTheClient) {
  struct Case {
    const char* text;
    // In both columns nullopt means the text cannot be read as that type. "1" and "0" have both
    // readings, while "30" is a number but no boolean.
    std::optional<bool> boolean;
    std::optional<double> number;
  } cases[] = {
      {"true", true, std::nullopt},   {" TRUE ", true, std::nullopt}, {"t", true, std::nullopt},
      {"Yes", true, std::nullopt},    {"y", true, std::nullopt},      {"on", true, std::nullopt},
      {"1", true, 1.0},               {"false", false, std::nullopt}, {"F", false, std::nullopt},
      {"no", false, std::nullopt},    {"N", false, std::nullopt},     {"off", false, std::nullopt},
      {"0", false, 0.0},              {"", std::nullopt, std::nullopt}, {"maybe", std::nullopt, std::nullopt},
      {"truee", std::nullopt, std::nullopt}, {"30", std::nullopt, 30.0}, {" -2.5 ", std::nullopt, -2.5},
      {"1e3", std::nullopt, 1000.0},  {"0x10", std::nullopt, std::nullopt}, {"nan", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt}, {"3.", std::nullopt, 3.0}, {".5", std::nullopt, 0.5},
      {"1e999", std::nullopt, std::nullopt}, {"12abc", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ConfigValue v(c.text, ValueSource::RemoteValue);
    EXPECT_EQ(v.BooleanValue(), c.boolean) << "'" << c.text << "'";
    EXPECT_EQ(v.DoubleValue(), c.number) << "'" << c.text << "'";
  }
  // A value with no source reads as false and 0.0, unlike an empty remote text, which the table
  // above expects to have no reading at all.
  ConfigValue none;
  EXPECT_EQ(none.Source(), ValueSource::StaticValue);
  EXPECT_EQ(none.BooleanValue(), false);
  EXPECT_EQ(none.DoubleValue(), 0.0);
  EXPECT_EQ(ConfigValue("42", ValueSource::RemoteValue).LongValue(), 42);
  // A fraction is refused, not truncated to 4. The 20-digit number below exceeds the 64-bit range
  // and is likewise refused, not clamped.
  EXPECT_EQ(ConfigValue("4.2", ValueSource::RemoteValue).LongValue(), std::nullopt);
  EXPECT_EQ(ConfigValue("99999999999999999999", ValueSource::RemoteValue).LongValue(), std::nullopt);

  // The text carries no trailing zeros, no sign on zero and no exponent, so 1e6 is written out as
  // 1000000.
  EXPECT_EQ(DecimalText(30), "30");
  EXPECT_EQ(DecimalText(30.0000), "30");
  EXPECT_EQ(DecimalText(-0.0), "0");
  EXPECT_EQ(DecimalText(2.5), "2.5");
  EXPECT_EQ(DecimalText(0.1), "0.1");
  EXPECT_EQ(DecimalText(1e6), "1000000");
}

TEST(RemoteConfigTemplateFormat, ReadsAnExportedTemplate) {
  RemoteConfigTemplate t;
  std::string err;
  ASSERT_TRUE(RemoteConfigTemplate::Parse(kTemplate, &t, &err)) << err;
  std::vector<std::pair<std::string, std::string>> want = {
      {"TopLeftBanner", "true"}, {"AdCoolDownCounter", "30"}, {"OffroadInteritialCounter", "45"}};
  EXPECT_EQ(t.values, want);  // conditional values and in-app-default parameters are not served
  EXPECT_TRUE(t.warnings.empty());

  // Parses into the same `t`, so the lists below also show that a new parse replaces the earlier
  // values and does not append to them. Bare JSON numbers and booleans are accepted and turned
  // into text.
  ASSERT_TRUE(RemoteConfigTemplate::Parse(R"({"parameters": {
      "Num": {"defaultValue": {"value": 30}}, "Flag": {"defaultValue": {"value": true}},
      "Bad": {"defaultValue": {"value": [1]}}, "Worse": 7, "NoDefault": {"conditionalValues": {}}}})",
                                          &t, &err));
  want = {{"Num", "30"}, {"Flag", "true"}};
  EXPECT_EQ(t.values, want);
  // Three parameters are left out but two warnings are expected: a bad entry is dropped without
  // failing the whole template, and one omission passes silently.
  EXPECT_EQ(t.warnings.size(), 2u);

  // An empty object is a valid template with no values, not an error.
  ASSERT_TRUE(RemoteConfigTemplate::Parse("{}", &t, &err));
  EXPECT_TRUE(t.values.empty());

  // Covers cut-off JSON, top levels that are not objects, sections of the wrong type, a text one
  // byte over the limit, and 200000 nested brackets, which must come back as an error and not
  // exhaust the stack.
  for (const std::string& bad : {std::string("{\"parameters\": {"), std::string("[1, 2]"), std::string("\"text\""),
                                 std::string("{\"parameters\": []}"), std::string("{\"parameterGroups\": 3}"),
                                 std::string(RemoteConfigTemplate::kMaxBytes + 1, ' '),
                                 std::string(200000, '[') + std::string(200000, ']')}) {
    // Cleared on each round, so a non-empty text afterwards must come from this call and not from
    // the previous bad input.
    err.clear();
    EXPECT_FALSE(RemoteConfigTemplate::Parse(bad, &t, &err)) << bad.substr(0, 40);
    EXPECT_FALSE(err.empty());
  }
}

TEST_F(RemoteConfigService, FetchActivateAndValueSources) {
  HttpTestServer s;
  s.server().Get("/rc", [&](const httplib::Request&, httplib::Response& res) {
    ++s.hits;
    res.set_content(kTemplate, "application/json");
  });
  ASSERT_TRUE(s.Start());
  Settings::SetRemoteConfigUrl(s.Url("/rc"));
  // UseLocal needs a default here because the template defers to the in-app one. TopLeftBanner
  // gets the opposite of its remote value, so the switch at activation shows.
  ASSERT_TRUE(Wait(rc.SetDefaultsAsync({{"TopLeftBanner", "false"}, {"OnlyDefault", "x"}, {"UseLocal", "local"}})));

  EXPECT_EQ(rc.GetValue("TopLeftBanner").Source(), ValueSource::DefaultValue);
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Pending);  // nothing fetched yet

  const Clock::time_point fetchedAt = Clock::from_time_t(1767225600);
  // A clock that stands still lets fetchTime be compared exactly. It also keeps the cache's age at
  // zero for the cached fetch further down.
  rc.SetClock([fetchedAt] { return fetchedAt; });
  Task<> f = FetchNow();
  EXPECT_TRUE(f.IsCompletedSuccessfully()) << f.Error();
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(rc.Info().fetchTime, fetchedAt);
  // Fetched values wait for activation.
  EXPECT_EQ(rc.GetValue("TopLeftBanner").StringValue(), "false");

  Task<bool> a = rc.ActivateAsync();
  ASSERT_TRUE(Wait(a));
  EXPECT_TRUE(a.Result());
  EXPECT_EQ(rc.GetValue("TopLeftBanner").StringValue(), "true");
  EXPECT_EQ(rc.GetValue("TopLeftBanner").Source(), ValueSource::RemoteValue);
  EXPECT_EQ(rc.GetValue("UseLocal").StringValue(), "local");
  EXPECT_EQ(rc.GetValue("UseLocal").Source(), ValueSource::DefaultValue);
  EXPECT_EQ(rc.GetValue("OnlyDefault").Source(), ValueSource::DefaultValue);
  EXPECT_EQ(rc.GetValue("Nowhere").Source(), ValueSource::StaticValue);
  EXPECT_EQ(rc.GetValue("topleftbanner").Source(), ValueSource::StaticValue);  // keys are exact
  // Remote keys come first in template order, then those known from the defaults alone.
  // TopLeftBanner is in both sets but is listed once.
  EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"TopLeftBanner", "AdCoolDownCounter", "OffroadInteritialCounter",
                                                 "OnlyDefault", "UseLocal"}));

  Task<bool> again = rc.ActivateAsync();
  ASSERT_TRUE(Wait(again));
  EXPECT_FALSE(again.Result());  // nothing new

  // A young cache answers without asking the server; expiry 0 always asks.
  int hits = s.hits;
  // The last fetch is 0 s old on the fixed clock, well under 3600 s, so the task succeeds while
  // the hit count stays at 1. The FetchNow after it uses expiry 0 and brings the count to 2.
  Task<> cached = rc.FetchAsync(3600);
  ASSERT_TRUE(Wait(cached));
  EXPECT_TRUE(cached.IsCompletedSuccessfully());
  EXPECT_EQ(s.hits, hits);
  FetchNow();
  EXPECT_EQ(s.hits, hits + 1);
}

TEST_F(RemoteConfigService, FailedFetchesKeepTheValuesAndSayWhy) {
  HttpTestServer s;
  s.server().Get("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  s.server().Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"parameters\": {\"A\": ", "application/json");
  });
  s.server().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    // The JSON is well formed, so the failure has to come from its size and not from parsing.
    std::string big = "{\"parameters\": {\"A\": {\"defaultValue\": {\"value\": \"" + std::string(1000000, 'x') + "\"}}}}";
    res.set_content(big, "application/json");
  });
  ASSERT_TRUE(s.Start());
  int deadPort;
  {
    // Binds a free port and gives it up at the end of the block, leaving a port number where a
    // connection should be refused.
    HttpTestServer dead;
    ASSERT_TRUE(dead.Start());
    deadPort = dead.port();
  }
  struct Case {
    std::string url;
    const char* errorPart;
  } cases[] = {
      {"", "no Remote Config URL"},
      {s.Url("/500"), "HTTP 500"},
      {s.Url("/malformed"), "not valid JSON"},
      {s.Url("/huge"), "larger"},
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/rc", "Connection"},
      {"gopher://example.com/", "unsupported URL scheme"},
      {"file:///nonexistent/busway/rc.json", "cannot open"},
  };
  rc.SetDefaultsAsync({{"A", "default"}});
  // All rows share one `rc`. Each must report its own cause, which also shows that an ordinary
  // failure, unlike a 429, does not hold back the next fetch.
  for (const Case& c : cases) {
    Settings::SetRemoteConfigUrl(c.url);
    Task<> f = FetchNow();
    EXPECT_TRUE(f.IsFaulted()) << c.url;
    EXPECT_NE(f.Error().find(c.errorPart), std::string::npos) << c.url << ": " << f.Error();
    ConfigInfo info = rc.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << c.url;
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error) << c.url;
    // Activation after a failed fetch must find nothing to apply, so the default stays in force.
    Wait(rc.ActivateAsync());
    EXPECT_EQ(rc.GetValue("A").StringValue(), "default") << c.url;
    EXPECT_EQ(rc.GetValue("A").Source(), ValueSource::DefaultValue) << c.url;
  }
}

TEST_F(RemoteConfigService, TooManyRequestsThrottlesUntilRetryAfter) {
  struct Case {
    std::string retryAfter;
    // A plain number is taken as seconds, a missing or unreadable header falls back to 60, and a
    // huge number is capped at one day, 86400 s.
    int seconds;
  } cases[] = {{"120", 120}, {"", 60}, {"soon", 60}, {"999999999999", 24 * 3600}};
  // The service's wall clock stands still unless the test moves it (whole seconds, so an
  // HTTP date reads back exactly).
  const Clock::time_point start = Clock::from_time_t(1767225600);  // 2026-01-01 00:00:00 UTC
  Clock::time_point now = start;
  for (const Case& c : cases) {
    // Since `now` goes back to `start`, a throttle window left by the previous case would still be
    // open and block this case's first fetch. Resetting first also stops the worker before `now`,
    // which the clock reads without a lock, is written.
    rc.Reset();
    now = start;
    // Captured by reference, so assigning to `now` moves the service's time without any real
    // waiting.
    rc.SetClock([&now] { return now; });
    HttpTestServer s;
    s.server().Get("/rc", [&](const httplib::Request&, httplib::Response& res) {
      ++s.hits;
      res.status = 429;
      if (!c.retryAfter.empty()) res.set_header("Retry-After", c.retryAfter);
    });
    ASSERT_TRUE(s.Start());
    Settings::SetRemoteConfigUrl(s.Url("/rc"));
    Task<> f = FetchNow();
    EXPECT_TRUE(f.IsFaulted());
    ConfigInfo info = rc.Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(info.throttledEndTime - start, std::chrono::seconds(c.seconds)) << c.retryAfter;
    // While throttled the server is not asked again, up to the last second.
    now = start + std::chrono::seconds(c.seconds) - std::chrono::seconds(1);
    // For the 120 s case this asks at 119 s: the fetch fails as throttled and the hit count stays
    // at 1.
    Task<> second = FetchNow();
    EXPECT_TRUE(second.IsFaulted());
    EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(s.hits, 1);
    // Once the window has passed it is.
    now = start + std::chrono::seconds(c.seconds);
    // Asked exactly at the end time, which already counts as open. It also shows that the refused
    // fetch did not extend the window.
    FetchNow();
    EXPECT_EQ(s.hits, 2) << c.retryAfter;
  }
  // An HTTP date.
  rc.Reset();
  now = start;
  rc.SetClock([&now] { return now; });
  HttpTestServer s;
  s.server().Get("/rc", [&](const httplib::Request&, httplib::Response& res) {
    std::time_t at = Clock::to_time_t(start) + 300;
    std::tm tm{};
    // The handler runs on the server's thread, so it uses gmtime_r with its own buffer, not
    // gmtime, whose result is shared. The header reads "Thu, 01 Jan 2026 00:05:00 GMT".
    gmtime_r(&at, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    res.status = 429;
    res.set_header("Retry-After", buf);
  });
  ASSERT_TRUE(s.Start());
  Settings::SetRemoteConfigUrl(s.Url("/rc"));
  FetchNow();
  // 300 s comes out if the date is measured against the service's clock, which stands at `start`.
  // Measured against the real time, the window would differ.
  EXPECT_EQ(rc.Info().throttledEndTime - start, std::chrono::seconds(300));
}

TEST_F(RemoteConfigService, SilentServerTimesOutOffTheCallingThread) {
  // The server answers only once the test lets it, after the fetch has ended: the
  // fetch can end only by its own 300 ms timeout.
  HttpTestServer s;
  std::atomic<bool> release{false}, answered{false};
  s.server().Get("/rc", [&](const httplib::Request&, httplib::Response& res) {
    // WaitFor also returns when the server is stopping, so a failed ASSERT that leaves the test
    // early does not hang in the server's destructor.
    s.WaitFor([&] { return release.load(); });
    answered = true;
    res.set_content(kTemplate, "application/json");
  });
  ASSERT_TRUE(s.Start());
  Settings::SetRemoteConfigUrl(s.Url("/rc"));
  ConfigSettings cs;
  cs.fetchTimeoutInMilliseconds = 300;
  rc.SetConfigSettingsAsync(cs);
  // Called directly because FetchNow would block until the fetch ended, and the checks below need
  // it still running.
  Task<> f = rc.FetchAsync(0);
  // Back on the calling thread while the server still holds the request.
  EXPECT_FALSE(f.IsCompleted());
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Pending);
  ASSERT_TRUE(Wait(f, 3));
  EXPECT_TRUE(f.IsFaulted());
  // Still false, so the fetch ended before the server had sent anything, by its own timeout.
  EXPECT_FALSE(answered);
  EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Error);
  release = true;
}

TEST_F(RemoteConfigService, AFetchEndingBehindAnotherReadsPending) {
  // The first request is answered at once, the second only when the test says: the
  // first fetch surely ends while the second is on its way.
  HttpTestServer s;
  std::atomic<bool> releaseSecond{false};
  s.server().Get("/rc", [&](const httplib::Request&, httplib::Response& res) {
    // The first request counts to 1 and is answered at once. The second counts to 2 and is held
    // until `releaseSecond` is set.
    if (++s.hits > 1) s.WaitFor([&] { return releaseSecond.load(); });
    res.set_content(kTemplate, "application/json");
  });
  ASSERT_TRUE(s.Start());
  Settings::SetRemoteConfigUrl(s.Url("/rc"));
  // Both fetches start before either is waited for, and with expiry 0 the second cannot be
  // answered from the first one's result.
  Task<> first = rc.FetchAsync(0);
  Task<> second = rc.FetchAsync(0);
  ASSERT_TRUE(Wait(first));
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  // The first success does not show yet: the status stays Pending while another fetch is
  // outstanding, and turns to Success when that one ends.
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Pending);
  EXPECT_FALSE(second.IsCompleted());
  releaseSecond = true;
  ASSERT_TRUE(Wait(second));
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigService, ContinuationsRunOnTheMainThreadOnly) {
  // With no URL the fetch fails without needing a server, which is enough to finish a task.
  Settings::SetRemoteConfigUrl("");
  Task<> f = rc.FetchAsync(0);
  bool ran = false, onMain = false;
  f.ContinueWithOnMainThread([&](Task<> t) {
    ran = true;
    // Also checks the task handed to the continuation, so `onMain` is true only if the failure is
    // passed along as well.
    onMain = bw::MainThread::IsMainThread() && t.IsFaulted();
  });
  ASSERT_TRUE(Wait(f));
  EXPECT_FALSE(ran);  // not on the worker that finished it
  // Runs what was queued for the main thread. Until this call the finished task's continuation
  // just waits there.
  bw::MainThread::Drain();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(onMain);
}

// Each failed fetch leaves one log line naming its cause; a server trickling its
// headers is cut at the fetch timeout (here 0.4 s instead of the game's 60 s).
TEST_F(RemoteConfigService, AFailedFetchLogsWhyItFailed) {
  HttpTestServer s;
  s.server().Get("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  s.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(RemoteConfigTemplate::kMaxBytes + 1, ' '), "application/json");
  });
  s.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"parameters\": [", "application/json");
  });
  ASSERT_TRUE(s.Start());
  // Each trickled header would renew a timeout counted per read, so this case passes only if the
  // limit covers the whole fetch.
  bwtest::TrickleServer trickle("HTTP/1.1 200 OK\r\n", "X-Pad: a\r\n");
  int deadPort;
  {
    HttpTestServer dead;
    ASSERT_TRUE(dead.Start());
    deadPort = dead.port();
  }
  struct Case {
    std::string url;
    const char* kind;
    // An empty detail matches any line, so those rows check the kind alone.
    const char* detail;
  } cases[] = {
      {s.Url("/500"), "(status)", "HTTP 500"},
      {s.Url("/big"), "(size)", "larger than"},
      {s.Url("/broken"), "(parse)", ""},
      {trickle.Url("/rc"), "(timeout)", "within 0.4 s"},
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/rc", "(network)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    rc.Reset();
    // Drops what was logged before this case, including anything logged by the reset, so the count
    // below covers this fetch alone.
    bw::Debug::TakeCaptured();
    Settings::SetRemoteConfigUrl(c.url);
    Task<> f = FetchNow(0.4);
    EXPECT_TRUE(f.IsFaulted());
    std::vector<std::string> lines;
    for (auto& l : bw::Debug::TakeCaptured())
      if (l.find("[RemoteConfig] fetch failed") != std::string::npos) lines.push_back(l);
    // An ASSERT, because the lines below read lines[0]. Two lines for one failure would be as
    // wrong as none.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.kind), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.detail), std::string::npos) << lines[0];
  }
}

TEST_F(RemoteConfigService, OfflineFetchFailsAsTheClientIsOfflineWithoutARequest) {
  struct BackOnline {
    ~BackOnline() { bw::Platform::SetNetworkReachable(true); }
  } backOnline;  // whatever the outcome, the next test has a network
  HttpTestServer s;
  int hits = 0;
  s.server().Get("/rc", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content(kTemplate, "application/json");
  });
  ASSERT_TRUE(s.Start());
  Settings::SetRemoteConfigUrl(s.Url("/rc"));
  rc.SetDefaultsAsync({{"AdCoolDownCounter", "5"}});
  bw::Platform::SetNetworkReachable(false);
  // The server is running and the URL is good, so the reachability flag is the one thing that can
  // fail this fetch. The zero hits below show that it is checked before any request goes out.
  Task<> f = FetchNow();
  EXPECT_TRUE(f.IsFaulted());
  EXPECT_EQ(f.Error(), RemoteConfig::kOfflineError);
  EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_EQ(hits, 0);
  bw::Platform::SetNetworkReachable(true);
  // Uses the same `rc` without a reset: being offline leaves no throttle behind, so the next fetch
  // goes straight through and makes the first hit.
  EXPECT_FALSE(FetchNow().IsFaulted());
  EXPECT_EQ(hits, 1);
}
