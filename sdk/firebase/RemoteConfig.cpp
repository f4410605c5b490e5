// The Remote Config service.
#include "sdk/firebase/RemoteConfig.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "runtime/core/Log.h"
#include "runtime/net/Http.h"
#include "runtime/platform/Platform.h"
#include "sdk/firebase/App.h"
#include "sdk/firebase/RemoteConfigTemplate.h"
#include "sdk/firebase/Settings.h"
#include "runtime/core/GlobalReset.h"

namespace sdk::firebase {
namespace {
using SysClock = std::chrono::system_clock;

// Used when a 429 answer has no Retry-After, or one that reads neither as seconds nor as a date.
constexpr std::chrono::seconds kDefaultThrottle{60};
// Upper bound of one day on what a Retry-After header can impose, in either form.
constexpr std::chrono::seconds kLongestThrottle{24 * 3600};

// Retry-After: delay seconds or an HTTP date.
std::chrono::seconds RetryAfter(const std::string& header, SysClock::time_point now) {
  // Trailing blanks are cut from a copy, since one would fail the all-digits test below.
  std::string h = header;
  while (!h.empty() && std::isspace(static_cast<unsigned char>(h.back()))) h.pop_back();
  if (!h.empty() && std::all_of(h.begin(), h.end(), ::isdigit)) {
    // Nine digits fit a long on every platform, so stol below cannot overflow; longer numbers are
    // past the cap anyway. "120" gives 120 seconds, "90000" is cut to 86400.
    if (h.size() > 9) return kLongestThrottle;
    return std::min(std::chrono::seconds(std::stol(h)), kLongestThrottle);
  }
  std::tm tm{};
  if (!h.empty() && strptime(h.c_str(), "%a, %d %b %Y %H:%M:%S", &tm)) {
    // timegm reads the fields as UTC, where mktime would shift them by the local time zone.
    auto at = SysClock::from_time_t(timegm(&tm));
    auto d = std::chrono::duration_cast<std::chrono::seconds>(at - now);
    // A date already past gives 0, so the throttle ends at once instead of lying in the past.
    return std::clamp(d, std::chrono::seconds(0), kLongestThrottle);
  }
  return kDefaultThrottle;
}

// The first match wins. The pointer leads into the list itself, so callers use it only while they
// hold the lock that guards the list.
const std::pair<std::string, std::string>* FindIn(const std::vector<std::pair<std::string, std::string>>& list,
                                                  const std::string& key) {
  for (auto& kv : list)
    if (kv.first == key) return &kv;
  return nullptr;
}
}  // namespace

std::string FormatUtc(SysClock::time_point t) {
  std::time_t tt = SysClock::to_time_t(t);
  std::tm tm{};
  // gmtime_r fills the local tm rather than a shared buffer, as worker and main threads may format
  // times at once.
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%SZ", &tm);
  return buf;
}

RemoteConfig& RemoteConfig::DefaultInstance() {
  static RemoteConfig instance;
  return instance;
}

Task<> RemoteConfig::SetConfigSettingsAsync(const ConfigSettings& settings) {
  std::string why;
  if (!App::Usable(&why)) return Task<>::FromError(why);
  std::lock_guard lk(mu_);
  settings_ = settings;
  return Task<>::FromResult({});
}

ConfigSettings RemoteConfig::configSettings() const {
  std::lock_guard lk(mu_);
  return settings_;
}

Task<> RemoteConfig::SetDefaultsAsync(const ConfigDefaults& defaults) {
  std::string why;
  if (!App::Usable(&why)) return Task<>::FromError(why);
  std::lock_guard lk(mu_);
  defaults_.clear();
  // Of a repeated key the first entry stays: {"a","1"}, {"a","2"} keeps "1".
  for (auto& kv : defaults)
    if (!FindIn(defaults_, kv.first)) defaults_.push_back(kv);
  return Task<>::FromResult({});
}

Task<> RemoteConfig::FetchAsync() {
  // The default 43200000 ms becomes 43200 s, twelve hours. configSettings() has released mu_ by
  // the time the overload locks it.
  return FetchAsync(static_cast<double>(configSettings().minimumFetchIntervalInMilliseconds) / 1000.0);
}

Task<> RemoteConfig::FetchAsync(double cacheExpirationSeconds) {
  std::string why;
  if (!App::Usable(&why)) return Task<>::FromError(why);
  Task<> task;
  {
    std::lock_guard lk(mu_);
    // Counted before the job is posted, so that even a job ending at once finds its own count to
    // take off in Finish.
    ++outstanding_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
  }
  bool queued = worker_.Post([this, task, cacheExpirationSeconds](bw::HttpCancel& cancel) {
    DoFetch(task, cacheExpirationSeconds, cancel);
  });
  // Goes through Finish, not just SetError, so the count raised above drops again and the status
  // does not stay Pending.
  if (!queued) Finish(task, LastFetchStatus::Failure, FetchFailureReason::Error, "Remote Config is shutting down");
  return task;
}

void RemoteConfig::DoFetch(Task<> task, double cacheExpiration, bw::HttpCancel& cancel) {
  auto now = Now();
  ConfigSettings settings;
  bool throttled = false, cached = false;
  std::string until;
  {
    // Settings, throttle and cache age are read under one lock so they belong together. It is
    // released before the download, so GetValue and the other readers never wait for the network.
    std::lock_guard lk(mu_);
    settings = settings_;
    throttled = now < info_.throttledEndTime;
    until = FormatUtc(info_.throttledEndTime);
    // With an expiration of 43200 and a fetch one hour old the cache answers; after thirteen hours
    // it does not. Zero or a negative expiration skips the cache.
    cached = everFetched_ && cacheExpiration > 0 &&
             now - info_.fetchTime < std::chrono::duration<double>(cacheExpiration);
  }
  // Tested before the cache, so during a throttle even a call the cache could have answered fails.
  if (throttled) {
    Finish(task, LastFetchStatus::Failure, FetchFailureReason::Throttled, "fetch throttled until " + until);
    return;
  }
  if (cached) {
    // The reason is a mere filler here: Finish records it only for failures.
    Finish(task, LastFetchStatus::Success, FetchFailureReason::Invalid, "");
    return;
  }
  // A fetch needs the network; a cached answer above does not.
  if (!bw::Platform::networkReachable()) {
    bw::Debug::LogWarning(std::string("[RemoteConfig] fetch failed (offline): ") + kOfflineError);
    Finish(task, LastFetchStatus::Failure, FetchFailureReason::Error, kOfflineError);
    return;
  }
  std::string url = Settings::remoteConfigUrl();
  if (url.empty()) {
    Finish(task, LastFetchStatus::Failure, FetchFailureReason::Error, "no Remote Config URL is configured");
    return;
  }
  bw::HttpOptions o;
  // The floor of 1 ms keeps a setting of 0 from reaching the HTTP client as a zero timeout. The
  // default 60000 becomes 60 seconds.
  double timeout = std::max(0.001, static_cast<double>(settings.fetchTimeoutInMilliseconds) / 1000.0);
  o.connectTimeout = o.readTimeout = o.totalTimeout = timeout;
  o.maxBodyBytes = RemoteConfigTemplate::kMaxBytes;
  o.caCertFile = Settings::caCertFile();
  o.headers = {{"Accept", "application/json"}};
  bw::HttpResponse r = bw::Http::Get(url, o, &cancel);
  // Every failed fetch says why in the log (shown with --verbose): the game goes on with
  // its in-app defaults either way, so this line is the only trace of the cause.
  auto failed = [&](const char* kind, const std::string& why) {
    bw::Debug::LogWarning(std::string("[RemoteConfig] fetch failed (") + kind + "): " + why);
    Finish(task, LastFetchStatus::Failure, FetchFailureReason::Error, why);
  };
  if (!r.answered()) {
    // A cancelled fetch bypasses the failed helper, so it finishes the task without a warning in
    // the log.
    if (r.failure == bw::HttpFailure::Cancelled) {
      Finish(task, LastFetchStatus::Failure, FetchFailureReason::Error, r.error);
      return;
    }
    failed(bw::HttpFailureName(r.failure), r.error);
    return;
  }
  if (r.status == 429) {
    // The clock is read again because the request itself may have taken long; the server's delay
    // counts from its answer.
    auto answered = Now();
    auto until = answered + RetryAfter(r.Header("Retry-After"), answered);
    {
      std::lock_guard lk(mu_);
      // Set before the task finishes, so a caller that retries on the failure already meets the
      // throttle. A later success does not clear it; it simply runs out.
      info_.throttledEndTime = until;
    }
    bw::Debug::LogWarning("[RemoteConfig] fetch failed (status): HTTP 429, throttled until " + FormatUtc(until));
    Finish(task, LastFetchStatus::Failure, FetchFailureReason::Throttled, "fetch throttled until " + FormatUtc(until));
    return;
  }
  if (r.status != 200) {
    failed("status", fmt::format("server answered HTTP {}", r.status));
    return;
  }
  RemoteConfigTemplate t;
  std::string err;
  // Parsing fills a local template, so a bad answer leaves the previously fetched values and their
  // fetch time as they were.
  if (!RemoteConfigTemplate::Parse(r.body, &t, &err)) {
    failed(r.body.size() > RemoteConfigTemplate::kMaxBytes ? "size" : "parse", err);
    return;
  }
  {
    std::lock_guard lk(mu_);
    fetched_ = std::move(t.values);
    // Marks a new fetch for ActivateAsync. Contents are not compared, so fetching an identical
    // template again still counts as new.
    ++fetchedSerial_;
    everFetched_ = true;
    info_.fetchTime = Now();
  }
  // Skipped parameters are the template author's business; a lone bad one must not
  // cost the others, so they only warn.
  std::string warnings;
  for (auto& w : t.warnings) warnings += (warnings.empty() ? "" : "; ") + w;
  Finish(task, LastFetchStatus::Success, FetchFailureReason::Invalid, "");
  if (!warnings.empty()) {
    // Captures only the text and not this, so the posted job does not depend on the service still
    // existing.
    bw::MainThread::Post([warnings] { bw::Debug::LogWarning("[RemoteConfig] template parameters skipped: " + warnings); });
  }
}

void RemoteConfig::Finish(Task<>& task, LastFetchStatus status, FetchFailureReason reason, const std::string& error) {
  {
    std::lock_guard lk(mu_);
    outstanding_ = std::max(0, outstanding_ - 1);
    // While another fetch is on its way, the latest call is still pending.
    info_.lastFetchStatus = outstanding_ > 0 ? LastFetchStatus::Pending : status;
    // A success leaves the reason alone, so it keeps describing the most recent failure.
    if (status == LastFetchStatus::Failure) info_.lastFetchFailureReason = reason;
  }
  // Done after mu_ is released and the status is stored, so whoever sees the task finished finds
  // Info() up to date.
  if (status == LastFetchStatus::Success) task.SetResult({});
  else task.SetError(error);
}

Task<bool> RemoteConfig::ActivateAsync() {
  std::string why;
  if (!App::Usable(&why)) return Task<bool>::FromError(why);
  std::lock_guard lk(mu_);
  // After two fetches without activation the serials are 2 and 0: one call activates the newer
  // values and returns true, the next finds 2 and 2 and returns false.
  if (fetchedSerial_ <= activeSerial_) return Task<bool>::FromResult(false);
  active_ = fetched_;
  activeSerial_ = fetchedSerial_;
  return Task<bool>::FromResult(true);
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::lock_guard lk(mu_);
  std::vector<std::string> keys;
  for (auto& kv : active_) keys.push_back(kv.first);
  for (auto& kv : defaults_)
    if (!FindIn(active_, kv.first)) keys.push_back(kv.first);
  return keys;
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lk(mu_);
  // Presence decides, not content: an active value that is an empty text still hides the in-app
  // default.
  if (auto* kv = FindIn(active_, key)) return ConfigValue(kv->second, ValueSource::RemoteValue);
  if (auto* kv = FindIn(defaults_, key)) return ConfigValue(kv->second, ValueSource::DefaultValue);
  return ConfigValue("", ValueSource::StaticValue);
}

ConfigInfo RemoteConfig::Info() const {
  std::lock_guard lk(mu_);
  return info_;
}

void RemoteConfig::SetClock(WallClock clock) {
  std::lock_guard lk(clockMu_);
  clock_ = std::move(clock);
}

SysClock::time_point RemoteConfig::Now() const {
  std::lock_guard lk(clockMu_);
  // The clock runs with clockMu_ held, so a custom clock must not call SetClock or it would lock
  // the mutex twice.
  return clock_ ? clock_() : SysClock::now();
}

void RemoteConfig::Reset() {
  // Stopped before mu_ is taken, because a running fetch needs mu_ to finish and could not get it
  // while Reset held it.
  worker_.Stop();
  std::lock_guard lk(mu_);
  settings_ = ConfigSettings{};
  defaults_.clear();
  fetched_.clear();
  active_.clear();
  fetchedSerial_ = activeSerial_ = 0;
  info_ = ConfigInfo{};
  outstanding_ = 0;
  everFetched_ = false;
  // Locks clockMu_ inside mu_, the same order as in DoFetch. Taking them the other way round
  // anywhere could deadlock.
  SetClock(nullptr);
}
BW_RESET_GLOBAL("RemoteConfig", Workers, [] { RemoteConfig::DefaultInstance().Reset(); });

}  // namespace sdk::firebase
