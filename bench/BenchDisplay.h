// What the benchmarks that draw share: a window of the size a benchmark asks for, opened
// when its run starts and closed when it ends (SDL's offscreen driver, as the career
// driving frames' game process draws), and the CPU time the process has used over all
// its threads (Mesa's raster threads too).
//
// A window left open keeps the renderer in the engine's frame, so every later benchmark
// in the process would draw and present too: each drawing benchmark opens its own
// Screen, and the Screen checks on closing that the process is as it found it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/Math.h"

namespace bw::bench {

// The process-wide state a drawing benchmark touches.
struct ProcessState {
  bool window = false;  // a window (and the renderer's place in the engine's frame)
  bool gl = false;      // a GL renderer
  int screenW = 0, screenH = 0;  // the render system's screen size
  Vector2 canvasScreen;          // the UI's screen size
  int quality = 0;               // the graphics level
  static ProcessState Now();
  // "" when the same, else what differs.
  std::string Difference(const ProcessState& before) const;
};

class Screen {
 public:
  // The renderer in a w x h window; on failure the benchmark is skipped with the reason
  // and ok() is false.
  Screen(benchmark::State& state, int w, int h);
  // Closes the window and puts back the screen sizes and graphics level; a benchmark
  // that left anything else behind fails with what.
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool ok() const { return ok_; }

 private:
  benchmark::State& state_;
  ProcessState before_;
  bool ok_ = false;
};

// Width and height of a benchmark's size argument: 720 or 1080 lines, 16:9.
int WidthFor(int lines);

// CPU seconds used by this process so far, all threads: unlike wall time, it does not
// grow when other programs share the machine.
double OwnCpuSeconds();

}  // namespace bw::bench
