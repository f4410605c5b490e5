// Scene switches: completion callbacks of asynchronous loads, persistent objects of a
// scene file.
#include <gtest/gtest.h>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Scene.h"

using namespace bw;

namespace {
// StartProbe and the completion callback write to this shared log, which shows how waking,
// completion and starting interleave over a scene switch. The fixture registers an empty scene A
// and a scene B with one probe; cases request loads, step frames and then compare the log or the
// callback counts. The last case builds its scene from JSON, with one persistent object in it.
std::vector<std::string> g_order;

class StartProbe : public Component {
  BW_COMPONENT(StartProbe)
 public:
  void Awake() override { g_order.push_back("Awake"); }
  void Start() override { g_order.push_back("Start"); }
};

struct AsyncCompletedTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    // Nothing here registers the log with ResetGlobals, so it is emptied by hand.
    g_order.clear();
    SceneManager::Register(0, "A", [](std::string*) { return true; });
    SceneManager::Register(1, "B", [](std::string*) {
      GameObject::Create("Probe")->AddComponent<StartProbe>();
      return true;
    });
  }
  void TearDown() override {
    bw::ResetGlobals();
  }
};
}  // namespace

// The JSON scene in the last case names this component by text, which needs the registration.
BW_REGISTER_COMPONENT(StartProbe);

TEST_F(AsyncCompletedTest, RunsOnceAfterAwakeAndBeforeTheNewScenesFirstStart) {
  auto op = SceneManager::LoadSceneAsync(1);
  int calls = 0;
  // Added after the request but before any frame has run, so the load cannot have completed yet.
  op->completed.push_back([&] {
    ++calls;
    g_order.push_back(op->isDone ? "completed(done)" : "completed(not done)");
  });
  // More frames than the load needs, so that a second call of the callback would show in the
  // count.
  for (int i = 0; i < 4; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(g_order, (std::vector<std::string>{"Awake", "completed(done)", "Start"}));
}

TEST_F(AsyncCompletedTest, SupersededLoadCompletesToo) {
  auto first = SceneManager::LoadSceneAsync(0);
  // Requested before a frame has run, so this load replaces the first. The first operation must
  // still complete, or code waiting on it would wait forever.
  auto second = SceneManager::LoadSceneAsync(1);
  int firstCalls = 0, secondCalls = 0;
  first->completed.push_back([&] { ++firstCalls; });
  second->completed.push_back([&] { ++secondCalls; });
  for (int i = 0; i < 3; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "B");
}

TEST_F(AsyncCompletedTest, PersistentObjectsOfASceneFileWakeAndStart) {
  SceneManager::Register(2, "WithPersistent", [](std::string* err) {
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Local", "components": [{"type": "StartProbe"}]},
        {"name": "Kept", "persistent": true, "components": [{"type": "StartProbe"}]}]})");
    Content::LoadDocument(doc, "test", nullptr, err);
    // An empty error text stands for success, so err must arrive non-null and empty.
    return err->empty();
  });
  SceneManager::LoadScene(2);
  // Carries out the switch at once, leaving the single frame below to run the Start calls.
  SceneManager::ProcessPending();
  Engine::Get().Frame(1.0 / 60);
  // Both probes wake before either starts; the log does not tell which of the two came first.
  EXPECT_EQ(g_order, (std::vector<std::string>{"Awake", "Awake", "Start", "Start"}));
  EXPECT_EQ(GameObject::Find("Kept")->scene(), SceneManager::PersistentScene());
}
