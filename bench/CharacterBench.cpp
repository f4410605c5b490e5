// Cost of walking characters: one fixed step (0.02 s of game time) of N capsules
// walking a grid of streets between blocks, each with its figure's gait, the kerbs and
// a trigger volume per block in the way; "simulated" is game seconds per wall second.
// And the ragdoll: a step with N ragdolls falling onto the ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/character/HumanoidFigure.h"
#include "runtime/character/Ragdoll.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/components/Animator.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"

using namespace bw;

namespace {

// 6 x 6 blocks of 20 m with 10 m streets; a 0.15 m pavement round each block.
void Town() {
  GameObject* ground = GameObject::Create("Ground");
  ground->layer = NameToLayer("Ground");
  ground->AddComponent<PlaneCollider>();
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      Vector3 c{float(i) * 30 - 75, 0, float(j) * 30 - 75};
      GameObject* b = GameObject::Create("Block");
      b->transform()->SetPosition(c + Vector3{0, 6, 0});
      b->AddComponent<BoxCollider>()->size = {16, 12, 16};
      GameObject* p = GameObject::Create("Pavement");
      p->transform()->SetPosition(c + Vector3{0, 0.075f, 0});
      p->AddComponent<BoxCollider>()->size = {20, 0.15f, 20};
      GameObject* t = GameObject::Create("BusStop");
      t->tag = "BusEnterTrigger";
      t->transform()->SetPosition(c + Vector3{9, 1, 0});
      auto* tb = t->AddComponent<BoxCollider>();
      tb->size = {2, 2, 4};
      tb->isTrigger = true;
    }
}

void BM_CharactersWalking(benchmark::State& state) {
  ResetGlobals();
  Town();
  const int n = static_cast<int>(state.range(0));
  std::vector<ThirdPersonController*> walkers;
  for (int k = 0; k < n; ++k) {
    GameObject* go = GameObject::Create("Walker" + std::to_string(k));
    // Along the streets, each turning its own way.
    go->transform()->SetPosition({float(k % 6) * 30 - 60, 0.2f, float(k / 6 % 6) * 30 - 75 + float(k / 36)});
    auto* c = go->AddComponent<ThirdPersonController>();
    c->playerControlled = false;
    HumanoidFigure f = HumanoidFigure::Build("Model", go->transform());
    c->animator = f.animator;
    walkers.push_back(c);
  }
  int step = 0;
  auto tick = [&] {
    for (size_t k = 0; k < walkers.size(); ++k) {
      float a = float(step / 100 + int(k)) * 1.7f;  // a new way every 2 s
      WalkingInput w;
      w.move = {std::cos(a), std::sin(a)};
      w.run = k % 3 == 0;
      walkers[k]->SetInput(w);
    }
    ++step;
    Engine::Get().Frame(0.02);
  };
  for (int i = 0; i < 25; ++i) tick();
  for (auto _ : state) tick();
  state.counters["simulated"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 0.02, benchmark::Counter::kIsRate);
  ResetGlobals();
}
BENCHMARK(BM_CharactersWalking)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_RagdollsFalling(benchmark::State& state) {
  ResetGlobals();
  GameObject::Create("Ground")->AddComponent<PlaneCollider>();
  HumanoidFigure tpl = HumanoidFigure::Build("DeadBody");
  tpl.root->SetActive(false);
  const int n = static_cast<int>(state.range(0));
  int step = 0;
  std::vector<Ragdoll*> dolls;
  for (auto _ : state) {
    // A fresh set every 5 s, so the bench measures falling more than lying still.
    if (step % 250 == 0) {
      state.PauseTiming();
      for (Ragdoll* d : dolls) Object::Destroy(d->gameObject());
      dolls.clear();
      Engine::Get().Frame(0.02);
      for (int k = 0; k < n; ++k) {
        Ragdoll* d = Ragdoll::Spawn(tpl.ragdoll, {float(k % 10) * 3, 0.5f, float(k / 10) * 3}, Quaternion::identity());
        d->AddImpulse({5, 8, 0});
        dolls.push_back(d);
      }
      state.ResumeTiming();
    }
    ++step;
    Engine::Get().Frame(0.02);
  }
  ResetGlobals();
}
BENCHMARK(BM_RagdollsFalling)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
