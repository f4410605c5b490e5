// The ad simulator's timer queue, worker hand-off, dice and screen state.
#include "sdk/ads/AdSimulator.h"

#include <algorithm>
#include <thread>

#include "runtime/core/Engine.h"
#include "runtime/core/MainThread.h"
#include "runtime/core/Time.h"
#include "runtime/platform/Platform.h"

namespace sdk::ads {
using nlohmann::json;

// Built on the first call, which is also when the engine hooks are added.
AdSimulator& AdSimulator::Get() {
  static AdSimulator sim;
  return sim;
}

// Seeding from settings_ works because the class declares settings_ before rng_, and members are
// built in that order. Swapping the declarations would read a seed that does not exist yet.
AdSimulator::AdSimulator() : settings_(AdSimSettings::Defaults()), rng_(settings_.seed) {
  // Work falls due in real time; the frame end hands it to the worker.
  bw::Engine::Get().AddHook(bw::Engine::Hook::EndFrame, [this](double) { Pump(); });
  bw::Engine::Get().AddHook(bw::Engine::Hook::Shutdown, [this](double) { Reset(); });
}

// The settings go in before Reset because Reset reseeds the dice from them.
void AdSimulator::Configure(const AdSimSettings& settings) {
  {
    std::lock_guard lock(mu_);
    settings_ = settings;
  }
  Reset();
}

// Reads into a local first, so a file that is refused leaves the running settings, pending work
// and counters as they are.
bool AdSimulator::LoadFile(const std::string& path, std::string* error) {
  AdSimSettings s;
  if (!AdSimSettings::FromFile(path, &s, error)) return false;
  Configure(s);
  return true;
}

// The task and token counters keep running, so a token from before the reset cannot match a later
// ad. The banner revision moves forward instead of back to its start, so a viewer that remembers
// an old number sees a change.
void AdSimulator::Reset() {
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard lock(mu_);
    tasks_.clear();
    rng_.seed(settings_.seed);
    for (auto& s : stats_) s.clear();
    screen_.reset();
    screenUp_ = false;
    rewards_ = 0;
    banners_.clear();
    ++bannersRevision_;
    debugger_ = false;
    appPausedByAd_ = false;
    listeners = resetListeners_;
  }
  // Runs over a copy with the lock released, so a listener may add another one without upsetting
  // this loop; the new one is first called at the next reset.
  for (auto& fn : listeners) fn();
}

void AdSimulator::AddResetListener(std::function<void()> fn) {
  std::lock_guard lock(mu_);
  resetListeners_.push_back(std::move(fn));
}

double AdSimulator::Now() { return bw::Time::realtimeSinceStartup(); }

// A negative delay counts as 0. The sequence number keeps work with the same due time in the order
// it was queued.
void AdSimulator::After(double delaySeconds, std::function<void()> fn) {
  std::lock_guard lock(mu_);
  tasks_.push_back({Now() + std::max(0.0, delaySeconds), nextSeq_++, std::move(fn)});
}

// Takes the earliest due task, and the lowest sequence number on a tie. At now = 2, tasks (due 2,
// seq 5), (1.5, 7) and (1.5, 6) come out as 6, 7, 5. The lock is gone before the caller runs the
// task, so the task can queue more work.
bool AdSimulator::PopDue(double now, Task* out) {
  std::lock_guard lock(mu_);
  auto best = tasks_.end();
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
    if (it->due <= now + 1e-9 && (best == tasks_.end() || it->due < best->due ||
                                  (it->due == best->due && it->seq < best->seq)))
      best = it;
  if (best == tasks_.end()) return false;
  *out = std::move(*best);
  tasks_.erase(best);
  return true;
}

// The clock is read once, so one cutoff holds for the whole pass. Never call this with mu_ held:
// the worker needs that lock to fetch tasks, while this thread waits in join, and neither could go
// on.
void AdSimulator::Pump() {
  const double now = Now();
  {
    std::lock_guard lock(mu_);
    // Most of the cost is the thread, so none is started when nothing is due.
    bool any = std::any_of(tasks_.begin(), tasks_.end(), [now](const Task& t) { return t.due <= now + 1e-9; });
    if (!any) return;
  }
  // The worker runs everything due, including work that due work schedules for now.
  std::thread worker([this, now] {
    Task t;
    while (PopDue(now, &t)) t.fn();
  });
  worker.join();
}

size_t AdSimulator::pendingCount() const {
  std::lock_guard lock(mu_);
  return tasks_.size();
}

// An empty or reversed range returns `lo` without drawing, so it does not advance the generator.
// Adding, dropping or reordering draws changes all later results for the same seed.
double AdSimulator::Uniform(double lo, double hi) {
  std::lock_guard lock(mu_);
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<double>(lo, hi)(rng_);
}

// The certain cases use no draw, so setting a chance to 0 or 1 also shifts the results of the
// draws that follow.
bool AdSimulator::Chance(double p) {
  if (p <= 0) return false;
  if (p >= 1) return true;
  return Uniform(0, 1) < p;
}

void AdSimulator::CountLoad(Network net, Format f, const std::string& id) {
  std::lock_guard lock(mu_);
  auto& s = stats_[int(net)][id];
  s.format = f;
  ++s.loads;
}

// A fill also raises `held`; lowering it again is left to ChangeHeld.
void AdSimulator::CountResult(Network net, Format f, const std::string& id, bool filled) {
  std::lock_guard lock(mu_);
  auto& s = stats_[int(net)][id];
  s.format = f;
  if (filled) ++s.fills, ++s.held;
  else ++s.failures;
}

// Stops at 0, so giving back an ad that was counted before a Reset cannot make the count negative.
void AdSimulator::ChangeHeld(Network net, Format f, const std::string& id, int delta) {
  std::lock_guard lock(mu_);
  auto& s = stats_[int(net)][id];
  s.format = f;
  s.held = std::max(0, s.held + delta);
}

// Looks the unit up without creating it, so asking about an unknown unit adds no entry to
// StateJson; the answer is zero counters with the format asked for.
UnitStats AdSimulator::Stats(Network net, const std::string& id, Format f) const {
  std::lock_guard lock(mu_);
  auto it = stats_[int(net)].find(id);
  if (it == stats_[int(net)].end()) return UnitStats{f};
  return it->second;
}

int AdSimulator::rewardsGranted() const {
  std::lock_guard lock(mu_);
  return rewards_;
}

// Holds the lock throughout while For, Chance and After are used; the last two take it again,
// which works because the mutex is recursive. The outcomes go through After, so no callback runs
// inside this call.
void AdSimulator::Present(Network net, Format f, const std::string& unitId, FullscreenCallbacks cbs) {
  std::lock_guard lock(mu_);
  FormatSettings fs = settings_.For(net, f, unitId);
  // Tested before the dice are rolled, so a refused second ad uses no draw.
  if (screen_) {
    auto failed = cbs.failed;
    After(0, [failed] {
      if (failed) failed(1, "Another full-screen ad is already showing.");
    });
    return;
  }
  if (Chance(fs.displayFail)) {
    auto failed = cbs.failed;
    After(0, [failed] {
      if (failed) failed(2, "The ad failed to present.");
    });
    return;
  }
  ++stats_[int(net)][unitId].shows;
  const uint64_t token = nextToken_++;
  screen_ = Screen{FullscreenInfo{net, f, unitId, Now(), fs, false}, std::move(cbs), token};
  screenUp_ = true;
  PauseAppForAd(true);
  auto opened = screen_->cbs.opened;
  After(0, [opened] {
    if (opened) opened();
  });
  const bool rewarding = f == Format::Rewarded || f == Format::RewardedInterstitial;
  if (rewarding) {
    // The token ties the timer to this ad. If it closes at 10 seconds with a length of 15, the
    // timer finds no ad or one with another token and grants nothing. The callback is copied out
    // and called after the lock is released.
    After(fs.length, [this, token] {
      std::function<void()> reward;
      {
        std::lock_guard lock(mu_);
        if (!screen_ || screen_->token != token || screen_->info.rewardGiven) return;
        screen_->info.rewardGiven = true;
        ++rewards_;
        reward = screen_->cbs.reward;
      }
      if (reward) reward();
    });
  }
  // A value of 0 closes at the first chance; only negative values disable it. This timer is queued
  // after the reward's, so with both at 15 seconds the reward is granted before the ad closes.
  if (fs.autoClose >= 0) {
    After(fs.autoClose, [this, token] {
      std::lock_guard lock(mu_);
      if (screen_ && screen_->token == token) CloseScreen(FinishAction::Close);
    });
  }
}

std::optional<FullscreenInfo> AdSimulator::Showing() const {
  std::lock_guard lock(mu_);
  if (!screen_) return std::nullopt;
  return screen_->info;
}

double AdSimulator::ShowingFor() const {
  std::lock_guard lock(mu_);
  return screen_ ? Now() - screen_->info.shownAt : 0;
}

// A full-screen ad is another screen over the game, as on a phone: the app hears the
// system's pause when it opens and the resume when it closes, through the platform's own
// notification (on the main thread, before the network's own callbacks for the same
// moment). A pause the system had already reported is left to the system.
void AdSimulator::PauseAppForAd(bool paused) {
  bw::MainThread::Post([this, paused] {
    if (paused) {
      // Returning here leaves appPausedByAd_ false, so the matching call on close sends no resume.
      if (bw::Platform::appPaused()) return;
      appPausedByAd_ = true;
      bw::Platform::SetAppPaused(true);
    } else if (appPausedByAd_) {
      appPausedByAd_ = false;
      bw::Platform::SetAppPaused(false);
    }
  });
}

// Takes the ad off screen and schedules what the network hears. Call under the lock.
void AdSimulator::CloseScreen(FinishAction action) {
  // Requires an ad on screen. Moving the contents out does not empty the optional, so the reset
  // below is needed before another ad can be presented.
  Screen s = std::move(*screen_);
  screen_.reset();
  screenUp_ = false;
  PauseAppForAd(false);
  if (action == FinishAction::Fail) {
    auto failed = s.cbs.failed;
    After(0, [failed] {
      if (failed) failed(3, "The ad stopped before it finished.");
    });
    return;
  }
  std::function<void()> reward;
  // A reward the timer already granted is not counted or reported again.
  if (action == FinishAction::Reward && !s.info.rewardGiven) {
    ++rewards_;
    reward = s.cbs.reward;
  }
  auto closed = s.cbs.closed;
  // Both callbacks share one task, so the network hears of the reward before the close.
  After(0, [reward, closed] {
    if (reward) reward();
    if (closed) closed();
  });
}

// `refusal` must not be null; it is written only when the answer is false. An ad finished with
// Close before its length has passed grants no reward.
bool AdSimulator::Finish(FinishAction action, std::string* refusal) {
  std::lock_guard lock(mu_);
  if (!screen_) {
    *refusal = "no full-screen ad is showing";
    return false;
  }
  const Format f = screen_->info.format;
  if (action == FinishAction::Reward && f != Format::Rewarded && f != Format::RewardedInterstitial) {
    *refusal = std::string("the ad showing (") + FormatName(f) + ") grants no reward";
    return false;
  }
  CloseScreen(action);
  return true;
}

// Replaces any banner under the same key and moves the revision even if the details are equal, so
// a new revision does not prove a visible difference.
void AdSimulator::SetBanner(const std::string& key, const BannerInfo& info) {
  std::lock_guard lock(mu_);
  banners_[key] = info;
  ++bannersRevision_;
}

void AdSimulator::RemoveBanner(const std::string& key) {
  std::lock_guard lock(mu_);
  if (banners_.erase(key)) ++bannersRevision_;
}

std::vector<BannerInfo> AdSimulator::Banners() const {
  std::lock_guard lock(mu_);
  std::vector<BannerInfo> out;
  for (auto& [k, b] : banners_) out.push_back(b);
  return out;
}

void AdSimulator::SetDebuggerOpen(bool open) {
  std::lock_guard lock(mu_);
  debugger_ = open;
}


// One lock covers the whole snapshot, so counters, banners and the ad on screen belong to the same
// moment.
json AdSimulator::StateJson() const {
  std::lock_guard lock(mu_);
  json out = json::object();
  for (int n = 0; n < 2; ++n) {
    json units = json::array();
    for (auto& [id, s] : stats_[n])
      units.push_back({{"id", id}, {"format", FormatName(s.format)}, {"loads", s.loads}, {"fills", s.fills},
                       {"failures", s.failures}, {"shows", s.shows}, {"held", s.held}});
    json banners = json::array();
    for (auto& [k, b] : banners_)
      if (int(b.network) == n)
        banners.push_back({{"id", b.unitId}, {"position", b.position}, {"width", b.width}, {"height", b.height},
                           {"loaded", b.loaded}, {"visible", b.visible}, {"onScreen", b.onScreen()}});
    out[NetworkName(Network(n))] = {{"units", units}, {"banners", banners}};
  }
  if (screen_) {
    const auto& i = screen_->info;
    out["fullscreen"] = {{"network", NetworkName(i.network)}, {"kind", FormatName(i.format)}, {"id", i.unitId},
                         {"seconds", Now() - i.shownAt}, {"rewardGiven", i.rewardGiven}};
  } else {
    // The key is present even without an ad, so readers can test it for null.
    out["fullscreen"] = nullptr;
  }
  out["rewardsGranted"] = rewards_;
  out["debugger"] = debugger_.load();
  out["pending"] = tasks_.size();
  return out;
}

}  // namespace sdk::ads
