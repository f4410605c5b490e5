// What rain costs a frame: the showcase street at 1280x720 (no UI) with and without the
// career storm's rain (700 drops a second over 44 x 44 m around the camera, ~770 alive)
// and leaves. Median wall time (glFinish included), CPU over all threads, draw calls.
// Uses the renderer another benchmark opened, else opens SDL's offscreen one.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "runtime/components/ParticleSystem.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/Showcase.h"

using namespace bw;

namespace {

double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

bool EnsureRenderer(std::string* why) {
  if (RenderSystem::hasGL()) return true;
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  WindowOptions o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.resizable = false;
  o.offscreen = true;
  return RenderSystem::Init(o, why);
}

// The career storm's two systems, carried above the main camera.
void AddWeather(Transform* over) {
  GameObject* rainGo = GameObject::Create("Rain", over);
  rainGo->transform()->SetLocalPosition({0, 10, 0});
  auto* rain = rainGo->AddComponent<ParticleSystem>();
  rain->rate = 700;
  rain->lifetime = 1.1f;
  rain->startSpeed = -16;
  rain->spread = 0.05f;
  rain->boxSize = {44, 0, 44};
  rain->gravityScale = 1;
  rain->size = 0.035f;
  rain->stretch = 9;
  rain->color = {0.75f, 0.82f, 0.95f, 0.6f};
  rain->endColor = {0.75f, 0.82f, 0.95f, 0.35f};
  rain->maxParticles = 1400;
  GameObject* leavesGo = GameObject::Create("Leaves", over);
  leavesGo->transform()->SetLocalPosition({0, 6, 0});
  auto* leaves = leavesGo->AddComponent<ParticleSystem>();
  leaves->rate = 18;
  leaves->lifetime = 4;
  leaves->startSpeed = -0.8f;
  leaves->spread = 1.6f;
  leaves->boxSize = {30, 3, 30};
  leaves->gravityScale = 0.05f;
  leaves->size = 0.16f;
  leaves->color = {0.54f, 0.42f, 0.18f, 1};
  leaves->endColor = {0.35f, 0.5f, 0.2f, 0};
  leaves->maxParticles = 120;
}

void BM_RenderShowcaseRain(benchmark::State& state) {
  std::string why;
  if (!EnsureRenderer(&why)) {
    state.SkipWithError(("no GL ES context: " + why).c_str());
    return;
  }
  Engine::Get().Reset();
  RenderSystem::SetShadows(1024, 60);
  ShowcaseOptions o;
  o.ui = false;
  BuildShowcase(o);
  Camera* cam = Camera::main();
  if (state.range(0) && cam) AddWeather(cam->transform());
  for (int i = 0; i < 90; ++i) Engine::Get().Frame(1 / 60.0);  // the rain fills its box
  glFinish();
  std::vector<double> ms;
  double cpu0 = CpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Engine::Get().Frame(1 / 60.0);
    glFinish();
    double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    ms.push_back(dt * 1000);
  }
  state.counters["cpu_ms_all_threads"] = (CpuSeconds() - cpu0) * 1000 / std::max<size_t>(1, ms.size());
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) state.counters["p50_ms"] = ms[ms.size() / 2];
  RenderStats s = RenderSystem::Stats();
  state.counters["draws"] = s.drawCalls;
  state.counters["tris"] = s.triangles;
  Engine::Get().Reset();
}
BENCHMARK(BM_RenderShowcaseRain)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
