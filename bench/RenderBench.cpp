// Frame cost of the renderer on the showcase street at 1280x720: the whole frame, the
// frame with 2,000 extra props, and the UI pass alone. Each reports the median and the
// 99th percentile (ms, glFinish included) and the draw calls. Draws through SDL's
// offscreen driver, in a window of its own (see BenchDisplay.h); Mesa's thread count is
// LP_NUM_THREADS, so compare
//   LP_NUM_THREADS=2 busway_bench --benchmark_filter=Render
// with the default.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchDisplay.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/render/Camera.h"
#include "runtime/render/QualitySettings.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/Showcase.h"

using namespace bw;
using bench::OwnCpuSeconds;

namespace {

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  RenderStats s = RenderSystem::Stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["tris"] = s.triangles;
  state.counters["objects"] = s.objects;
}

void RunFrames(benchmark::State& state, const ShowcaseOptions& o, bool camerasOn, int shadowMap = 1024,
               bool profile = false, float renderScale = 1) {
  bench::Screen screen(state, 1280, 720);
  if (!screen.ok()) return;
  Engine::Get().Reset();
  RenderSystem::SetShadows(shadowMap, 60);
  RenderSystem::SetRenderScale(renderScale);
  BuildShowcase(o);
  if (!camerasOn)
    for (Camera* c : Camera::allCameras()) c->gameObject()->SetActive(false);
  RenderSystem::SetProfiling(profile);
  for (int i = 0; i < 5; ++i) Engine::Get().Frame(1 / 60.0);  // warm caches and GPU copies
  glFinish();
  std::vector<double> ms;
  double cpu0 = OwnCpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Engine::Get().Frame(1 / 60.0);  // the Render hook draws and presents
    glFinish();
    double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    ms.push_back(dt * 1000);
  }
  // Work per frame over all threads: unlike wall time, it does not grow when other
  // programs share the machine.
  state.counters["cpu_ms_all_threads"] = (OwnCpuSeconds() - cpu0) * 1000 / std::max<size_t>(1, ms.size());
  ReportPercentiles(state, ms);
  if (profile) {
    RenderStats s = RenderSystem::Stats();
    state.counters["shadow_cpu_ms"] = s.shadowMs;
    state.counters["minimap_cpu_ms"] = s.textureCamerasMs;
    state.counters["main_camera_cpu_ms"] = s.screenCamerasMs;
    state.counters["ui_cpu_ms"] = s.uiMs;
  }
  RenderSystem::SetProfiling(false);
  RenderSystem::SetRenderScale(1);
  Engine::Get().Reset();
}

void BM_RenderShowcaseFrame(benchmark::State& state) { RunFrames(state, {}, true); }

void BM_RenderShowcase2000Extra(benchmark::State& state) {
  ShowcaseOptions o;
  o.extraObjects = 2000;
  RunFrames(state, o, true);
}

void BM_RenderShowcaseNoUi(benchmark::State& state) {
  ShowcaseOptions o;
  o.ui = false;
  RunFrames(state, o, true);
}

void BM_RenderShowcaseNoShadows(benchmark::State& state) { RunFrames(state, {}, true, 0); }

// The 3D at three quarters of the resolution (about half the pixels), the UI sharp.
void BM_RenderShowcaseScaled(benchmark::State& state) { RunFrames(state, {}, true, 1024, false, 0.75f); }
void BM_RenderShowcase2000ExtraScaled(benchmark::State& state) {
  ShowcaseOptions o;
  o.extraObjects = 2000;
  RunFrames(state, o, true, 1024, false, 0.75f);
}

// Where a showcase frame's work goes (each pass waited for: slower than the others).
void BM_RenderShowcasePassCosts(benchmark::State& state) { RunFrames(state, {}, true, 1024, true); }

// The UI over a cleared screen: what the canvas costs by itself.
void BM_RenderUiPassAlone(benchmark::State& state) { RunFrames(state, {}, false); }

// The showcase at each graphics level the player can pick: 0 LOW, 1 MEDIUM, 2 HIGH (the
// renderer's default, what BM_RenderShowcaseFrame draws).
void BM_RenderShowcaseAtQuality(benchmark::State& state) {
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  RunFrames(state, {}, true);
  QualitySettings::SetQualityLevel(QualitySettings::kHigh);
}
// Where a frame's work goes at each level (each pass waited for).
void BM_RenderShowcasePassCostsAtQuality(benchmark::State& state) {
  QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
  RunFrames(state, {}, true, 1024, true);
  QualitySettings::SetQualityLevel(QualitySettings::kHigh);
}

}  // namespace

BENCHMARK(BM_RenderShowcaseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcase2000Extra)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcaseNoUi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcaseNoShadows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcaseScaled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcase2000ExtraScaled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcasePassCosts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_RenderUiPassAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderShowcaseAtQuality)
    ->DenseRange(0, 2)
    ->ArgName("quality")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_RenderShowcasePassCostsAtQuality)
    ->DenseRange(0, 2)
    ->ArgName("quality")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
