// Cost of one fixed step (0.02 s of game time) of a driving scene: the player's bus
// with its controller, other bodies or vehicles moving about, and trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/vehicle/AutopilotDriver.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

namespace {

CarController* Bus(int index, Vector3 pos, float yaw) {
  GameObject* go = Content::InstantiatePrefab("prefabs/buses/Bus" + std::to_string(index) + ".json");
  if (!go) return nullptr;
  go->transform()->SetPositionAndRotation(pos, Quaternion::Euler(0, yaw, 0));
  return go->GetComponent<CarController>();
}

// Ground, the player's bus driving a wide circle, `others` moving things (crates kept
// sliding, or buses each driving its own circle) and `triggers` volumes laid along
// the way.
struct DrivingScene {
  CarController* player = nullptr;
  std::vector<CarController*> vehicles;
  std::vector<Rigidbody*> crates;
  int step = 0;

  DrivingScene(int others, bool othersAreVehicles, int triggers) {
    Engine::Get().Reset();
    Content::SetRoot(BUSWAY_SOURCE_DIR "/content");
    Content::InstantiatePrefab("prefabs/buses/BusMaterials.json");
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = NameToLayer("Ground");
    ground->AddComponent<PlaneCollider>();
    player = Bus(0, {0, 0, 0}, 0);
    for (int i = 0; i < others; ++i) {
      float x = float(i % 10) * 25.0f - 112, z = float(i / 10) * 30.0f + 20;
      if (othersAreVehicles) {
        vehicles.push_back(Bus(1 + i % 8, {x, 0, z}, float(i * 37 % 360)));
      } else {
        GameObject* c = GameObject::Create("Crate" + std::to_string(i));
        c->transform()->SetLocalPosition({x * 0.2f, 0.5f, z * 0.2f});
        auto* rb = c->AddComponent<Rigidbody>();
        rb->mass = 50;
        c->AddComponent<BoxCollider>();
        crates.push_back(rb);
      }
    }
    for (int i = 0; i < triggers; ++i) {
      GameObject* t = GameObject::Create("Zone" + std::to_string(i));
      float a = float(i) * 0.7f;
      t->transform()->SetLocalPosition({std::cos(a) * (20 + float(i % 7) * 12), 1, std::sin(a) * (20 + float(i % 7) * 12)});
      auto* box = t->AddComponent<BoxCollider>();
      box->size = {4, 2, 4};
      box->isTrigger = true;
    }
    for (int i = 0; i < 50; ++i) Tick();  // settle
  }

  void Tick() {
    player->SetInputs(0.6f, 0, 0.4f);
    for (CarController* v : vehicles) v->SetInputs(0.5f, 0, -0.5f);
    // Keep the crates moving so the step does real contact work instead of sleeping.
    if (step % 25 == 0)
      for (size_t i = 0; i < crates.size(); ++i) {
        float a = float(step / 25 + int(i)) * 1.3f;
        crates[i]->SetVelocity({std::cos(a) * 3, 2, std::sin(a) * 3});
      }
    ++step;
    Engine::Get().Frame(0.02);  // exactly one fixed step
  }
};

void BM_PhysicsStep_Bus50Bodies30Triggers(benchmark::State& state) {
  DrivingScene scene(50, false, 30);
  for (auto _ : state) scene.Tick();
  Engine::Get().Reset();
}
BENCHMARK(BM_PhysicsStep_Bus50Bodies30Triggers)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_Bus50Vehicles200Triggers(benchmark::State& state) {
  DrivingScene scene(50, true, 200);
  for (auto _ : state) scene.Tick();
  Engine::Get().Reset();
}
BENCHMARK(BM_PhysicsStep_Bus50Vehicles200Triggers)->Unit(benchmark::kMicrosecond);

// Headless speed of the test driver lapping the track: frames of 1/60 s, as the
// headless driver runs them; "simulated" is game seconds per wall-clock second.
void BM_AutopilotOnTrack(benchmark::State& state) {
  Engine::Get().Reset();
  Content::SetRoot(BUSWAY_SOURCE_DIR "/content");
  SceneManager::ClearRegistry();
  SceneManager::Register(0, "track", [](std::string* error) {
    Content::Load("scenes/Track.json", nullptr, error);
    return error->empty();
  });
  Content::InstantiatePrefab("prefabs/buses/BusMaterials.json");
  SceneManager::LoadScene("track");
  SceneManager::ProcessPending();
  GameObject* driver = GameObject::Find("TestDriver");
  if (!driver) {
    state.SkipWithError("track scene did not load");
    return;
  }
  driver->GetComponent<AutopilotDriver>()->SetEnabled(true);
  for (auto _ : state) Engine::Get().Frame(1.0 / 60);
  state.counters["simulated"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  SceneManager::ClearRegistry();
  Engine::Get().Reset();
}
BENCHMARK(BM_AutopilotOnTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
