// The MAX-like network on top of the ad simulator.
#include "sdk/ads/MaxSdk.h"

#include <cmath>
#include <map>
#include <mutex>

#include "runtime/platform/Platform.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::max {
using ads::AdSimulator;
using ads::Format;
using ads::Network;

namespace {
// Serves banners, medium rectangles and full-screen ads from one table of units, keyed by format
// and ad unit id; the public load, show and hide calls are thin wrappers over shared helpers. A
// view must be created before it can load or be shown, and destroying it outdates its pending work
// through gen. A full-screen unit moves from loading to ready to showing, and may load its
// successor while showing. Load answers arrive through AdSimulator::After, change the unit under
// the lock and raise their event once it is released. Until InitializeSdk has succeeded, load
// answers are refused.
struct Unit {
  bool loading = false, ready = false, showing = false;
  double ecpm = 0;
  // Ad views (banners, medium rectangles).
  bool created = false, visible = false, adaptive = false, autoRefresh = true, loaded = false;
  bool impressionPaid = true;
  AdViewPosition position = AdViewPosition::TopCenter;
  bw::Color background{0, 0, 0, 0};
  uint64_t gen = 0;  // bumps on destroy, dropping stale loads and refresh timers
};

// The mutex is recursive because helpers such as LoadView lock it again while a caller holds it. A
// failed start-up is Done with initOk false, and doNotSell is -1 until the game sets it to 0 or 1.
// References to units stay valid while others are added, as std::map does not move its elements.
struct State {
  std::recursive_mutex mu;
  std::string sdkKey;
  int doNotSell = -1;
  enum class Init { No, Starting, Done } init = Init::No;
  bool initOk = false;
  std::map<std::pair<Format, std::string>, Unit> units;
};

State& S() {
  static State* s = [] {
    auto* st = new State();  // lives for the process: worker tasks may outlive statics
    // A simulator reset brings back the state before start-up: held ads and views are forgotten,
    // and InitializeSdk has to run again before loads can fill.
    AdSimulator::Get().AddResetListener([st] {
      std::lock_guard lock(st->mu);
      st->sdkKey.clear();
      st->doNotSell = -1;
      st->init = State::Init::No;
      st->initOk = false;
      st->units.clear();
    });
    return st;
  }();
  return *s;
}

MaxAdEvents& EventsOf(Format f) {
  switch (f) {
    case Format::Interstitial: return MaxSdkCallbacks::Interstitial();
    case Format::Rewarded: return MaxSdkCallbacks::Rewarded();
    case Format::AppOpen: return MaxSdkCallbacks::AppOpen();
    case Format::MediumRectangle: return MaxSdkCallbacks::MRec();
    default: return MaxSdkCallbacks::Banner();
  }
}

const char* FormatLabel(Format f) {
  switch (f) {
    case Format::Interstitial: return "INTER";
    case Format::Rewarded: return "REWARDED";
    case Format::AppOpen: return "APPOPEN";
    case Format::MediumRectangle: return "MREC";
    default: return "BANNER";
  }
}

AdInfo InfoOf(Format f, const std::string& id, double ecpm) {
  AdInfo info;
  info.adUnitIdentifier = id;
  info.adFormat = FormatLabel(f);
  info.networkName = "AppLovin";
  info.networkPlacement = "sim-" + id;
  info.creativeIdentifier = "sim-creative";
  // Revenue is for one impression in whole currency units: an eCPM of 2.5 gives 0.0025.
  info.revenue = ecpm / 1000.0;
  return info;
}

void PublishView(Format f, const std::string& id, const Unit& u) {
  // The label keeps a banner and a medium rectangle with the same id apart, as in "max:BANNER:abc"
  // and "max:MREC:abc".
  const std::string key = std::string("max:") + FormatLabel(f) + ":" + id;
  // DestroyView relies on this: it clears the flag and publishes, which takes the entry out of the
  // table.
  if (!u.created) {
    AdSimulator::Get().RemoveBanner(key);
    return;
  }
  int w = 300, h = 250;
  if (f == Format::Banner) {
    float dpi = bw::Platform::screenDpi();
    // An adaptive banner spans the screen in density-independent pixels: 1080 pixels at 480 dpi
    // make it 360 wide, and the height below is then 50.
    w = u.adaptive ? static_cast<int>(bw::Platform::screenWidth() * 160.0f / (dpi > 0 ? dpi : 160.0f)) : 320;
    h = static_cast<int>(u.adaptive ? MaxSdk::GetAdaptiveBannerHeight() : 50);
  }
  AdSimulator::Get().SetBanner(
      key, ads::BannerInfo{Network::Max, id, AdViewPositionName(u.position), w, h, u.loaded, u.visible});
}

// Raises a revenue event for the creative on screen once. Call under the lock.
void PayViewImpressionIfDue(Format f, const std::string& id, Unit& u) {
  if (!u.loaded || !u.visible || u.impressionPaid) return;
  // Set before the event goes out, so a Show straight after a load cannot pay for the same
  // creative twice.
  u.impressionPaid = true;
  AdInfo info = InfoOf(f, id, u.ecpm);
  // The info is copied, so the event carries this creative's price even if a refresh has replaced
  // u.ecpm by then.
  AdSimulator::Get().After(0, [f, id, info] { EventsOf(f).OnAdRevenuePaidEvent.Raise(id, info); });
}

// Declared early because a refresh timer starts a load and a load's answer arms the next timer.
void LoadView(Format f, const std::string& id);

// Why a load answering now brings no ad whatever the dice say, as the real SDK's codes:
// -1 before or after a failed start-up, 204 for an empty unit id, -1009 while the device
// has no network. False when the load may fill.
bool LoadRefused(bool initOk, const std::string& id, ErrorInfo* error) {
  // The order decides which error wins: an empty id before start-up gives -1, not 204. The error
  // is written only on refusal, so the caller's default stands for a lost fill roll.
  if (!initOk) *error = {-1, "SDK not initialized"};
  else if (id.empty()) *error = {204, "No Fill"};
  else if (!bw::Platform::networkReachable()) *error = {-1009, "No network connection"};
  else return false;
  return true;
}

void ArmRefresh(Format f, const std::string& id, uint64_t gen) {
  // The interval is read at each arming, so a changed setting applies from the next turn.
  const double every = AdSimulator::Get().For(Network::Max, f, id).refresh;
  AdSimulator::Get().After(every, [f, id, gen] {
    std::lock_guard lock(S().mu);
    auto it = S().units.find({f, id});
    // A timer ends for good when its view was destroyed, since DestroyView moved gen on.
    if (it == S().units.end() || !it->second.created || it->second.gen != gen) return;
    // Refreshes run only while the view is on screen and refreshing.
    if (it->second.autoRefresh && it->second.visible) LoadView(f, id);
    else ArmRefresh(f, id, gen);
  });
}

void LoadView(Format f, const std::string& id) {
  std::lock_guard lock(S().mu);
  Unit& u = S().units[{f, id}];
  // Loading a view that was never created does nothing and raises no event. A call during a load
  // is dropped as well; the pending answer serves both.
  if (!u.created || u.loading) return;
  AdSimulator& sim = AdSimulator::Get();
  sim.CountLoad(Network::Max, f, id);
  u.loading = true;
  // DestroyView clears loading, so a view created again can start a new load while the old answer
  // is pending. The old one still carries gen 0, say, against the unit's 1, and is dropped.
  const uint64_t gen = u.gen;
  const ads::FormatSettings fs = sim.For(Network::Max, f, id);
  sim.After(sim.Uniform(fs.latencyMin, fs.latencyMax), [f, id, gen, fs] {
    AdInfo info;
    bool filled;
    bool initOk;
    ErrorInfo error{204, "No Fill"};
    {
      std::lock_guard lock(S().mu);
      auto it = S().units.find({f, id});
      if (it == S().units.end() || it->second.gen != gen || !it->second.created) return;
      Unit& u = it->second;
      u.loading = false;
      initOk = S().initOk;
      // Start-up and network are judged when the answer is due, so a load issued before start-up
      // finished can still fill. A refused load does not roll the dice.
      filled = !LoadRefused(initOk, id, &error) && AdSimulator::Get().Chance(fs.fill);
      AdSimulator::Get().CountResult(Network::Max, f, id, filled);
      // Without a fill the earlier creative, its price and its paid flag stay as they were.
      if (filled) {
        u.loaded = true;
        u.ecpm = AdSimulator::Get().Uniform(fs.ecpmMin, fs.ecpmMax);
        u.impressionPaid = false;
        info = InfoOf(f, id, u.ecpm);
        PublishView(f, id, u);
      }
      // Also armed after a failure, which makes the refresh the retry for an unfilled view.
      if (u.autoRefresh) ArmRefresh(f, id, gen);
    }
    if (filled) {
      EventsOf(f).OnAdLoadedEvent.Raise(id, info);
      std::lock_guard lock(S().mu);
      // Looked up again because the lock was released for the event, and a handler may have
      // destroyed the view. The loaded event therefore comes before any revenue event.
      auto it = S().units.find({f, id});
      if (it != S().units.end() && it->second.gen == gen) PayViewImpressionIfDue(f, id, it->second);
    } else {
      EventsOf(f).OnAdLoadFailedEvent.Raise(id, error);
    }
  });
}

// Creating an existing view only changes its position and adaptive flag; a loaded creative and its
// visibility are kept. A new view starts hidden and needs an explicit show.
void CreateView(Format f, const std::string& id, AdViewPosition position, bool adaptive) {
  std::lock_guard lock(S().mu);
  Unit& u = S().units[{f, id}];
  u.created = true;
  u.position = position;
  u.adaptive = adaptive;
  PublishView(f, id, u);
}

void SetViewVisible(Format f, const std::string& id, bool visible) {
  std::lock_guard lock(S().mu);
  auto it = S().units.find({f, id});
  // Showing a view before it is created is ignored, not remembered.
  if (it == S().units.end() || !it->second.created) return;
  it->second.visible = visible;
  PublishView(f, id, it->second);
  // A creative that loaded while hidden pays on its first appearance.
  if (visible) PayViewImpressionIfDue(f, id, it->second);
}

void DestroyView(Format f, const std::string& id) {
  std::lock_guard lock(S().mu);
  auto it = S().units.find({f, id});
  if (it == S().units.end()) return;
  Unit& u = it->second;
  // The unit is kept rather than erased: a fresh one would start at gen 0 again, and old answers
  // could match it. Its background and refresh setting also survive.
  u.created = u.visible = u.loaded = u.loading = false;
  ++u.gen;
  PublishView(f, id, u);
}

void SetAutoRefresh(Format f, const std::string& id, bool on) {
  std::lock_guard lock(S().mu);
  auto it = S().units.find({f, id});
  if (it == S().units.end() || !it->second.created) return;
  Unit& u = it->second;
  if (on && !u.autoRefresh && u.loaded && !u.loading) ArmRefresh(f, id, u.gen);
  u.autoRefresh = on;
}

void LoadFullscreen(Format f, const std::string& id) {
  std::lock_guard lock(S().mu);
  AdSimulator& sim = AdSimulator::Get();
  sim.CountLoad(Network::Max, f, id);
  Unit& u = S().units[{f, id}];
  // Showing does not block a load, since ShowFullscreen clears ready first; the next ad can be
  // fetched behind the one on screen.
  if (u.loading || u.ready) return;  // one fetch at a time; a held ad is kept
  u.loading = true;
  const ads::FormatSettings fs = sim.For(Network::Max, f, id);
  sim.After(sim.Uniform(fs.latencyMin, fs.latencyMax), [f, id, fs] {
    AdInfo info;
    bool filled;
    bool initOk;
    ErrorInfo error{204, "No Fill"};
    {
      std::lock_guard lock(S().mu);
      Unit& u = S().units[{f, id}];
      // After a reset the lookup above makes a fresh unit that is not loading, so the old answer
      // stops here.
      if (!u.loading) return;
      u.loading = false;
      initOk = S().initOk;
      filled = !LoadRefused(initOk, id, &error) && AdSimulator::Get().Chance(fs.fill);
      AdSimulator::Get().CountResult(Network::Max, f, id, filled);
      if (filled) {
        u.ready = true;
        u.ecpm = AdSimulator::Get().Uniform(fs.ecpmMin, fs.ecpmMax);
        info = InfoOf(f, id, u.ecpm);
      }
    }
    if (filled) EventsOf(f).OnAdLoadedEvent.Raise(id, info);
    else EventsOf(f).OnAdLoadFailedEvent.Raise(id, error);
  });
}

bool IsReady(Format f, const std::string& id) {
  std::lock_guard lock(S().mu);
  auto it = S().units.find({f, id});
  // An ad fetched while another is on screen is not reported as ready until that one has closed or
  // failed.
  return it != S().units.end() && it->second.ready && !it->second.showing;
}

void ShowFullscreen(Format f, const std::string& id) {
  std::lock_guard lock(S().mu);
  AdSimulator& sim = AdSimulator::Get();
  Unit& u = S().units[{f, id}];
  // A refused show leaves the unit unchanged, so an ad held behind the one on screen is not lost.
  if (!u.ready || u.showing) {
    AdInfo info = InfoOf(f, id, 0);
    sim.After(0, [f, id, info] {
      EventsOf(f).OnAdDisplayFailedEvent.Raise(id, ErrorInfo{-24, "Attempted to show an ad that is not ready"}, info);
    });
    return;
  }
  // Clearing ready uses the ad up, even if the presentation fails.
  u.ready = false;
  u.showing = true;
  sim.ChangeHeld(Network::Max, f, id, -1);
  // Taken now because a load finishing during the show overwrites u.ecpm with the next ad's price.
  const AdInfo info = InfoOf(f, id, u.ecpm);
  auto done = [f, id] {
    std::lock_guard lock(S().mu);
    S().units[{f, id}].showing = false;
  };
  ads::FullscreenCallbacks cbs;
  cbs.opened = [f, id, info] {
    EventsOf(f).OnAdDisplayedEvent.Raise(id, info);
    EventsOf(f).OnAdRevenuePaidEvent.Raise(id, info);
  };
  cbs.failed = [f, id, info, done](int code, std::string message) {
    done();
    EventsOf(f).OnAdDisplayFailedEvent.Raise(id, ErrorInfo{code, message}, info);
  };
  cbs.reward = [f, id, info] { EventsOf(f).OnAdReceivedRewardEvent.Raise(id, Reward{}, info); };
  cbs.closed = [f, id, info, done] {
    // Runs before the event, so a handler that shows an already loaded ad from here is not turned
    // away by the showing flag.
    done();
    EventsOf(f).OnAdHiddenEvent.Raise(id, info);
  };
  sim.Present(Network::Max, f, id, std::move(cbs));
}
}  // namespace

const char* AdViewPositionName(AdViewPosition p) {
  static const char* names[] = {"TopLeft",    "TopCenter",  "TopRight",     "Centered",   "CenterLeft",
                                "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
  int i = static_cast<int>(p);
  return i >= 0 && i < 9 ? names[i] : "TopCenter";
}

void MaxSdk::SetSdkKey(const std::string& key) {
  std::lock_guard lock(S().mu);
  S().sdkKey = key;
}

bool MaxSdk::hasSdkKey() {
  std::lock_guard lock(S().mu);
  return !S().sdkKey.empty();
}

void MaxSdk::SetDoNotSell(bool doNotSell) {
  std::lock_guard lock(S().mu);
  S().doNotSell = doNotSell ? 1 : 0;
}

int MaxSdk::doNotSell() {
  std::lock_guard lock(S().mu);
  return S().doNotSell;
}

void MaxSdk::InitializeSdk() {
  {
    std::lock_guard lock(S().mu);
    // Repeated calls do nothing, even after a failed start-up; only a simulator reset returns init
    // to No.
    if (S().init != State::Init::No) return;
    S().init = State::Init::Starting;
    // The key is a secret: it comes from the settings or the environment, never from code.
    if (S().sdkKey.empty()) S().sdkKey = AdSimulator::Get().settings().maxSdkKey;
  }
  const ads::InitSettings init = AdSimulator::Get().settings().networks[int(Network::Max)].init;
  // The state then stays at Starting: no event comes, and loads are answered with error -1.
  if (init.never) return;
  AdSimulator::Get().After(init.latency, [init] {
    // The start-up fetches the mediation configuration: without a network it fails.
    const bool ok = !init.fails && bw::Platform::networkReachable();
    {
      std::lock_guard lock(S().mu);
      S().init = State::Init::Done;
      S().initOk = ok;
    }
    // Raised on failure too, with ok false. The state is set first, so a handler that asks
    // IsInitialized sees the result.
    MaxSdkCallbacks::OnSdkInitializedEvent().Raise(SdkConfiguration{ok, ""});
  });
}

bool MaxSdk::IsInitialized() {
  std::lock_guard lock(S().mu);
  return S().init == State::Init::Done && S().initOk;
}

void MaxSdk::CreateBanner(const std::string& id, AdViewPosition position, bool adaptive) {
  CreateView(Format::Banner, id, position, adaptive);
}
void MaxSdk::LoadBanner(const std::string& id) { LoadView(Format::Banner, id); }
void MaxSdk::ShowBanner(const std::string& id) { SetViewVisible(Format::Banner, id, true); }
void MaxSdk::HideBanner(const std::string& id) { SetViewVisible(Format::Banner, id, false); }
void MaxSdk::DestroyBanner(const std::string& id) { DestroyView(Format::Banner, id); }
void MaxSdk::StartBannerAutoRefresh(const std::string& id) { SetAutoRefresh(Format::Banner, id, true); }
void MaxSdk::StopBannerAutoRefresh(const std::string& id) { SetAutoRefresh(Format::Banner, id, false); }

void MaxSdk::SetBannerBackgroundColor(const std::string& id, bw::Color color) {
  std::lock_guard lock(S().mu);
  // Creates the unit if needed, so the colour can be set before CreateBanner, which leaves it in
  // place.
  S().units[{Format::Banner, id}].background = color;
}

bw::Color MaxSdk::bannerBackgroundColor(const std::string& id) {
  std::lock_guard lock(S().mu);
  auto it = S().units.find({Format::Banner, id});
  return it == S().units.end() ? bw::Color{0, 0, 0, 0} : it->second.background;
}

// A negative width stands for the full width of the screen.
float MaxSdk::GetAdaptiveBannerHeight(float width) {
  if (width < 0) {
    float dpi = bw::Platform::screenDpi();
    width = bw::Platform::screenWidth() * 160.0f / (dpi > 0 ? dpi : 160.0f);
  }
  // A width of 360 gives 50, while 728 and 800 give 90.
  return width >= 728 ? 90.0f : 50.0f;  // tablets get the leaderboard height
}

void MaxSdk::CreateMRec(const std::string& id, AdViewPosition position) {
  CreateView(Format::MediumRectangle, id, position, false);
}
void MaxSdk::LoadMRec(const std::string& id) { LoadView(Format::MediumRectangle, id); }
void MaxSdk::ShowMRec(const std::string& id) { SetViewVisible(Format::MediumRectangle, id, true); }
void MaxSdk::HideMRec(const std::string& id) { SetViewVisible(Format::MediumRectangle, id, false); }
void MaxSdk::DestroyMRec(const std::string& id) { DestroyView(Format::MediumRectangle, id); }
void MaxSdk::StartMRecAutoRefresh(const std::string& id) { SetAutoRefresh(Format::MediumRectangle, id, true); }
void MaxSdk::StopMRecAutoRefresh(const std::string& id) { SetAutoRefresh(Format::MediumRectangle, id, false); }

// The format is part of the key, so one id may serve several formats without their states mixing.
void MaxSdk::LoadInterstitial(const std::string& id) { LoadFullscreen(Format::Interstitial, id); }
bool MaxSdk::IsInterstitialReady(const std::string& id) { return IsReady(Format::Interstitial, id); }
void MaxSdk::ShowInterstitial(const std::string& id) { ShowFullscreen(Format::Interstitial, id); }
void MaxSdk::LoadRewardedAd(const std::string& id) { LoadFullscreen(Format::Rewarded, id); }
bool MaxSdk::IsRewardedAdReady(const std::string& id) { return IsReady(Format::Rewarded, id); }
void MaxSdk::ShowRewardedAd(const std::string& id) { ShowFullscreen(Format::Rewarded, id); }
void MaxSdk::LoadAppOpenAd(const std::string& id) { LoadFullscreen(Format::AppOpen, id); }
bool MaxSdk::IsAppOpenAdReady(const std::string& id) { return IsReady(Format::AppOpen, id); }
void MaxSdk::ShowAppOpenAd(const std::string& id) { ShowFullscreen(Format::AppOpen, id); }

void MaxSdk::ShowMediationDebugger() { AdSimulator::Get().SetDebuggerOpen(true); }
void MaxSdk::HideMediationDebugger() { AdSimulator::Get().SetDebuggerOpen(false); }

std::vector<std::string> MaxSdk::DebuggerLines() {
  std::vector<std::string> lines;
  std::lock_guard lock(S().mu);
  // A start-up still in progress also reads as "not initialized". The line tells only whether a
  // key is set, never the key itself.
  lines.push_back(std::string("SDK: ") + (S().init == State::Init::Done ? (S().initOk ? "initialized" : "failed")
                                                                         : "not initialized") +
                  (S().sdkKey.empty() ? ", no SDK key" : ", SDK key set"));
  for (auto& [k, u] : S().units) {
    const auto stats = AdSimulator::Get().Stats(Network::Max, k.second, k.first);
    // The first match wins: a full-screen unit with one ad on screen and another held reads
    // "showing". A view that is visible but has no creative reads "created".
    std::string state = u.created ? (u.loaded ? (u.visible ? "on screen" : "loaded, hidden") : "created")
                                  : (u.showing ? "showing" : u.ready ? "ready" : u.loading ? "loading" : "idle");
    lines.push_back(std::string(FormatLabel(k.first)) + " " + k.second + ": " + state + " (loads " +
                    std::to_string(stats.loads) + ", fills " + std::to_string(stats.fills) + ", shows " +
                    std::to_string(stats.shows) + ")");
  }
  return lines;
}

bw::Signal<SdkConfiguration>& MaxSdkCallbacks::OnSdkInitializedEvent() {
  // Made on first use and never deleted, so callbacks running late in the process can still raise
  // it. The event sets below work the same way.
  static auto* s = new bw::Signal<SdkConfiguration>();
  return *s;
}
// Each accessor has its own static object, so a subscriber to one format does not hear the others.
MaxAdEvents& MaxSdkCallbacks::Interstitial() {
  static auto* e = new MaxAdEvents();
  return *e;
}
MaxAdEvents& MaxSdkCallbacks::Rewarded() {
  static auto* e = new MaxAdEvents();
  return *e;
}
MaxAdEvents& MaxSdkCallbacks::AppOpen() {
  static auto* e = new MaxAdEvents();
  return *e;
}
MaxAdEvents& MaxSdkCallbacks::Banner() {
  static auto* e = new MaxAdEvents();
  return *e;
}
MaxAdEvents& MaxSdkCallbacks::MRec() {
  static auto* e = new MaxAdEvents();
  return *e;
}

}  // namespace sdk::max
