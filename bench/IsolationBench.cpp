// That a drawing benchmark leaves the process as it found it: an engine frame of an empty
// scene timed in a clean process (drawn:0) and right after the showcase street was drawn
// for a few frames in this process (drawn:1). The two take the same time; with the
// window left open, the second drew and presented a frame each time (hundreds of
// microseconds instead of a few). Compare them in one run:
//   busway_bench --benchmark_filter=EngineFrameAfterDrawing --benchmark_repetitions=4
//                --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchDisplay.h"
#include "runtime/core/Engine.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/Showcase.h"

using namespace bw;

namespace {

void BM_EngineFrameAfterDrawing(benchmark::State& state) {
  const bench::ProcessState before = bench::ProcessState::Now();
  if (state.range(0)) {
    bench::Screen screen(state, 1280, 720);
    if (!screen.ok()) return;
    Engine::Get().Reset();
    BuildShowcase({});
    for (int i = 0; i < 3; ++i) Engine::Get().Frame(1 / 60.0);
    Engine::Get().Reset();
  }
  if (std::string left = bench::ProcessState::Now().Difference(before); !left.empty()) {
    state.SkipWithError(("the drawing left behind: " + left).c_str());
    return;
  }
  Engine::Get().Reset();
  for (auto _ : state) Engine::Get().Frame(1 / 60.0);
  // 1 when a renderer would still draw in these frames.
  state.counters["gl_renderer"] = RenderSystem::hasGL() ? 1 : 0;
}
BENCHMARK(BM_EngineFrameAfterDrawing)->DenseRange(0, 1)->ArgName("drawn")->Unit(benchmark::kMicrosecond);

}  // namespace
