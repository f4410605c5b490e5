// The real binary with --remote-config at a loopback server: the store's values come
// from the server, the analytics facade starts, the connectivity check follows the
// served flag and the platform's reachability; a dead server leaves the defaults.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "BuswayProcess.h"

using namespace scenario;

namespace {
const char* kTemplate = R"({"parameterGroups": {"Game": {"parameters": {
  "TopLeftBanner": {"defaultValue": {"value": "false"}, "valueType": "BOOLEAN"},
  "AdCoolDownCounter": {"defaultValue": {"value": "12"}, "valueType": "NUMBER"},
  "InternetCheckPanel": {"defaultValue": {"value": "true"}, "valueType": "BOOLEAN"}}}}})";

// Serves the template at /rc on 127.0.0.1 until destroyed.
struct Server {
  httplib::Server http;
  std::thread thread;
  std::atomic<int> hits{0};
  int port = 0;
  Server() {
    http.set_tcp_nodelay(true);
    http.Get("/rc", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(kTemplate, "application/json");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    http.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/rc"; }
};

json Lookup(ControlSession& s, const std::string& key) {
  json r = s.Send({{"cmd", "invoke"}, {"target", "FirebaseRemoteConfigHandler.GetRemoteDataValueByString"},
                   {"args", {key}}});
  EXPECT_TRUE(r.value("ok", false)) << r.dump();
  return r["result"];
}

// Headless frames run on a virtual clock, faster than a real fetch: advance in small
// steps until the store is ready, at most a few seconds of wall time.
bool WaitReady(ControlSession& s) {
  for (int i = 0; i < 300; ++i) {
    if (s.Send({{"cmd", "get"}, {"target", "FirebaseRemoteConfigHandler.initialized"}})["value"] == true) return true;
    s.Send({{"cmd", "frames"}, {"count", 1}});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool HasEvent(ControlSession& s, const std::string& name) {
  json r = s.Send({{"cmd", "events"}});
  for (auto& e : r["events"])
    if (e["service"] == "firebase" && e["name"] == name) return true;
  return false;
}
}  // namespace

TEST(RemoteConfigScenario, ServedValuesReachTheGame) {
  Server server;
  ASSERT_TRUE(server.http.is_running());
  TempDir data;
  ControlSession s({"--data-dir", data.path(), "--remote-config", server.Url()});
  ASSERT_TRUE(s.running());
  ASSERT_TRUE(WaitReady(s)) << s.stderrText();
  EXPECT_EQ(Lookup(s, "TopLeftBanner"), "False");
  EXPECT_EQ(Lookup(s, "topleftbanner"), "False");
  EXPECT_EQ(Lookup(s, "AdCoolDownCounter"), "12");
  EXPECT_EQ(Lookup(s, "AppOpen"), "True");  // not served: the in-app default
  EXPECT_EQ(Lookup(s, "NoSuchKey"), "default");
  EXPECT_EQ(server.hits, 1);
  EXPECT_TRUE(HasEvent(s, "app_open"));

  // The served flag switched the connectivity check on.
  ASSERT_TRUE(s.Send({{"cmd", "network"}, {"reachable", false}})["ok"]);
  s.Send({{"cmd", "advance"}, {"seconds", 0.12}});
  json panel = s.Send({{"cmd", "find"}, {"path", "InternetChecker/NoInternetPanel"}});
  EXPECT_EQ(panel["active"], true) << panel.dump();
  ASSERT_TRUE(s.Send({{"cmd", "network"}, {"reachable", true}})["ok"]);
  s.Send({{"cmd", "advance"}, {"seconds", 0.12}});
  panel = s.Send({{"cmd", "find"}, {"path", "InternetChecker/NoInternetPanel"}});
  EXPECT_EQ(panel["active"], false) << panel.dump();
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

TEST(RemoteConfigScenario, DeadServerLeavesTheDefaultsAndTheGameRuns) {
  int deadPort;
  {
    Server gone;
    deadPort = gone.port;
  }
  TempDir data;
  ControlSession s({"--data-dir", data.path(), "--remote-config", "http://127.0.0.1:" + std::to_string(deadPort) + "/rc"});
  ASSERT_TRUE(s.running());
  ASSERT_TRUE(WaitReady(s)) << s.stderrText();
  EXPECT_EQ(Lookup(s, "TopLeftBanner"), "True");
  EXPECT_EQ(Lookup(s, "InternetCheckPanel"), "False");
  // Offline with the check off: no panel.
  s.Send({{"cmd", "network"}, {"reachable", false}});
  s.Send({{"cmd", "advance"}, {"seconds", 0.5}});
  EXPECT_EQ(s.Send({{"cmd", "find"}, {"path", "InternetChecker/NoInternetPanel"}})["active"], false);
  // The splash still hands over to the menu on time.
  json adv = s.Send({{"cmd", "advance"}, {"seconds", 8}});
  EXPECT_EQ(adv["scene"]["index"], 1) << adv.dump();
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

// Why the fetch failed is in the game's log, and on stderr with --verbose only.
TEST(RemoteConfigScenario, TheReasonAFetchFailedIsLoggedAndShownWithVerbose) {
  httplib::Server http;
  http.Get("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000001, ' '), "application/json");
  });
  http.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"parameters\": ", "application/json");
  });
  int port = http.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { http.listen_after_bind(); });
  for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  struct Case {
    const char* path;
    const char* line;
  } cases[] = {
      {"/500", "fetch failed (status): server answered HTTP 500"},
      {"/big", "fetch failed (size)"},
      {"/broken", "fetch failed (parse)"},
  };
  for (const Case& c : cases) {
    for (bool verbose : {false, true}) {
      SCOPED_TRACE(std::string(c.path) + (verbose ? " --verbose" : ""));
      TempDir data;
      std::vector<std::string> args = {"--data-dir", data.path(), "--remote-config",
                                       "http://127.0.0.1:" + std::to_string(port) + c.path};
      if (verbose) args.push_back("--verbose");
      ControlSession s(args);
      ASSERT_TRUE(WaitReady(s)) << s.stderrText();
      json log = s.Send({{"cmd", "log"}});
      bool logged = false;
      for (auto& l : log["lines"]) logged |= l.get<std::string>().find(c.line) != std::string::npos;
      EXPECT_TRUE(logged) << log.dump();
      EXPECT_EQ(s.Quit(), 0);
      EXPECT_EQ(s.stderrText().find(c.line) != std::string::npos, verbose) << s.stderrText();
    }
  }
  http.stop();
  serving.join();
}
