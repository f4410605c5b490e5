// The MAX adapter's paid-impression reports: Firebase "ad_impression", the
// GameAnalytics ad event and the SolarEngine impression record.
#include <algorithm>

#include "game/ads/MaxMediation.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/analytics/SolarEngineAnalytics.h"
#include "runtime/core/Log.h"
#include "sdk/ads/GameAnalyticsSdk.h"
#include "sdk/ads/SolarEngineSdk.h"
#include "sdk/firebase/Analytics.h"

using namespace bw;
using sdk::gameanalytics::GAAdAction;
using sdk::gameanalytics::GAAdType;

// Fans one paid impression out to three analytics services. The ad kind is mapped to a type code
// for GameAnalytics and one for SolarEngine; both start as banner, so a medium rectangle changes
// just the second. Firebase and GameAnalytics are called directly, while solarEvent starts a
// coroutine that sends a frame later. An app-open id that is not configured returns before any
// report; other kinds are not checked.
void MaxMediation::OnRevenuePaid(Kind kind, std::string id, sdk::max::AdInfo info) {
  GAAdType gaType = GAAdType::Banner;
  int solarType = SolarEngineAnalytics::kBanner;
  switch (kind) {
    case Kind::Banner: PrintStatus("Banner revenue paid"); break;
    case Kind::MediumRectangle:
      PrintStatus("Banner revenue paid");
      solarType = SolarEngineAnalytics::kMediumRectangle;
      break;
    case Kind::Interstitial:
      PrintStatus("Interstitial revenue paid");
      gaType = GAAdType::Interstitial, solarType = SolarEngineAnalytics::kInterstitial;
      break;
    case Kind::Rewarded:
      PrintStatus("Rewarded revenue paid");
      gaType = GAAdType::RewardedVideo, solarType = SolarEngineAnalytics::kRewarded;
      break;
    case Kind::AppOpen:
      // Only the app-open units configured here are ours to report.
      if (std::find(AppOpenAdUnitId.begin(), AppOpenAdUnitId.end(), id) == AppOpenAdUnitId.end()) return;
      PrintStatus("AppOpen revenue paid");
      gaType = GAAdType::AppOpen, solarType = SolarEngineAnalytics::kAppOpen;
      break;
  }
  // While Firebase is not ready its event is dropped, not queued; the other two reports still go
  // out.
  if (FirebaseAnalyticsHandler::Ready()) {
    using sdk::firebase::Parameter;
    sdk::firebase::Analytics::LogEvent("ad_impression", std::vector<Parameter>{{"ad_platform", "AppLovin"},
                                                                               {"ad_source", info.networkName},
                                                                               {"ad_unit_name", info.adUnitIdentifier},
                                                                               {"ad_format", info.adFormat},
                                                                               {"value", info.revenue},
                                                                               {"currency", "USD"}});
  }
  sdk::gameanalytics::GameAnalytics::NewAdEvent(GAAdAction::Show, gaType, info.networkName, info.adUnitIdentifier);
  solarEvent(&info, solarType);
}

// The pointer is needed only during this call, because the coroutine receives a copy of the data.
void MaxMediation::solarEvent(const sdk::max::AdInfo* adInfo, int AdType) {
  if (!adInfo) return Debug::LogError("adInfo is null, cannot proceed with solarEvent.");
  StartCoroutine(SendImpressionData(*adInfo, AdType));
}

// adInfo is taken by value: by the time the next frame resumes this, the caller's object is gone
// and a reference would dangle.
Coroutine MaxMediation::SendImpressionData(sdk::max::AdInfo adInfo, int AdType) {
  co_await NextFrame();
  // A standard exception from building or sending the record ends here as a log line.
  try {
    sdk::solarengine::ImpressionAttributes r;
    r.adPlatform = adInfo.networkName;
    r.mediationPlatform = "max";
    r.adId = adInfo.adUnitIdentifier;
    r.adType = AdType;
    // Revenue arrives per impression: 0.0125 USD becomes an ecpm of 12.5.
    r.ecpm = static_cast<float>(adInfo.revenue * 1000.0);  // USD per thousand, single precision
    r.currencyType = "USD";
    r.rendered = true;
    r.customProperties["placement"] = adInfo.placement;
    r.customProperties["country"] = StoredCountry();
    // The Revenue in this log line is the per-thousand figure, not the amount paid for the one
    // impression.
    Debug::Logf("[SendImpressionData] Platform={0}, AdID={1}, AdType={2}, Revenue={3}, Currency={4}",
                adInfo.networkName, adInfo.adUnitIdentifier, AdType, r.ecpm, "USD");
    sdk::solarengine::SolarEngine::TrackAdImpression(r);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Error sending impression data: ") + e.what());
  }
}
