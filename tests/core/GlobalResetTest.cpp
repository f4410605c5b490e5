// The one reset for process-wide state: a registered global goes back to its start value
// with ResetGlobals(), after the engine and in stage order whatever the order in which
// the globals registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"

using namespace bw;

namespace {

// Globals of this file, registered in the reverse of their stage order.
int g_selectedMode = 0;
std::vector<std::string> g_ran;          // which of this file's resets ran, in order
size_t g_objectsSeenByValues = ~size_t{0};  // engine objects alive when the Values reset ran

BW_RESET_GLOBAL("test: selected mode", Values, [] {
  g_ran.push_back("Values");
  g_objectsSeenByValues = Engine::Get().objectCount();
  g_selectedMode = 0;
});
BW_RESET_GLOBAL("test: queue", Queues, [] { g_ran.push_back("Queues"); });
BW_RESET_GLOBAL("test: worker", Workers, [] { g_ran.push_back("Workers"); });

struct Holder {
  static inline int instanceCount = 7;
  static inline const bool resetRegistered_ =
      RegisterGlobalReset("test: class static", ResetStage::Values, [] { instanceCount = 0; });
};

}  // namespace

TEST(GlobalReset, OneCallResetsTheEngineThenEveryStageInOrder) {
  g_selectedMode = 2;
  Holder::instanceCount = 3;
  GameObject::Create("Left over");
  ASSERT_GT(Engine::Get().objectCount(), 0u);
  g_ran.clear();

  ResetGlobals();

  EXPECT_EQ(g_selectedMode, 0);
  EXPECT_EQ(Holder::instanceCount, 0);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"Workers", "Queues", "Values"}));
  EXPECT_EQ(g_objectsSeenByValues, 0u) << "the engine is reset before the globals";
  EXPECT_EQ(Engine::Get().objectCount(), 0u);
}

TEST(GlobalReset, NamesListStagesInOrderAndIncludeTheRuntimesOwn) {
  std::vector<std::string> names = GlobalResetNames();
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  ASSERT_LT(at("test: worker"), static_cast<long>(names.size()));
  EXPECT_LT(at("test: worker"), at("test: queue"));
  EXPECT_LT(at("test: queue"), at("test: selected mode"));
  // The runtime core's globals are on the list: what ran last must not leak into the next case.
  for (const char* n : {"Random", "Debug log", "SceneManager registry", "MainThread queue"})
    EXPECT_LT(at(n), static_cast<long>(names.size())) << n;
}

TEST(GlobalReset, RuntimeGlobalsComeBackToTheirStart) {
  const uint64_t first = [] {
    ResetGlobals();
    return Random::NextU64();
  }();
  Random::InitState(99);
  SceneManager::Register(5, "Leftover", [](std::string*) { return true; });
  ASSERT_GT(SceneManager::sceneCountInBuildSettings(), 0);

  ResetGlobals();

  EXPECT_EQ(Random::NextU64(), first) << "the generator starts from its start state again";
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
}

TEST(GlobalReset, AResetMayRegisterAnotherWithoutDisturbingTheRun) {
  static int late = 0;
  static bool registered = false;
  RegisterGlobalReset("test: registers late", ResetStage::Values, [] {
    if (!registered) {
      registered = true;
      RegisterGlobalReset("test: late", ResetStage::Values, [] { late = 0; });
    }
  });
  ResetGlobals();  // registers "test: late" while the run goes on
  late = 5;
  ResetGlobals();
  EXPECT_EQ(late, 0);
}
