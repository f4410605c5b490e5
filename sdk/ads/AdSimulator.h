// The engine behind the simulated ad networks: a timer queue in real time whose work
// runs on a worker thread (as a real SDK's callbacks do), the seeded dice, the
// full-screen ad on screen, the banners on screen, and per-unit counters.
//
// Determinism: due work is handed to the worker at the end of each frame and the frame
// waits for it, so with the same seed, settings and inputs every run is identical.
// Callbacks that must reach game code are posted to the main thread by whoever
// receives them (the network's "events on the main thread" option or the adapter).
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sdk/ads/AdSimSettings.h"

namespace sdk::ads {

// How a full-screen ad is finished from outside (the control protocol's `ad`, the
// overlay's close button).
enum class FinishAction { Reward, Close, Fail };

// What a network wants to hear about the full-screen ad it put on screen. Each runs on
// the worker thread.
struct FullscreenCallbacks {
  std::function<void()> opened;
  std::function<void(int code, std::string message)> failed;
  std::function<void()> reward;
  std::function<void()> closed;
};

struct FullscreenInfo {
  Network network;
  Format format;
  std::string unitId;
  double shownAt = 0;  // real seconds
  FormatSettings settings;
  bool rewardGiven = false;
};

// A banner as the networks report it, for drawing and for the control protocol.
struct BannerInfo {
  Network network;
  std::string unitId;
  std::string position;  // the network's position name
  int width = 0, height = 0;  // density-independent pixels
  bool loaded = false;
  bool visible = false;  // wanted on screen; drawn when loaded too
  bool onScreen() const { return loaded && visible; }
};

struct UnitStats {
  Format format = Format::Interstitial;
  int loads = 0;     // load requests that reached the network
  int fills = 0;     // loads that brought an ad
  int failures = 0;  // loads that brought none
  int shows = 0;     // ads put on screen
  int held = 0;      // loaded ads not yet shown or destroyed
};

class AdSimulator {
 public:
  static AdSimulator& Get();

  // New settings; the dice are reseeded and all state is forgotten.
  void Configure(const AdSimSettings& settings);
  bool LoadFile(const std::string& path, std::string* error);
  const AdSimSettings& settings() const { return settings_; }
  FormatSettings For(Network net, Format f, const std::string& unitId) const { return settings_.For(net, f, unitId); }

  // Forgets pending work, ads on screen and counters (the engine resets); every
  // network's own reset runs too. Settings stay.
  void Reset();
  void AddResetListener(std::function<void()> fn);

  // Real seconds of the engine clock.
  static double Now();
  // Runs `fn` on the worker thread once `delaySeconds` of real time have passed (at the
  // end of the frame in which they have).
  void After(double delaySeconds, std::function<void()> fn);
  // Runs every due piece of work on the worker thread and waits for it to finish.
  void Pump();
  size_t pendingCount() const;

  // The simulator's own seeded dice (the game's generator is left alone).
  double Uniform(double lo, double hi);
  bool Chance(double p);

  // Counters by network and unit id. Call under no lock; they take their own.
  void CountLoad(Network net, Format f, const std::string& id);
  void CountResult(Network net, Format f, const std::string& id, bool filled);
  void ChangeHeld(Network net, Format f, const std::string& id, int delta);
  UnitStats Stats(Network net, const std::string& id, Format f) const;
  int rewardsGranted() const;

  // Puts a full-screen ad on screen: `opened` follows on the worker; with the format's
  // display-failure chance, or while another full-screen ad is up, `failed` instead.
  void Present(Network net, Format f, const std::string& unitId, FullscreenCallbacks cbs);
  std::optional<FullscreenInfo> Showing() const;
  // Whether a full-screen ad is up, without copying it (one load, no lock).
  bool showingAny() const { return screenUp_.load(std::memory_order_acquire); }
  // Seconds the ad on screen has been up; 0 when none.
  double ShowingFor() const;
  // Finishes the ad on screen; false with the reason when there is none, or when a
  // reward is asked of an ad that grants none.
  bool Finish(FinishAction action, std::string* refusal);

  void SetBanner(const std::string& key, const BannerInfo& info);
  void RemoveBanner(const std::string& key);
  std::vector<BannerInfo> Banners() const;
  // Moves on every change of the banner list (set, removal, reset), so a viewer can
  // tell in one load that nothing changed since it last looked.
  uint64_t bannersRevision() const { return bannersRevision_.load(std::memory_order_acquire); }

  // The mediation debugger overlay.
  void SetDebuggerOpen(bool open);
  bool debuggerOpen() const { return debugger_.load(std::memory_order_acquire); }

  // Everything above as JSON, for the control protocol and the debugger overlay.
  nlohmann::json StateJson() const;

 private:
  AdSimulator();
  struct Task {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  struct Screen {
    FullscreenInfo info;
    FullscreenCallbacks cbs;
    uint64_t token = 0;
  };
  bool PopDue(double now, Task* out);
  void CloseScreen(FinishAction action);
  void PauseAppForAd(bool paused);

  mutable std::recursive_mutex mu_;
  AdSimSettings settings_;
  std::mt19937_64 rng_;
  std::vector<Task> tasks_;
  uint64_t nextSeq_ = 1;
  std::map<std::string, UnitStats> stats_[2];
  std::optional<Screen> screen_;
  std::atomic<bool> screenUp_{false};  // screen_ holds an ad; written under the lock
  uint64_t nextToken_ = 1;
  int rewards_ = 0;
  std::map<std::string, BannerInfo> banners_;
  std::atomic<uint64_t> bannersRevision_{1};
  std::atomic<bool> debugger_{false};  // written under the lock
  std::vector<std::function<void()>> resetListeners_;
  bool appPausedByAd_ = false;  // main thread only: the open ad reported the pause
};

}  // namespace sdk::ads
