// The AdMob-like network's start-up, configuration, requests and event delivery.
#include "sdk/ads/MobileAds.h"

#include <deque>
#include <mutex>

#include "runtime/core/Engine.h"
#include "runtime/core/MainThread.h"
#include "runtime/platform/Platform.h"
#include "sdk/ads/AdSimulator.h"

namespace sdk::admob {
using ads::AdSimulator;

namespace {
// Keeps the network's settings, start-up progress and request log in one process-wide State,
// created on the first call of S(). Initialize moves init from No through Starting to Done and
// hands results to callbacks through Deliver, which picks the thread they run on. Deliver locks mu
// itself to read onMain, and std::mutex is not recursive, so code holding mu must release it
// before delivering. LoadRefused judges a load from the start-up result and the network state. A
// simulator reset puts the fields back to their defaults.
struct State {
  std::mutex mu;
  bool onMain = false;
  bool crashReportingOff = false;
  enum class Init { No, Starting, Done } init = Init::No;
  std::vector<std::function<void(const InitializationStatus*)>> waiting;
  bool initOk = false;
  InitializationStatus status;
  RequestConfiguration config;
  std::map<std::string, int> prefs;
  std::deque<MobileAds::SentRequest> sent;
  bw::Signal<AppState> appState;
  bool lastPaused = false;
};

State& S() {
  static State* s = [] {
    auto* st = new State();  // lives for the process: worker tasks may outlive statics
    AdSimulator::Get().AddResetListener([st] {
      std::lock_guard lock(st->mu);
      st->onMain = false;
      st->crashReportingOff = false;
      st->init = State::Init::No;
      st->waiting.clear();
      st->initOk = false;
      st->status = {};
      st->config = {};
      st->prefs.clear();
      st->sent.clear();
      st->appState.Clear();
      st->lastPaused = false;
    });
    // The app-state notifier follows the platform's pause flag once per frame.
    bw::Engine::Get().AddHook(bw::Engine::Hook::BeginFrame, [st](double) {
      bool paused = bw::Platform::appPaused();
      // Only a change is reported: lastPaused starts false, so an app that begins in the
      // foreground raises nothing until its first pause.
      if (paused == st->lastPaused) return;
      st->lastPaused = paused;
      AppState state = paused ? AppState::Background : AppState::Foreground;
      MobileAds::Deliver([st, state] { st->appState.Raise(state); });
    });
    return st;
  }();
  return *s;
}
}  // namespace

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

const char* PrecisionName(AdPrecision p) {
  switch (p) {
    case AdPrecision::Estimated: return "Estimated";
    case AdPrecision::PublisherProvided: return "PublisherProvided";
    case AdPrecision::Precise: return "Precise";
    default: return "Unknown";
  }
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
  std::lock_guard lock(S().mu);
  S().onMain = on;
}

bool MobileAds::raiseAdEventsOnMainThread() {
  std::lock_guard lock(S().mu);
  return S().onMain;
}

void MobileAds::DisableCrashReporting() {
  std::lock_guard lock(S().mu);
  S().crashReportingOff = true;
}

bool MobileAds::crashReportingDisabled() {
  std::lock_guard lock(S().mu);
  return S().crashReportingOff;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus*)> done) {
  State& s = S();
  std::unique_lock lock(s.mu);
  // Done covers failed start-ups too, so a later call doesn't try again: it gets the stored
  // outcome, null after a failure. The status is copied into the task, so the pointer handed to
  // the callback is valid only while that callback runs.
  if (s.init == State::Init::Done) {
    bool ok = s.initOk;
    InitializationStatus status = s.status;
    lock.unlock();
    Deliver([done, ok, status] {
      if (done) done(ok ? &status : nullptr);
    });
    return;
  }
  // An empty callback is not queued, which lets the completion loop below call each entry without
  // testing it.
  if (done) s.waiting.push_back(std::move(done));
  if (s.init == State::Init::Starting) return;
  s.init = State::Init::Starting;
  lock.unlock();
  const ads::InitSettings init = AdSimulator::Get().settings().networks[int(ads::Network::AdMob)].init;
  // With this setting init stays at Starting: callbacks, including those of later calls, stay in
  // waiting until a reset clears them.
  if (init.never) return;
  AdSimulator::Get().After(init.latency, [&s, init] {
    std::vector<std::function<void(const InitializationStatus*)>> waiting;
    InitializationStatus status;
    // The start-up reaches the network's servers: without a network it fails.
    const bool ok = !init.fails && bw::Platform::networkReachable();
    {
      std::lock_guard lock(s.mu);
      s.init = State::Init::Done;
      s.initOk = ok;
      for (auto& [name, ready] : init.adapters)
        s.status.adapters[name] = {ready, ready ? "Ready" : "Adapter not ready", int(init.latency * 1000)};
      status = s.status;
      // The callbacks are swapped out under the lock and delivered after it is released, because
      // Deliver takes mu again and a callback may call back into this class. Once init is Done,
      // new callers no longer join this list, so none is left behind.
      waiting.swap(s.waiting);
    }
    for (auto& fn : waiting)
      Deliver([fn, ok, status] { fn(ok ? &status : nullptr); });
  });
}

bool MobileAds::initialized() {
  std::lock_guard lock(S().mu);
  return S().init == State::Init::Done && S().initOk;
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) {
  std::lock_guard lock(S().mu);
  S().config = config;
}

RequestConfiguration MobileAds::requestConfiguration() {
  std::lock_guard lock(S().mu);
  return S().config;
}

void MobileAds::SetApplicationPreference(const std::string& key, int value) {
  std::lock_guard lock(S().mu);
  S().prefs[key] = value;
}

bool MobileAds::GetApplicationPreference(const std::string& key, int* value) {
  std::lock_guard lock(S().mu);
  auto it = S().prefs.find(key);
  // A missing key leaves *value as it was, so a caller can preset its default there.
  if (it == S().prefs.end()) return false;
  *value = it->second;
  return true;
}

std::vector<MobileAds::SentRequest> MobileAds::sentRequests() {
  std::lock_guard lock(S().mu);
  return {S().sent.begin(), S().sent.end()};
}

bw::Signal<AppState>& MobileAds::AppStateChanged() { return S().appState; }

void MobileAds::Deliver(std::function<void()> fn) {
  // The flag is read when the event is delivered, so changing it affects later events, not those
  // already posted. With the flag off, a call from another thread runs fn before Deliver returns.
  if (raiseAdEventsOnMainThread()) bw::MainThread::Post(std::move(fn));
  else if (bw::MainThread::IsMainThread()) AdSimulator::Get().After(0, std::move(fn));  // never re-entrant
  else fn();
}

bool MobileAds::LoadRefused(const std::string& adUnitId, LoadAdError* err) {
  bool startFailed;
  {
    std::lock_guard lock(S().mu);
    // Only a finished, failed start-up counts: a load made before Initialize, or while it is still
    // running, is not refused on this ground.
    startFailed = S().init == State::Init::Done && !S().initOk;
  }
  // The order sets which error wins: an empty id gives code 1 even when the device is offline.
  // When nothing refuses the load, *err is left untouched.
  if (adUnitId.empty()) *err = {1, "Invalid request: the ad unit id is empty."};
  else if (startFailed) *err = {0, "Internal error: the Mobile Ads SDK failed to initialize."};
  else if (!bw::Platform::networkReachable()) *err = {2, "Network error: the device is offline."};
  else return false;
  return true;
}

void MobileAds::RecordRequest(const std::string& adUnitId, const std::string& format, const AdRequest& request) {
  std::lock_guard lock(S().mu);
  S().sent.push_back({adUnitId, format, request});
  if (S().sent.size() > 256) S().sent.pop_front();
}

}  // namespace sdk::admob
