// SolarEngine stand-in: impression records into the analytics log.
#include "sdk/ads/SolarEngineSdk.h"

#include <atomic>

#include "runtime/core/MainThread.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/ServiceUploader.h"
#include "sdk/firebase/AnalyticsLog.h"

namespace sdk::solarengine {
namespace {
// Simulates the start of SolarEngine and turns paid impressions into JSON records. InitSeSdk
// accepts a non-empty key, gives the uploader its address from the settings and posts the
// callbacks to the main thread. TrackAdImpression passes the same parameters to the analytics log
// and to the uploader. A simulator reset clears the flags and stops the uploader, so InitSeSdk has
// to run again before records are uploaded.
std::atomic<bool> g_pre{false};
std::atomic<bool> g_init{false};

void EnsureResetListener() {
  static const bool once = [] {
    ads::AdSimulator::Get().AddResetListener([] {
      g_pre = g_init = false;
      // Stop joins the upload thread, so the reset waits here until that thread has ended.
      ads::ServiceUploader::SolarEngine().Stop();
    });
    return true;
  }();
  (void)once;
}
}  // namespace

void SolarEngine::PreInitSeSdk(const std::string& appKey) {
  EnsureResetListener();
  g_pre = true;
}

void SolarEngine::InitSeSdk(const std::string& appKey, const SEConfig& config, const RCConfig& rc) {
  EnsureResetListener();
  const bool ok = !appKey.empty();
  g_init = ok;
  if (ok) ads::ServiceUploader::SolarEngine().Configure(ads::AdSimulator::Get().settings().solarUploadUrl,
                                                        {{"X-SE-App-Key", appKey}});
  // The callbacks are copied because the caller's config may be gone when the posted task runs.
  auto done = config.initCompletedCallback;
  auto attribution = config.attributionCallback;
  bw::MainThread::Post([ok, done, attribution] {
    if (done) done(ok ? 0 : 101);
    if (ok && attribution) attribution(0, R"({"channel":"organic"})");
  });
}

bool SolarEngine::initialized() { return g_init; }

void SolarEngine::TrackAdImpression(const ImpressionAttributes& r) {
  nlohmann::json custom = nlohmann::json::object();
  for (auto& [k, v] : r.customProperties) custom[k] = v;
  const nlohmann::json params = {{"ad_platform", r.adPlatform},
                                 {"mediation_platform", r.mediationPlatform},
                                 {"ad_appid", r.adAppId},
                                 {"ad_id", r.adId},
                                 {"ad_type", r.adType},
                                 {"ecpm", r.ecpm},
                                 {"currency_type", r.currencyType},
                                 {"is_rendered", r.rendered},
                                 {"custom_properties", custom}};
  // The log entry is written whether or not InitSeSdk has run; Enqueue drops the record while the
  // uploader has no address.
  AnalyticsLog::Get().Record("solarengine", "ad_impression", params);
  ads::ServiceUploader::SolarEngine().Enqueue({{"name", "ad_impression"}, {"params", params}});
}

}  // namespace sdk::solarengine
