// GameAnalytics and SolarEngine stand-ins write their records to the durable analytics
// log under their own service names; keys come from settings and are never logged.
#include <atomic>
#include <mutex>

#include "sdk/ads/GameAnalyticsSdk.h"
#include "sdk/ads/ServiceUploader.h"
#include "sdk/ads/SolarEngineSdk.h"
#include "tests/sdk/AdSimTestSupport.h"
#include "tests/sdk/AnalyticsTestSupport.h"
#include "tests/sdk/HttpTestServer.h"

using namespace bwtest;
using namespace sdk::gameanalytics;
using namespace sdk::solarengine;

// Runs both services on the ad simulator, checks the records they leave in the analytics log and
// then lets their uploaders post to a loopback server. GameAnalytics takes its keys from the
// simulator's settings, so Configure has to come before Initialize, while SolarEngine gets its key
// as an argument of InitSeSdk. The upload tests wait on each service's own uploader and check both
// the bodies and the key headers.
TEST_F(AdSimTest, GameAnalyticsAdEventIsLogged) {
  sdk::ads::AdSimSettings s = InstantAds();
  // Both keys contain the word "secret", so the one search through the captured log at the end
  // would find either of them.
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
  // Neither of the codes expected below, so a callback that never runs cannot pass as an answer.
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
  // 2.0 has an exact float value, so it is unchanged when widened to double and the comparison
  // below holds.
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

TEST_F(AdSimTest, RecordsAreUploadedWhenAnAddressIsConfigured) {
  HttpTestServer server;
  std::mutex mu;
  std::vector<nlohmann::json> bodies;
  std::vector<std::string> keys;
  int failFirst = 1;  // the first attempt fails: the batch is retried, not lost
  server.server().Post("/upload", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mu);
    // The first request finds 1 and is refused. The next finds 0 and goes on, and the counter then
    // runs below zero, so no later request is refused.
    if (failFirst-- > 0) {
      res.status = 503;
      return;
    }
    // A body and its key are added together under one lock, so the same index in both vectors
    // belongs to one request.
    bodies.push_back(nlohmann::json::parse(req.body));
    // A header that is absent reads as an empty string, so joining the two gives whichever key was
    // sent. If a request carried both, the joined text would match neither expected key.
    keys.push_back(req.get_header_value("X-GA-Game-Key") + req.get_header_value("X-SE-App-Key"));
    res.status = 200;
  });
  ASSERT_TRUE(server.Start());
  sdk::ads::AdSimSettings s = InstantAds();
  s.gaGameKey = "game-key";
  s.gaSecretKey = "secret-key";
  // Both services post to the same path, and the service field in the body tells them apart.
  s.gaUploadUrl = server.Url("/upload");
  s.solarUploadUrl = server.Url("/upload");
  sdk::ads::AdSimulator::Get().Configure(s);
  GameAnalytics::Initialize();
  for (int i = 0; i < 3; ++i) GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Banner, "ADMOB", "b");
  EXPECT_TRUE(sdk::ads::ServiceUploader::GameAnalytics().WaitUntilSent(5));
  // Starts only after the wait for GameAnalytics, whose first post has used up the one refusal.
  SolarEngine::InitSeSdk("se-key", {}, {});
  SolarEngine::TrackAdImpression(ImpressionAttributes{});
  EXPECT_TRUE(sdk::ads::ServiceUploader::SolarEngine().WaitUntilSent(5));
  std::lock_guard lock(mu);
  // Counts events and not requests, because the three ad events may arrive in one batch or in
  // several.
  size_t gaEvents = 0, seEvents = 0;
  for (size_t i = 0; i < bodies.size(); ++i) {
    auto& b = bodies[i];
    (b["service"] == "gameanalytics" ? gaEvents : seEvents) += b["events"].size();
    EXPECT_EQ(keys[i], b["service"] == "gameanalytics" ? "game-key" : "se-key");
    EXPECT_EQ(b.dump().find("secret-key"), std::string::npos);  // the secret never travels
  }
  EXPECT_EQ(gaEvents, 3u);
  EXPECT_EQ(seEvents, 1u);
}

TEST_F(AdSimTest, OfflineRecordsWaitForTheNetwork) {
  HttpTestServer server;
  // Atomic because the handler raises it on a server thread while the test reads it.
  std::atomic<int> posts{0};
  server.server().Post("/upload", [&](const httplib::Request&, httplib::Response& res) {
    ++posts;
    res.status = 200;
  });
  ASSERT_TRUE(server.Start());
  sdk::ads::AdSimSettings s = InstantAds();
  s.gaGameKey = "game-key";
  s.gaSecretKey = "secret-key";
  s.gaUploadUrl = server.Url("/upload");
  sdk::ads::AdSimulator::Get().Configure(s);
  bw::Platform::SetNetworkReachable(false);  // the fixture's TearDown resets it
  GameAnalytics::Initialize();
  GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Banner, "ADMOB", "b");
  // The server is up and the keys are set, so only the missing network can keep the record waiting
  // for this second.
  EXPECT_FALSE(sdk::ads::ServiceUploader::GameAnalytics().WaitUntilSent(1));
  EXPECT_EQ(posts, 0) << "an offline device sent its records";
  bw::Platform::SetNetworkReachable(true);
  EXPECT_TRUE(sdk::ads::ServiceUploader::GameAnalytics().WaitUntilSent(5));
  // One record takes one post: the time offline caused no attempt that reached the server, and
  // coming back online did not send the record twice.
  EXPECT_EQ(posts, 1);
}
