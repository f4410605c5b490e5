// What the CPU renderer costs before the game draws anything of its own, at 720 or 1080
// lines in the benchmarks' window: clearing and presenting a frame, and full-screen
// layers of pixels (flat, lit like the game's surfaces, textured and blended like its
// UI). A frame's budget is these figures times the layers its pixels are drawn in.
// Frames are presented as the game presents them (the renderer's Present: the wait for
// the frame before, the swap, the flush), so that the career driving frame
// (BM_CareerDrivingFrame, same window size) compares with them. The windowed goal is
// that frame against two lit layers (layers:6), at 720 lines and two raster threads:
//   LP_NUM_THREADS=2 busway_bench --benchmark_filter='CareerDrivingFrame/0/720|RenderFloor/layers:6/lines:720'
// The machine's speed drifts, so add --benchmark_repetitions=4 and
// --benchmark_enable_random_interleaving=true to compare figures taken in turns.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchDisplay.h"
#include "runtime/render/GL.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/Window.h"

using namespace bw;

namespace {

const char* kQuadVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
uniform float uDepth;
out vec2 vUv;
out vec3 vView;
out vec3 vLight;
void main() {
  vUv = aPos * 0.5 + 0.5;
  vView = vec3(aPos * 40.0, 25.0);
  vLight = vec3(0.7, 0.72, 0.75) + vec3(0.5) * vUv.x;
  gl_Position = vec4(aPos, uDepth, 1.0);
}
)";

const char* kFlatFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.35, 0.55, 0.3, 1.0); }
)";

// As a matte surface of the game at LOW: light from the vertex, the tone curve, fog.
const char* kLitFs = R"(#version 300 es
precision highp float;
in vec3 vView;
in vec3 vLight;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec3 col = uColor.rgb * vLight;
  col = min(col, vec3(1.4));
  vec3 over = max(col - 0.6, 0.0);
  col -= over * over * 0.625;
  float f = exp2(dot(vView, vView) * -0.00002);
  fragColor = vec4(mix(vec3(0.7, 0.75, 0.8), col, f), 1.0);
}
)";

// As a UI sprite: one lookup, times the vertex colour, blended.
const char* kSpriteFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vec4(0.2, 0.25, 0.35, 0.85) * texture(uTex, vUv * 4.0); }
)";

struct Floor {
  GLuint flat = 0, lit = 0, sprite = 0, vao = 0, vbo = 0, tex = 0;
  bool Init(std::string* error) {
    flat = gl::Program(kQuadVs, kFlatFs, error);
    if (flat) lit = gl::Program(kQuadVs, kLitFs, error);
    if (lit) sprite = gl::Program(kQuadVs, kSpriteFs, error);
    if (!sprite) return false;
    const float quad[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    std::vector<unsigned char> px(128 * 128 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(128 + (i * 37) % 128);
    tex = gl::Texture(128, 128, px.data(), false, true, false);
    return true;
  }
  ~Floor() {
    glDeleteProgram(flat);
    glDeleteProgram(lit);
    glDeleteProgram(sprite);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &tex);
  }
  // A full-screen layer at clip depth z.
  void Layer(GLuint program, float z, bool blend) {
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "uDepth"), z);
    glUniform4f(glGetUniformLocation(program, "uColor"), 0.8f, 0.75f, 0.7f, 1);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_BLEND);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
    }
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
};

enum Layers { kNone, kFlat, kLit, kFourLitFarToNear, kLitOverThreeHidden, kSprite, kTwoLitFarToNear };

void BM_RenderFloor(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(1));
  bench::Screen screen(state, bench::WidthFor(lines), lines);
  if (!screen.ok()) return;
  Floor f;
  std::string error;
  if (!f.Init(&error)) {
    state.SkipWithError(("floor shaders: " + error).c_str());
    return;
  }
  int w = 0, h = 0;
  RenderSystem::window()->DrawableSize(&w, &h);
  const auto layers = static_cast<Layers>(state.range(0));
  auto frame = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);  // whatever the game's renderer left on
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.1f, 0.12f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    switch (layers) {
      case kNone: break;
      case kFlat: f.Layer(f.flat, 0.5f, false); break;
      case kLit: f.Layer(f.lit, 0.5f, false); break;
      case kFourLitFarToNear:
        for (float z : {0.8f, 0.6f, 0.4f, 0.2f}) f.Layer(f.lit, z, false);
        break;
      case kLitOverThreeHidden:
        for (float z : {0.2f, 0.4f, 0.6f, 0.8f}) f.Layer(f.lit, z, false);
        break;
      case kSprite: f.Layer(f.sprite, 0, true); break;
      case kTwoLitFarToNear:
        for (float z : {0.6f, 0.3f}) f.Layer(f.lit, z, false);
        break;
    }
    RenderSystem::renderer()->Present();
  };
  for (int i = 0; i < 10; ++i) frame();
  std::vector<double> ms;
  double cpu0 = bench::OwnCpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    ms.push_back(dt * 1000);
  }
  state.counters["cpu_ms_all_threads"] = (bench::OwnCpuSeconds() - cpu0) * 1000 / std::max<size_t>(1, ms.size());
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  glFinish();
}

}  // namespace

// layers: 0 clear and present only; 1 one flat layer; 2 one lit layer; 3 four lit layers
// far to near (each covers the last); 4 the same near to far (three fail the depth
// test); 5 one textured, blended layer; 6 two lit layers far to near (the floor of the
// windowed goal). lines: the window's height, 16:9.
BENCHMARK(BM_RenderFloor)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 6, 1), {720, 1080}})
    ->ArgNames({"layers", "lines"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
