// The career and offroad scenes in the real binary, driven by the test driver through traffic:
// - a whole level headless: seconds of game time simulated per second of wall time,
//   from the driver's first input to the complete panel (start-up and intro left out;
//   the harness only opens doors and pays fines, as a player would);
// - frames rendered with Mesa's CPU renderer at 720 or 1080 lines (SDL's offscreen
//   driver, as the renderer floor draws: see RenderFloorBench.cpp) while the bus drives
//   through the city: median and 99th percentile frame time.
#include <benchmark/benchmark.h>

#include "bench/ProcessCpu.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// busway --headless --control, one request a line, one answer a line.
class Game {
 public:
  explicit Game(std::vector<std::string> args, bool render = false) {
    int pin[2], pout[2];
    if (pipe(pin) != 0 || pipe(pout) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pin[0], STDIN_FILENO);
      dup2(pout[1], STDOUT_FILENO);
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, STDERR_FILENO);
      for (int fd : {pin[0], pin[1], pout[0], pout[1], devnull}) close(fd);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (render) setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
      std::string exe = BUSWAY_EXE;
      std::vector<char*> argv{exe.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    close(pin[0]);
    close(pout[1]);
    in_ = pin[1];
    out_ = pout[0];
    signal(SIGPIPE, SIG_IGN);
  }
  ~Game() {
    if (pid_ > 0) {
      Send({{"cmd", "quit"}});
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }
  json Send(const json& req) {
    std::string line = req.dump() + "\n";
    if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return json{{"ok", false}};
    auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      if (size_t nl = buf_.find('\n'); nl != std::string::npos) {
        std::string answer = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return json::parse(answer, nullptr, false);
      }
      if (Clock::now() > deadline) return json{{"ok", false}};
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char b[4096];
      ssize_t n = read(out_, b, sizeof b);
      if (n <= 0) return json{{"ok", false}};
      buf_.append(b, static_cast<size_t>(n));
    }
  }
  pid_t pid() const { return pid_; }
  bool Active(const std::string& path) {
    json f = Send({{"cmd", "find"}, {"path", path}});
    return f.value("ok", false) && f.value("activeInHierarchy", false);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buf_;
};

// What a level asks of the player, scene by scene: the scene to start in, extra
// arguments, the panel that ends the level, and the buttons the harness presses when
// their object shows (doors, fines, refills).
struct LevelRoad {
  const char* scene;
  std::vector<std::string> extraArgs;
  std::string ready;  // shown once the driving starts
  std::string complete;
  std::vector<std::pair<std::string, std::string>> presses;
  bool onFoot = false;  // under way by walking forward instead of the test driver
};

const LevelRoad kCareerRoad{"2",
                            {},
                            "HUD/myCanvas",
                            "HUD/completePanel",
                            {{"HUD/myCanvas/openDoor", "LevelManager.OpenDoor"},
                             {"HUD/myCanvas/payFineBtn", "GameplayManager.PayWithCash"},
                             {"HUD/myCanvas/refillBtn", "GameplayManager.DoRefill"}}};
// The offroad route without its recurring interstitial: a full-screen ad pauses the app
// until closed, and the harness measures the simulation, not the ad.
const LevelRoad kOffroadRoad{"4",
                             {"--remote-config", std::string("file:") + BUSWAY_SOURCE_DIR + "/content/remote_config_noads.json"},
                             "HUD/rccCanvas",
                             "HUD/offroadComplete",
                             {{"HUD/myCanvas/openDoor", "OffroadDoorController.OpenDoor"},
                              {"HUD/myCanvas/offroadRefill", "OffroadFuelManager.DoRefillWithCash"}}};

// The open-world town on foot (no recurring ad either): its traffic, pedestrians and
// moving props run while the character walks.
const LevelRoad kOpenWorldRoad{"3",
                               {"--remote-config", std::string("file:") + BUSWAY_SOURCE_DIR + "/content/remote_config_noads.json"},
                               "OpenWorldCanvas/Controls",
                               "",
                               {},
                               true};

// One level from the driver's first input to its complete panel: game seconds simulated
// per wall second. `level` is the career level ("Level"); the offroad scene has one.
void PlayLevel(benchmark::State& state, const LevelRoad& road, int level, double frameDt) {
  double simSeconds = 0, wallSeconds = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = (std::filesystem::temp_directory_path() / ("busway-level-bench-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::vector<std::string> args = {"--headless", "--control", "--data-dir", dir, "--scene", road.scene,
                                     "--frame-dt", std::to_string(frameDt)};
    args.insert(args.end(), road.extraArgs.begin(), road.extraArgs.end());
    Game g(args);
    g.Send({{"cmd", "setpref"}, {"key", "Level"}, {"type", "int"}, {"value", level}});
    g.Send({{"cmd", "setpref"}, {"key", "Coin"}, {"type", "int"}, {"value", 100000}});
    g.Send({{"cmd", "advance"}, {"seconds", 9}});
    for (int i = 0; i < 120 && !g.Active(road.ready); ++i) g.Send({{"cmd", "advance"}, {"seconds", 0.5}});
    double start = g.Send({{"cmd", "state"}}).value("time", 0.0);
    g.Send({{"cmd", "autopilot"}, {"enabled", true}});
    state.ResumeTiming();
    auto t0 = Clock::now();
    double now = start;
    bool done = false;
    // The harness sleeps in the game until something asks for the player (one request
    // per stop, fine or refill rather than several a second: the pipe round trips would
    // otherwise cost more than the simulation). After each press it lets a second pass
    // for the button to go. Bounded: a level not done in 20 minutes of game time fails.
    json asks = json::array({road.complete});
    for (const auto& [path, target] : road.presses) asks.push_back(path);
    while (!done && now - start < 1200) {
      json a = g.Send({{"cmd", "advance"}, {"seconds", 30.0}, {"until", asks}});
      if (!a.value("ok", false)) break;
      now = a.value("time", now);
      const json met = a.value("until", json());
      if (met == road.complete) done = true;
      for (const auto& [path, target] : road.presses)
        if (met == path) {
          g.Send({{"cmd", "press"}, {"target", target}});
          now = g.Send({{"cmd", "advance"}, {"seconds", 1.0}}).value("time", now);
        }
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    simSeconds += now - start;
    ++runs;
    state.PauseTiming();
    if (!done) state.SkipWithError("the level did not complete");
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["game_s"] = simSeconds / std::max(runs, 1);
  state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? simSeconds / wallSeconds : 0;
}

// Level index by range(0), frames per second of game time by range(1).
void BM_CareerLevelWithTestDriver(benchmark::State& state) {
  PlayLevel(state, kCareerRoad, static_cast<int>(state.range(0)), 1.0 / static_cast<double>(state.range(1)));
}
BENCHMARK(BM_CareerLevelWithTestDriver)
    ->ArgsProduct({{0, 3}, {60, 20}})
    ->ArgNames({"level", "fps"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The offroad route, frames per second of game time by range(0): against the career
// levels in the same run.
void BM_OffroadLevelWithTestDriver(benchmark::State& state) {
  PlayLevel(state, kOffroadRoad, 0, 1.0 / static_cast<double>(state.range(0)));
}
BENCHMARK(BM_OffroadLevelWithTestDriver)->Arg(60)->Arg(20)->ArgName("fps")->Iterations(1)->Unit(benchmark::kSecond);

// The town on foot: two minutes of game time walking a square (30 s each way), frames
// per second of game time by range(0); game seconds per wall second.
void BM_OpenWorldWalking(benchmark::State& state) {
  const double frameDt = 1.0 / static_cast<double>(state.range(0));
  double simSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = (std::filesystem::temp_directory_path() / ("busway-town-bench-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::vector<std::string> args = {"--headless", "--control", "--data-dir", dir, "--scene", kOpenWorldRoad.scene,
                                     "--frame-dt", std::to_string(frameDt)};
    args.insert(args.end(), kOpenWorldRoad.extraArgs.begin(), kOpenWorldRoad.extraArgs.end());
    Game g(args);
    g.Send({{"cmd", "advance"}, {"seconds", 9}});
    for (int i = 0; i < 120 && !g.Active(kOpenWorldRoad.ready); ++i) g.Send({{"cmd", "advance"}, {"seconds", 0.5}});
    double start = g.Send({{"cmd", "state"}}).value("time", 0.0), now = start;
    bool ok = g.Active(kOpenWorldRoad.ready);
    state.ResumeTiming();
    auto t0 = Clock::now();
    const double legs[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& leg : legs) {
      g.Send({{"cmd", "walk"}, {"x", leg[0]}, {"y", leg[1]}, {"run", false}});
      now = g.Send({{"cmd", "advance"}, {"seconds", 30.0}}).value("time", now);
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    simSeconds += now - start;
    state.PauseTiming();
    if (!ok) state.SkipWithError("the on-foot controls never showed");
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? simSeconds / wallSeconds : 0;
}
BENCHMARK(BM_OpenWorldWalking)->Arg(60)->Arg(20)->ArgName("fps")->Iterations(1)->Unit(benchmark::kSecond);

using bench::ProcessCpuSeconds;

// Level 0 in a window of `lines` (16:9; SDL's offscreen driver), in the given weather and, when
// `graphics` >= 0, at that graphics level (the "Graphics" pref as the settings buttons
// store it); past the loading curtain and the intro (for an ad when the remote flag
// asks), then two seconds under way with the test driver. Then each iteration times one
// frame as the binary renders it: median, 99th percentile and CPU over all threads.
void TimeDrivingFrames(benchmark::State& state, const LevelRoad& road, int weather, int graphics, int lines,
                       const char* dirName) {
  std::string dir = (std::filesystem::temp_directory_path() / (dirName + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  const std::string size = std::to_string(lines * 16 / 9) + "x" + std::to_string(lines);
  std::vector<std::string> args = {"--headless", "--offscreen", "--window", size, "--control", "--data-dir", dir,
                                   "--scene", road.scene};
  args.insert(args.end(), road.extraArgs.begin(), road.extraArgs.end());
  Game g(args, true);
  g.Send({{"cmd", "setpref"}, {"key", "Level"}, {"type", "int"}, {"value", 0}});
  g.Send({{"cmd", "setpref"}, {"key", "Weather"}, {"type", "int"}, {"value", weather}});
  if (graphics >= 0) g.Send({{"cmd", "setpref"}, {"key", "Graphics"}, {"type", "int"}, {"value", graphics}});
  g.Send({{"cmd", "advance"}, {"seconds", 8.5}});
  for (int i = 0; i < 40 && g.Active("Loading/Canvas/longPanel"); ++i) g.Send({{"cmd", "advance"}, {"seconds", 0.25}});
  for (int i = 0; i < 40 && !g.Active(road.ready); ++i) {
    g.Send({{"cmd", "click"}, {"path", "CutSceneCanvas/SkipBuuton"}});
    g.Send({{"cmd", "ad"}, {"action", "reward"}});
    g.Send({{"cmd", "advance"}, {"seconds", 0.25}});
  }
  for (int i = 0; i < 40 && g.Active("Loading/Canvas/longPanel"); ++i) g.Send({{"cmd", "advance"}, {"seconds", 0.25}});
  if (road.onFoot) g.Send({{"cmd", "walk"}, {"x", 0}, {"y", 1}, {"run", false}});
  else g.Send({{"cmd", "autopilot"}, {"enabled", true}});
  g.Send({{"cmd", "advance"}, {"seconds", 2}});  // under way
  std::vector<double> ms;
  double cpu0 = ProcessCpuSeconds(g.pid());
  for (auto _ : state) {
    auto t0 = Clock::now();
    json a = g.Send({{"cmd", "frames"}, {"count", 1}});
    double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!a.value("ok", false)) {
      state.SkipWithError("the game stopped answering");
      break;
    }
    state.SetIterationTime(dt);
    ms.push_back(dt * 1000);
  }
  state.counters["cpu_ms_all_threads"] = (ProcessCpuSeconds(g.pid()) - cpu0) * 1000 / std::max<size_t>(1, ms.size());
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  json rs = g.Send({{"cmd", "renderstats"}});
  state.counters["draws"] = rs.value("drawCalls", 0);
  state.counters["shadow_casters"] = rs.value("shadowCasters", 0);
  std::filesystem::remove_all(dir);
}

// Frame times while driving; the arguments are the weather (0 clear, 3 storm: rain and
// leaves particles, lightning) and the window's lines (720: 1280x720, 1080: 1920x1080).
// No graphics level is set: it draws at 0 (LOW), what a fresh player gets.
void BM_CareerDrivingFrame(benchmark::State& state) {
  TimeDrivingFrames(state, kCareerRoad, static_cast<int>(state.range(0)), -1, static_cast<int>(state.range(1)),
                    "busway-career-frames-");
}
BENCHMARK(BM_CareerDrivingFrame)
    ->ArgsProduct({{0, 3}, {720, 1080}})
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The same in clear weather at each graphics level (0 LOW, 1 MEDIUM, 2 HIGH).
void BM_CareerDrivingFrameAtQuality(benchmark::State& state) {
  TimeDrivingFrames(state, kCareerRoad, 0, static_cast<int>(state.range(0)), 720, "busway-career-quality-");
}
BENCHMARK(BM_CareerDrivingFrameAtQuality)
    ->DenseRange(0, 2)
    ->ArgName("graphics")
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The offroad route's driving frame at each graphics level, 1280x720: against the career
// frame at the same level in the same run.
void BM_OffroadDrivingFrameAtQuality(benchmark::State& state) {
  TimeDrivingFrames(state, kOffroadRoad, 0, static_cast<int>(state.range(0)), 720, "busway-offroad-quality-");
}
BENCHMARK(BM_OffroadDrivingFrameAtQuality)
    ->DenseRange(0, 2)
    ->ArgName("graphics")
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The town on foot, walking, at each graphics level, 1280x720: against the career
// driving frame at the same level in the same run.
void BM_OpenWorldFrameOnFootAtQuality(benchmark::State& state) {
  TimeDrivingFrames(state, kOpenWorldRoad, 0, static_cast<int>(state.range(0)), 720, "busway-town-quality-");
}
BENCHMARK(BM_OpenWorldFrameOnFootAtQuality)
    ->DenseRange(0, 2)
    ->ArgName("graphics")
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
