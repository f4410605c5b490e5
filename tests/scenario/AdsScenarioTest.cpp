// The real binary with scripted ad networks (--ads): the splash starts both networks,
// banners of both networks give way to a full-screen ad and come back, a rewarded ad
// finished through `ad reward` runs its reward action once and one closed early none,
// and a bad settings file stops the game with the key named.
#include <gtest/gtest.h>

#include <fstream>

#include "BuswayProcess.h"

using namespace scenario;

namespace {
// Every load answers next frame and fills; consent is not required.
const char* kInstantAds = R"({"seed": 3,
  "admob": {"init": {"latency": 0}, "banner": {"latency": 0}, "interstitial": {"latency": 0},
            "rewarded": {"latency": 0}, "rewardedInterstitial": {"latency": 0}, "appOpen": {"latency": 0}},
  "max": {"init": {"latency": 0}, "banner": {"latency": 0}, "interstitial": {"latency": 0},
          "rewarded": {"latency": 0, "length": 10}, "appOpen": {"latency": 0}},
  "consent": {"latency": 0, "geography": "other"}})";

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name) << text;
  return dir / name;
}

json Ads(ControlSession& s) {
  json r = s.Send({{"cmd", "ads"}});
  EXPECT_TRUE(r.value("ok", false)) << r.dump();
  return r;
}

json Invoke(ControlSession& s, const std::string& target, json args = json::array()) {
  json r = s.Send({{"cmd", "invoke"}, {"target", target}, {"args", args}});
  EXPECT_TRUE(r.value("ok", false)) << r.dump();
  return r;
}

void Advance(ControlSession& s, double seconds) {
  json r = s.Send({{"cmd", "advance"}, {"seconds", seconds}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
}

bool BannerVisible(const json& ads, const char* network, int index) {
  for (auto& b : ads["networks"][network]["banners"])
    if (b["index"] == index) return b["visible"].get<bool>();
  return false;
}
}  // namespace

TEST(AdsScenario, NetworksStartBannersGiveWayAndRewardsRunOnce) {
  TempDir dir;
  ControlSession s({"--data-dir", dir.path(), "--ads", Write(dir, "ads.json", kInstantAds)});
  ASSERT_TRUE(s.running());
  Advance(s, 2);
  json a = Ads(s);
  ASSERT_TRUE(a["networks"]["admob"]["initialized"].get<bool>()) << a.dump();
  ASSERT_TRUE(a["networks"]["max"]["initialized"].get<bool>()) << a.dump();
  EXPECT_TRUE(a["fullscreen"].is_null());

  Invoke(s, "AdsController.ShowBannerAd_Max", {0});
  Invoke(s, "AdsController.ShowBannerAd_Admob", {0});
  Advance(s, 0.2);
  a = Ads(s);
  ASSERT_TRUE(BannerVisible(a, "max", 0)) << a.dump();
  ASSERT_TRUE(BannerVisible(a, "admob", 0)) << a.dump();

  Invoke(s, "AdsController.ShowInterstitialAd_Max", {0});
  Advance(s, 0.1);
  a = Ads(s);
  ASSERT_FALSE(a["fullscreen"].is_null()) << a.dump();
  EXPECT_EQ(a["fullscreen"]["network"], "max");
  EXPECT_EQ(a["fullscreen"]["kind"], "interstitial");
  EXPECT_EQ(a["fullscreen"]["index"], 0);
  EXPECT_FALSE(BannerVisible(a, "max", 0));
  EXPECT_FALSE(BannerVisible(a, "admob", 0));
  json refused = s.Send({{"cmd", "ad"}, {"action", "reward"}});
  EXPECT_FALSE(refused.value("ok", true));  // an interstitial grants nothing
  ASSERT_TRUE(s.Send({{"cmd", "ad"}, {"action", "close"}}).value("ok", false));
  Advance(s, 0.2);
  a = Ads(s);
  EXPECT_TRUE(a["fullscreen"].is_null());
  EXPECT_TRUE(BannerVisible(a, "max", 0));
  EXPECT_TRUE(BannerVisible(a, "admob", 0));

  const int before = a["rewardActionsRun"].get<int>();
  Invoke(s, "AdsController.Test_ShowReward_Max");
  Advance(s, 0.1);
  a = Ads(s);
  ASSERT_EQ(a["fullscreen"]["kind"], "rewarded") << a.dump();
  ASSERT_TRUE(s.Send({{"cmd", "ad"}, {"action", "reward"}}).value("ok", false));
  Advance(s, 0.2);
  a = Ads(s);
  EXPECT_EQ(a["rewardActionsRun"].get<int>(), before + 1);
  EXPECT_FALSE(s.Send({{"cmd", "ad"}, {"action", "reward"}}).value("ok", true));  // nothing showing

  Advance(s, 1);  // the next rewarded ad loads
  Invoke(s, "AdsController.Test_ShowReward_Max");
  Advance(s, 3);  // shorter than the ad
  ASSERT_TRUE(s.Send({{"cmd", "ad"}, {"action", "close"}}).value("ok", false));
  Advance(s, 0.5);
  a = Ads(s);
  EXPECT_EQ(a["rewardActionsRun"].get<int>(), before + 1);
  EXPECT_EQ(s.Quit(), 0);
}

TEST(AdsScenario, BadSettingsFileStopsTheGameNamingTheKey) {
  TempDir dir;
  RunResult r = RunBusway(
      {"--headless", "--data-dir", dir.path(), "--ads", Write(dir, "ads.json", R"({"max": {"rewarded": {"fil": 1}}})")},
      "", 30);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("max.rewarded.fil"), std::string::npos) << r.err;
}
