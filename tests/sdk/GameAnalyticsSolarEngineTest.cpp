// GameAnalytics and SolarEngine stand-ins write their records to the durable analytics
// log under their own service names; keys come from settings and are never logged.
#include "sdk/ads/GameAnalyticsSdk.h"
#include "sdk/ads/SolarEngineSdk.h"
#include "tests/sdk/AdSimTestSupport.h"
#include "tests/sdk/AnalyticsTestSupport.h"

using namespace bwtest;
using namespace sdk::gameanalytics;
using namespace sdk::solarengine;

TEST_F(AdSimTest, GameAnalyticsAdEventIsLogged) {
  sdk::ads::AdSimSettings s = InstantAds();
  s.gaGameKey = "ga-game-key-secret";
  s.gaSecretKey = "ga-secret-key-secret";
  sdk::ads::AdSimulator::Get().Configure(s);
  GameAnalytics::Initialize();
  EXPECT_TRUE(GameAnalytics::hasKeys());
  GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "ADMOB Rewarded Interstitial", "unit-1");
  auto recs = Records("gameanalytics");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].name, "ad_event");
  EXPECT_EQ(recs[0].params["action"], "show");
  EXPECT_EQ(recs[0].params["adType"], "rewarded_video");
  EXPECT_EQ(recs[0].params["adSdkName"], "ADMOB Rewarded Interstitial");
  EXPECT_EQ(recs[0].params["adPlacement"], "unit-1");
  // The durable file holds it too, and no key anywhere.
  auto lines = ReadJsonLines(sdk::AnalyticsLog::Get().FilePath());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["service"], "gameanalytics");
  for (auto& l : bw::Debug::TakeCaptured()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST_F(AdSimTest, SolarEngineImpressionRecordKeepsEveryField) {
  int initCode = -1;
  SEConfig config;
  config.initCompletedCallback = [&](int code) { initCode = code; };
  SolarEngine::InitSeSdk("", config, {});
  Frame();
  EXPECT_EQ(initCode, 101);  // no key: refused
  SolarEngine::InitSeSdk("app-key", config, {});
  Frame();
  EXPECT_EQ(initCode, 0);

  ImpressionAttributes r;
  r.adPlatform = "AppLovin";
  r.mediationPlatform = "max";
  r.adId = "inter-1";
  r.adType = 3;
  r.ecpm = 2.0f;
  r.currencyType = "USD";
  r.rendered = true;
  r.customProperties = {{"placement", "menu"}, {"country", "English"}};
  SolarEngine::TrackAdImpression(r);
  auto recs = Records("solarengine");
  ASSERT_EQ(recs.size(), 1u);
  const auto& p = recs[0].params;
  EXPECT_EQ(recs[0].name, "ad_impression");
  EXPECT_EQ(p["ad_platform"], "AppLovin");
  EXPECT_EQ(p["mediation_platform"], "max");
  EXPECT_EQ(p["ad_id"], "inter-1");
  EXPECT_EQ(p["ad_type"], 3);
  EXPECT_DOUBLE_EQ(p["ecpm"].get<double>(), 2.0);
  EXPECT_EQ(p["is_rendered"], true);
  EXPECT_EQ(p["custom_properties"]["placement"], "menu");
}
