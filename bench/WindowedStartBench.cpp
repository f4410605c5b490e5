// Memory and start-up as a player meets them: the game in its window (on a private
// Xvfb, as a desktop would show it), from the moment it is started.
// - first_frame_ms: until the renderer has presented its first frame (the log line
//   "render: first frame presented"), exec and loading included; first_frame_cpu_ms the
//   CPU time it took over all threads (less bent by a busy machine than wall time);
// - peak_rss_mb: the game process's peak resident size after `hold` seconds in the
//   scene (1 the menu, 2 a career level, past its loading), sampled as the game runs
//   on its own, in real time;
// - empty_window_mb: the same for a window with the same GL ES context that only
//   clears and presents (busway_empty_window): the share of the window system and the
//   GL driver (Mesa's CPU renderer and its LLVM); game_mb is what lies above it.
//   busway_bench --benchmark_filter=WindowedStart
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessCpu.h"
#include "tests/support/PrivateXvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

// A child process on `display` with its stderr (and stdout) read line by line.
class Child {
 public:
  Child(const std::string& exe, std::vector<std::string> args, const std::string& display) {
    int out[2];
    if (pipe(out) != 0) return;
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // Milliseconds from the start until a line holding `text` came (-1: none within
  // `seconds`, or the child ended); the line in `got` when given.
  double MsUntil(const std::string& text, double seconds, std::string* got = nullptr) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      for (size_t nl; (nl = buf_.find('\n')) != std::string::npos;) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        if (line.find(text) != std::string::npos) {
          if (got) *got = line;
          return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
        }
      }
      if (Clock::now() > deadline) return -1;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char b[4096];
      ssize_t n = read(out_, b, sizeof b);
      if (n <= 0) return -1;
      buf_.append(b, static_cast<size_t>(n));
    }
  }
  // CPU time the child has used so far over all its threads, ms.
  double CpuMs() const { return bench::ProcessCpuSeconds(pid_) * 1000; }

  // The peak resident size so far, MB (0 when gone).
  double PeakRssMb() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(f, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buf_;
  Clock::time_point started_;
};

void BM_WindowedStart(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const double hold = static_cast<double>(state.range(1));
  std::string display;
  pid_t xvfb = bw::testsupport::StartPrivateXvfb("1920x1080x24", &display);
  if (!xvfb) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::string dir = (std::filesystem::temp_directory_path() / ("busway-start-bench-" + std::to_string(getpid()))).string();
  std::vector<double> firstMs, firstCpuMs;
  double peakMb = 0, emptyMb = 0;
  int runs = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    double ms, mb;
    {
      // --verbose: the game switches its log off at start, and the line is in it.
      Child game(BUSWAY_EXE, {"--verbose", "--data-dir", dir, "--scene", std::to_string(scene)}, display);
      ms = game.MsUntil("render: first frame presented", 20);
      if (ms < 0) {
        state.SkipWithError("the game presented no frame");
        break;
      }
      firstCpuMs.push_back(game.CpuMs());
      if (hold > 0) std::this_thread::sleep_for(std::chrono::duration<double>(hold));
      mb = game.PeakRssMb();
    }
    state.SetIterationTime(ms / 1000);
    firstMs.push_back(ms);
    peakMb += mb;
    ++runs;
  }
  std::filesystem::remove_all(dir);
  {
    Child empty(BUSWAY_EMPTY_WINDOW_EXE, {"1280x720", "3"}, display);
    std::string line;
    if (empty.MsUntil("peak_rss_kb ", 20, &line) >= 0) emptyMb = std::stod(line.substr(line.find(' ') + 1)) / 1024;
  }
  bw::testsupport::StopPrivateXvfb(xvfb);
  if (runs == 0) return;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["first_frame_ms"] = median(firstMs);
  state.counters["first_frame_cpu_ms"] = median(firstCpuMs);
  state.counters["peak_rss_mb"] = peakMb / runs;
  state.counters["empty_window_mb"] = emptyMb;
  state.counters["game_mb"] = peakMb / runs - emptyMb;
}
// scene: 1 the menu, 2 a career level; hold: seconds in it before the peak is read
// (0: the start alone, timed more often). Figures are medians of the starts (peaks:
// means).
BENCHMARK(BM_WindowedStart)->Args({1, 0})->ArgNames({"scene", "hold"})->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedStart)
    ->Args({1, 8})
    ->Args({2, 14})
    ->ArgNames({"scene", "hold"})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
