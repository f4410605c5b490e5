// The ad simulator through the control protocol: every unit's state as the adapters
// and the networks see it, and finishing the full-screen ad on screen.
#include "app/protocol/Protocol.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsController.h"
#include "game/ads/MaxMediation.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/ads/ConsentPlatform.h"
#include "sdk/ads/MaxSdk.h"
#include "sdk/ads/MobileAds.h"

namespace app {
namespace {
using sdk::ads::AdSimulator;
using sdk::ads::Format;
using sdk::ads::Network;

// All three parts have to agree: the same id under another network or format does not count as
// showing. False when no full-screen ad is up.
bool ShowingUnit(Network n, Format f, const std::string& id) {
  auto s = AdSimulator::Get().Showing();
  return s && s->network == n && s->format == f && s->unitId == id;
}

// Builds one row of "units". The caller passes `loaded` because readiness is asked differently for
// the two networks, while the showing flag and the counts come from the simulator. IndexOf reads
// "kind", "id" and "index" back from these rows, so renaming a key here means changing it there
// too.
json Unit(Network n, Format f, int index, const std::string& id, bool loaded) {
  const auto stats = AdSimulator::Get().Stats(n, id, f);
  return {{"kind", sdk::ads::FormatName(f)}, {"index", index},          {"id", id},
          {"loaded", loaded},                {"showing", ShowingUnit(n, f, id)}, {"loads", stats.loads},
          {"shows", stats.shows}};
}

// A template because the slot lists of the formats may differ in type; a list needs size(),
// indexing, and elements that test as a pointer and offer CanShowAd().
template <class Slots>
void AdmobUnits(json& units, Format f, const std::vector<std::string>& ids, const Slots& slots) {
  for (size_t i = 0; i < ids.size(); ++i) {
    // Ids and slots are separate lists and may differ in length. With three ids and one slot, rows
    // 1 and 2 still appear, with loaded false; a null slot is reported the same way.
    const bool loaded = i < slots.size() && slots[i] && slots[i]->CanShowAd();
    units.push_back(Unit(Network::AdMob, f, static_cast<int>(i), ids[i], loaded));
  }
}

// A null `m` is allowed: units and banners are then empty lists, and "initialized" is taken from
// the SDK instead of the adapter.
json Admob(AdmobManager* m) {
  json units = json::array(), banners = json::array();
  if (m) {
    AdmobUnits(units, Format::Interstitial, m->InterstitialAdId, m->_interstitialAd);
    AdmobUnits(units, Format::Rewarded, m->RewardedAdId, m->_rewardedAd);
    AdmobUnits(units, Format::RewardedInterstitial, m->RewardedInterstitialAdId, m->_rewardedInterstitialAd);
    AdmobUnits(units, Format::AppOpen, m->_AppOpenAdId, m->_appOpenAd);
    for (size_t i = 0; i < m->_BannerAdId.size(); ++i) {
      // A view list shorter than the id list gives a null view here, which the "visible" and
      // "position" entries below test before using it.
      const auto& v = i < m->_bannerViews.size() ? m->_bannerViews[i] : nullptr;
      // "visible" comes from the view itself, while "loaded" and "wanted" are the adapter's own
      // flags, so the three can disagree for one banner. The flag lists are bounds-checked because
      // the loop runs over the ids.
      banners.push_back({{"index", i},
                         {"id", m->_BannerAdId[i]},
                         {"visible", v && v->loaded() && v->visible()},
                         {"loaded", i < m->_bannerLoaded.size() && m->_bannerLoaded[i]},
                         {"wanted", i < m->_bannerShowing.size() && m->_bannerShowing[i]},
                         {"position", v ? sdk::admob::AdPositionName(v->position()) : ""}});
    }
  }
  // Stays null until a request has been sent, so a caller can tell that from a request without
  // extras. Extras are given whole, keywords just as a count.
  json lastRequest = nullptr;
  auto sent = sdk::admob::MobileAds::sentRequests();
  if (!sent.empty())
    lastRequest = {{"id", sent.back().adUnitId},
                   {"extras", sent.back().request.extras},
                   {"keywords", sent.back().request.keywords.size()}};
  return {{"initialized", m ? m->_isInitialized : sdk::admob::MobileAds::initialized()},
          {"units", units},
          {"banners", banners},
          {"lastRequest", lastRequest},
          {"consent", sdk::ump::ConsentStatusName(sdk::ump::ConsentInformation::GetConsentStatus())}};
}

// Gives the same unit rows as Admob, but readiness is asked of the SDK by unit id, so there are no
// slot lists to keep in step. A null `m` again leaves both lists empty.
json Max(MaxMediation* m) {
  using sdk::max::MaxSdk;
  json units = json::array(), banners = json::array();
  if (m) {
    for (size_t i = 0; i < m->InterstitialAdUnitId.size(); ++i)
      units.push_back(Unit(Network::Max, Format::Interstitial, int(i), m->InterstitialAdUnitId[i],
                           MaxSdk::IsInterstitialReady(m->InterstitialAdUnitId[i])));
    for (size_t i = 0; i < m->RewardedAdUnitId.size(); ++i)
      units.push_back(Unit(Network::Max, Format::Rewarded, int(i), m->RewardedAdUnitId[i],
                           MaxSdk::IsRewardedAdReady(m->RewardedAdUnitId[i])));
    for (size_t i = 0; i < m->AppOpenAdUnitId.size(); ++i)
      units.push_back(Unit(Network::Max, Format::AppOpen, int(i), m->AppOpenAdUnitId[i],
                           MaxSdk::IsAppOpenAdReady(m->AppOpenAdUnitId[i])));
    // Taken once before the loop, so the visibility of all the banners below is judged from the
    // same list.
    const auto onScreen = AdSimulator::Get().Banners();
    for (size_t i = 0; i < m->_BannerAdId.size(); ++i) {
      // The simulator may list several banners under one id; a single one on screen is enough to
      // make this true.
      bool visible = false;
      for (const auto& b : onScreen)
        if (b.network == Network::Max && b.unitId == m->_BannerAdId[i]) visible = visible || b.onScreen();
      banners.push_back({{"index", i},
                         {"id", m->_BannerAdId[i]},
                         {"visible", visible},
                         {"loaded", i < m->_bannerLoaded.size() && m->_bannerLoaded[i]},
                         {"wanted", i < m->_CanShowbannerIfLoaded.size() && m->_CanShowbannerIfLoaded[i]}});
    }
  }
  return {{"initialized", m ? m->_isInitialized : MaxSdk::IsInitialized()},
          {"lowRam", m && m->lowRam},
          {"units", units},
          {"banners", banners}};
}

// The adapter's index of the unit on screen (-1 when it is not one of the adapter's).
int IndexOf(const json& network, const std::string& kind, const std::string& id) {
  // Compares the strings Unit wrote, so `kind` must be a FormatName result. If an id is listed
  // twice under one kind, the first row wins.
  for (const auto& u : network["units"])
    if (u["kind"] == kind && u["id"] == id) return u["index"].get<int>();
  return -1;
}
}  // namespace

BW_REQUEST_GROUP(ads) {
  group.Add({"ads", {}, "ad simulator state: units per network (loaded, showing, loads, shows), banners on screen, "
                        "the full-screen ad showing, rewards granted",
             [](const Request&, Session&) {
               // Without a controller both adapters are passed as null, and the request still
               // answers, with empty unit and banner lists.
               AdsController* c = AdsController::Instance;
               // The full-screen entry below looks its network up here by NetworkName, so these
               // two keys must match the names that function gives.
               json networks = {{"admob", Admob(c ? c->_admobManager.get() : nullptr)},
                                {"max", Max(c ? c->_maxMediation.get() : nullptr)}};
               json fullscreen = nullptr;
               if (auto s = AdSimulator::Get().Showing()) {
                 const std::string net = sdk::ads::NetworkName(s->network), kind = sdk::ads::FormatName(s->format);
                 fullscreen = {{"network", net},
                               {"kind", kind},
                               {"index", IndexOf(networks[net], kind, s->unitId)},
                               {"id", s->unitId},
                               {"seconds", AdSimulator::Now() - s->shownAt},
                               {"rewardGiven", s->rewardGiven}};
               }
               return json{{"networks", networks},
                           {"fullscreen", fullscreen},
                           {"rewardsGranted", AdSimulator::Get().rewardsGranted()},
                           {"rewardActionsRun", AdsController::rewardActionsRun},
                           {"debugger", AdSimulator::Get().debuggerOpen()},
                           {"showingAppOpen", AdsController::showingAppOpen}};
             }});
  group.Add({"ad", {"action"}, "finish the full-screen simulated ad showing: action reward, close or fail",
             [](const Request& r, Session&) {
               const std::string action = r.Text("action");
               // The starting value never decides the outcome: the chain below sets the action
               // from the text, and other text goes to r.Bad.
               sdk::ads::FinishAction a = sdk::ads::FinishAction::Close;
               if (action == "reward") a = sdk::ads::FinishAction::Reward;
               else if (action == "close") a = sdk::ads::FinishAction::Close;
               else if (action == "fail") a = sdk::ads::FinishAction::Fail;
               else r.Bad("action", "expected \"reward\", \"close\" or \"fail\"");
               // Read before Finish, because the answer names the ad that was on screen and
               // finishing it may leave nothing showing.
               auto showing = AdSimulator::Get().Showing();
               std::string why;
               if (!AdSimulator::Get().Finish(a, &why)) Refuse(why);
               return json{{"finished", {{"network", sdk::ads::NetworkName(showing->network)},
                                         {"kind", sdk::ads::FormatName(showing->format)},
                                         {"id", showing->unitId}}}};
             }});
}

}  // namespace app
