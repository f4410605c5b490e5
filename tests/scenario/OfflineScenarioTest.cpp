// The real binary with the device offline from the first frame: the remote store keeps
// its defaults without a request, neither ad network starts or fills, the orchestrator's
// no-internet notice shows, can be closed, and goes by itself when the network is back;
// and online, a closed interstitial is not followed by an app-open ad on the app's resume.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "BuswayProcess.h"

using namespace scenario;

namespace {
const char* kInstantAds = R"({"seed": 3,
  "admob": {"init": {"latency": 0}, "banner": {"latency": 0}, "interstitial": {"latency": 0},
            "rewarded": {"latency": 0}, "rewardedInterstitial": {"latency": 0}, "appOpen": {"latency": 0}},
  "max": {"init": {"latency": 0}, "banner": {"latency": 0}, "interstitial": {"latency": 0},
          "rewarded": {"latency": 0}, "appOpen": {"latency": 0}},
  "consent": {"latency": 0, "geography": "other"}})";

const std::string kNotice = "AdsController/Canvas/InternetCheck/panel";
const std::string kNoticeOk = kNotice + "/Dialog/OkButton";

// Serves a template at /rc on 127.0.0.1 and counts the requests, until destroyed.
struct Server {
  httplib::Server http;
  std::thread thread;
  std::atomic<int> hits{0};
  int port = 0;
  Server() {
    http.Get("/rc", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(R"({"parameters": {"TopLeftBanner": {"defaultValue": {"value": "false"}}}})", "application/json");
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

std::string AdsFile(const TempDir& dir) {
  std::ofstream(dir / "ads.json") << kInstantAds;
  return dir / "ads.json";
}

void Advance(ControlSession& s, double seconds) {
  json r = s.Send({{"cmd", "advance"}, {"seconds", seconds}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump() << s.stderrText();
}

bool Active(ControlSession& s, const std::string& path) {
  json r = s.Send({{"cmd", "find"}, {"path", path}});
  EXPECT_TRUE(r.value("ok", false)) << r.dump();
  return r.value("active", false);
}

// Units that hold an ad, and banners on screen, over both networks.
int Filled(const json& ads) {
  int n = 0;
  for (const char* net : {"admob", "max"}) {
    for (auto& u : ads["networks"][net]["units"]) n += u["loaded"].get<bool>();
    for (auto& b : ads["networks"][net]["banners"]) n += b["visible"].get<bool>();
  }
  return n;
}
}  // namespace

TEST(OfflineScenario, OfflineFromTheFirstFrameNothingIsFetchedOrFilledAndTheNoticeNeverTraps) {
  Server server;
  ASSERT_TRUE(server.http.is_running());
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--ads", AdsFile(dir), "--remote-config", server.Url()});
  ASSERT_TRUE(s.running());
  ASSERT_TRUE(s.Send({{"cmd", "network"}, {"reachable", false}})["ok"]);  // before the first frame

  // Through the splash into the menu; the fetch ends (headless frames outrun it, so wait
  // for the store in small steps).
  bool ready = false;
  for (int i = 0; i < 200 && !ready; ++i) {
    Advance(s, 0.1);
    ready = s.Send({{"cmd", "get"}, {"target", "FirebaseRemoteConfigHandler.initialized"}})["value"] == true;
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ready) << s.stderrText();
  Advance(s, 10);
  EXPECT_EQ(s.Send({{"cmd", "state"}})["scene"]["index"], 1);
  EXPECT_EQ(server.hits, 0);  // no request leaves an offline device
  json v = s.Send({{"cmd", "invoke"}, {"target", "FirebaseRemoteConfigHandler.GetRemoteDataValueByString"},
                   {"args", {"TopLeftBanner"}}});
  EXPECT_EQ(v["result"], "True");  // the in-app default, not the served "false"

  json ads = s.Send({{"cmd", "ads"}});
  EXPECT_FALSE(ads["networks"]["admob"]["initialized"].get<bool>()) << ads.dump();
  // (The MAX adapter marks itself started on the SDK's event, success or not; what counts
  // is that nothing loads.)
  EXPECT_EQ(Filled(ads), 0) << ads.dump();
  EXPECT_TRUE(ads["fullscreen"].is_null());

  // The notice is up; the player closes it and it stays closed while still offline.
  ASSERT_TRUE(Active(s, kNotice));
  json click = s.Send({{"cmd", "click"}, {"path", kNoticeOk}});
  ASSERT_TRUE(click.value("ok", false)) << click.dump();
  Advance(s, 0.1);
  EXPECT_FALSE(Active(s, kNotice));
  Advance(s, 10);
  EXPECT_FALSE(Active(s, kNotice));

  // The network comes back and goes again: the notice returns, then leaves by itself
  // within a few seconds of the network's return.
  s.Send({{"cmd", "network"}, {"reachable", true}});
  Advance(s, 4);
  s.Send({{"cmd", "network"}, {"reachable", false}});
  Advance(s, 4);
  EXPECT_TRUE(Active(s, kNotice));
  s.Send({{"cmd", "network"}, {"reachable", true}});
  Advance(s, 4);
  EXPECT_FALSE(Active(s, kNotice));
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}

TEST(OfflineScenario, InterstitialPausesTheAppAndItsCloseBringsNoAppOpenAd) {
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--ads", AdsFile(dir)});
  ASSERT_TRUE(s.running());
  Advance(s, 12);  // into the menu, every unit loaded
  for (const char* show : {"AdsController.ShowInterstitialAd_Max", "AdsController.ShowInterstitialAd_Admob"}) {
    SCOPED_TRACE(show);
    json a = s.Send({{"cmd", "ads"}});
    ASSERT_TRUE(a["fullscreen"].is_null()) << a.dump();
    ASSERT_TRUE(s.Send({{"cmd", "invoke"}, {"target", show}, {"args", {0}}})["ok"]);
    Advance(s, 0.2);
    a = s.Send({{"cmd", "ads"}});
    ASSERT_EQ(a["fullscreen"]["kind"], "interstitial") << a.dump();
    EXPECT_EQ(s.Send({{"cmd", "platform"}})["paused"], true) << "the ad is another screen over the game";
    ASSERT_TRUE(s.Send({{"cmd", "ad"}, {"action", "close"}})["ok"]);
    for (int i = 0; i < 10; ++i) {
      Advance(s, 0.1);
      a = s.Send({{"cmd", "ads"}});
      EXPECT_TRUE(a["fullscreen"].is_null()) << "an ad followed the interstitial on the resume: " << a.dump();
    }
    EXPECT_EQ(s.Send({{"cmd", "platform"}})["paused"], false);
    Advance(s, 8);  // past the cool-downs, the next interstitial loaded
  }
  EXPECT_EQ(s.Quit(), 0) << s.stderrText();
}
