// The AdMob adapter's paid-impression reports: Firebase "ad_impression", the
// GameAnalytics ad event and the SolarEngine impression record.
#include "game/ads/AdmobManager.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/analytics/SolarEngineAnalytics.h"
#include "runtime/core/Log.h"
#include "sdk/ads/GameAnalyticsSdk.h"
#include "sdk/ads/SolarEngineSdk.h"
#include "sdk/firebase/Analytics.h"

using namespace bw;
using sdk::gameanalytics::GAAdAction;
using sdk::gameanalytics::GAAdType;

namespace {
// Reports a paid impression to GameAnalytics, Firebase and SolarEngine. OnPaid finds the unit id
// by kind and index, translates the kind into the names these services use, sends the first two
// reports directly and passes the third to solarEvent. That one starts a coroutine, which sends
// its record a frame later from its own copies of the data.
const std::string* UnitId(const AdmobManager& m, AdmobManager::Kind kind, int index) {
  const std::vector<std::string>* ids = nullptr;
  switch (kind) {
    case AdmobManager::Kind::Interstitial: ids = &m.InterstitialAdId; break;
    case AdmobManager::Kind::Rewarded: ids = &m.RewardedAdId; break;
    case AdmobManager::Kind::RewardedInterstitial: ids = &m.RewardedInterstitialAdId; break;
    case AdmobManager::Kind::AppOpen: ids = &m._AppOpenAdId; break;
    case AdmobManager::Kind::Banner: ids = &m._BannerAdId; break;
  }
  return index >= 0 && index < static_cast<int>(ids->size()) ? &(*ids)[index] : nullptr;
}
}  // namespace

void AdmobManager::OnPaid(Kind kind, int index, const sdk::admob::AdValue* value) {
  if (!value) return PrintStatus("AdValue is null in OnAdPaid callback.");
  const std::string* idp = UnitId(*this, kind, index);
  // An index without an id gives an empty string. GameAnalytics and Firebase still get the event
  // with it, while solarEvent rejects it.
  const std::string id = idp ? *idp : std::string();
  // The starting values describe a banner, which is why the Banner case below has nothing to set.
  GAAdType gaType = GAAdType::Banner;
  const char* format = "Banner";
  int solarType = SolarEngineAnalytics::kBanner;
  switch (kind) {
    case Kind::Interstitial:
      gaType = GAAdType::Interstitial, format = "Interstitial Ad", solarType = SolarEngineAnalytics::kInterstitial;
      break;
    case Kind::Rewarded:
      gaType = GAAdType::RewardedVideo, format = "Rewarded Ad", solarType = SolarEngineAnalytics::kRewarded;
      break;
    case Kind::RewardedInterstitial:
      // Rewarded interstitials count as rewarded ads in both type fields; the format text here and
      // the name passed to NewAdEvent tell them apart.
      gaType = GAAdType::RewardedVideo, format = "RewardedInterstitial Ad", solarType = SolarEngineAnalytics::kRewarded;
      break;
    case Kind::AppOpen:
      gaType = GAAdType::AppOpen, format = "Appopen Ad", solarType = SolarEngineAnalytics::kAppOpen;
      break;
    case Kind::Banner: break;
  }
  sdk::gameanalytics::GameAnalytics::NewAdEvent(
      GAAdAction::Show, gaType, kind == Kind::RewardedInterstitial ? "ADMOB Rewarded Interstitial" : "ADMOB", id);
  // When Firebase is not ready its event is skipped, not queued, and the other reports still go
  // out.
  if (FirebaseAnalyticsHandler::Ready()) {
    using sdk::firebase::Analytics;
    using sdk::firebase::Parameter;
    Analytics::LogEvent("ad_impression");
    // The value is turned from micros into whole units: 2500 micros become 0.0025.
    Analytics::LogEvent("ad_impression", std::vector<Parameter>{{"ad_platform", "AdMob"},
                                                                {"ad_source", "AdMob"},
                                                                {"ad_unit_name", id},
                                                                {"ad_format", format},
                                                                {"value", value->valueMicros / 1000000.0},
                                                                {"currency", "USD"}});
  }
  solarEvent(value, id, solarType);
}

// Both checks run before the coroutine starts, so it can rely on a real value and a non-empty id.
void AdmobManager::solarEvent(const sdk::admob::AdValue* adValue, const std::string& adUnitId, int adType) {
  if (!adValue) return Debug::LogError("solarEvent: adValue is null.");
  if (adUnitId.empty()) return Debug::LogError("solarEvent: adUnitId is null or empty.");
  StartCoroutine(SendImpressionData_AdMob(*adValue, adUnitId, adType));
}

// Parameters are taken by value because the body continues after the caller has returned; a
// pointer or reference to the callback's value could be dangling by then.
Coroutine AdmobManager::SendImpressionData_AdMob(sdk::admob::AdValue adValue, std::string adUnitId, int adType) {
  // Moves the rest out of the paid callback and into the next frame.
  co_await NextFrame();
  // An exception from building or sending the record is logged here and does not leave the
  // coroutine.
  try {
    sdk::solarengine::ImpressionAttributes r;
    r.adPlatform = "ADMOB";
    r.adId = adUnitId;
    r.adType = adType;
    // Micros to USD in single precision, then per thousand impressions.
    r.ecpm = (static_cast<float>(adValue.valueMicros) / 1000000.0f) * 1000.0f;
    r.currencyType = "USD";
    r.rendered = true;
    r.customProperties["precision"] = sdk::admob::PrecisionName(adValue.precision);
    r.customProperties["country"] = StoredCountry();
    Debug::Log("[Solar AdMob] Unit=" + adUnitId + ", " + fmt::format("Type={0}, ", adType) +
               fmt::format("eCPM={0}, ", r.ecpm) + "Mediation=");
    sdk::solarengine::SolarEngine::TrackAdImpression(r);
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("Solar AdMob Impression Error: {0}", e.what()));
  }
}
