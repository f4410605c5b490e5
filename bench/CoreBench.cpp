// Core costs: one sequence resume, one headless frame of a 10,000-object scene, and a
// cold start of the headless binary to its first frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Transform.h"

extern char** environ;

using namespace bw;

namespace {

constexpr double kDt = 1.0 / 60;

class Ticker : public Component {
  BW_COMPONENT(Ticker)
 public:
  Coroutine Loop() {
    for (;;) co_await NextFrame();
  }
};

// A component with a little per-frame work, like most scene behaviours.
class Spinner : public Component {
  BW_COMPONENT(Spinner)
 public:
  void Update() override { transform()->Rotate(Vector3(0, 90 * Time::deltaTime(), 0)); }
};

// Cost of resuming one waiting sequence: 1,000 sequences waiting on the next frame,
// resumed once per frame (the frame's own cost with one object is part of it).
void BM_SequenceResume(benchmark::State& state) {
  Engine::Get().Reset();
  constexpr int kSequences = 1000;
  GameObject* go = GameObject::Create("Host");
  auto* t = go->AddComponent<Ticker>();
  for (int i = 0; i < kSequences; ++i) t->StartCoroutine(t->Loop());
  Engine::Get().Frame(kDt);
  for (auto _ : state) Engine::Get().Frame(kDt);
  state.SetItemsProcessed(state.iterations() * kSequences);
  state.SetLabel("items/s = resumes per second");
  Engine::Get().Reset();
}
BENCHMARK(BM_SequenceResume);

// One headless frame of a scene with 10,000 objects: 100 roots of 99 children each.
// Arg 0: plain objects; arg 1: every object also runs an Update.
void BM_HeadlessFrame10k(benchmark::State& state) {
  Engine::Get().Reset();
  const bool withUpdate = state.range(0) != 0;
  for (int r = 0; r < 100; ++r) {
    GameObject* root = GameObject::Create("Root" + std::to_string(r));
    if (withUpdate) root->AddComponent<Spinner>();
    for (int c = 0; c < 99; ++c) {
      GameObject* child = GameObject::Create("Child" + std::to_string(c), root->transform());
      child->transform()->SetLocalPosition(Vector3(static_cast<float>(c), 0, 0));
      if (withUpdate) child->AddComponent<Spinner>();
    }
  }
  Engine::Get().Frame(kDt);
  for (auto _ : state) Engine::Get().Frame(kDt);
  state.counters["objects"] = static_cast<double>(Engine::Get().objectCount());
  Engine::Get().Reset();
}
BENCHMARK(BM_HeadlessFrame10k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Launch of the real binary headless with a one-line script (one frame), to its exit.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("busway-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path script = dir / "one-frame.jsonl";
  std::ofstream(script) << R"({"cmd":"frames","count":1})" << "\n";
  std::string exe = BUSWAY_EXE, dataDir = (dir / "data").string(), scriptPath = script.string();
  std::vector<std::string> args = {exe, "--headless", "--script", scriptPath, "--data-dir", dataDir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start busway");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("busway failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
