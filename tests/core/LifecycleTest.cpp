// Lifecycle order, activation, destruction and references.
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Scene.h"

using namespace bw;

namespace {
// Probe components append their id and callback name to this shared log, and cases compare it with
// the exact order expected after creating, switching and destroying objects and stepping
// Engine::Frame. Other cases check fixed steps, references, lookups and scene loads directly. The
// fixture resets the process-wide state around each case and empties the log itself.
std::vector<std::string> g_log;

class Probe : public Component {
  BW_COMPONENT(Probe)
 public:
  std::string id = "p";
  void Awake() override { g_log.push_back(id + ".Awake"); }
  void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
  void Start() override { g_log.push_back(id + ".Start"); }
  // Counted rather than logged, because at about 50 steps in 60 frames some frames have no fixed
  // step, which would make an exact log depend on timing.
  void FixedUpdate() override { ++fixed; }
  void Update() override { g_log.push_back(id + ".Update"); }
  void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
  int fixed = 0;
};

struct EngineTest : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    // Cleared after the reset, so anything a Probe logs while being torn down is dropped too.
    g_log.clear();
  }
  void TearDown() override { bw::ResetGlobals(); }
};
}  // namespace

TEST_F(EngineTest, LifecycleRunsInEngineOrder) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Probe>();
  // On an active object Awake and OnEnable run inside AddComponent; Start waits for the next
  // frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  g_log.clear();
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
  g_log.clear();
  go->SetActive(false);
  Object::Destroy(go);
  Engine::Get().Frame(1.0 / 60);
  // Switching off already sent OnDisable, so destruction adds only OnDestroy, and the switched-off
  // Probe gets no Update in that frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectWakesWhenActivated) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  parent->SetActive(false);
  // The child's own switch is still on; the inactive parent alone holds back Awake, which is why
  // activating the parent is enough later.
  child->AddComponent<Probe>();
  EXPECT_TRUE(g_log.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(EngineTest, FixedStepFollowsGameTime) {
  GameObject* go = GameObject::Create("A");
  auto* p = go->AddComponent<Probe>();
  for (int i = 0; i < 60; ++i) Engine::Get().Frame(1.0 / 60);
  // Sixty frames of 1/60 s make one second, and 50 steps in it mean a step of 0.02 s. The
  // tolerance of 1 covers rounding at the last step.
  EXPECT_NEAR(p->fixed, 50, 1);
  // With the scale at 0 game time stands still although each frame still passes 1/60 s, so the
  // count must stay exactly equal.
  Time::SetTimeScale(0);
  int before = p->fixed;
  for (int i = 0; i < 60; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(p->fixed, before);
}

TEST_F(EngineTest, DestroyedReferencesReadNullAfterFrameEnd) {
  GameObject* go = GameObject::Create("A");
  Ref<Probe> ref = go->AddComponent<Probe>();
  Ref<GameObject> goRef = go;
  Object::Destroy(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  // The slot is reused by a new object; the old reference still reads null.
  GameObject* other = GameObject::Create("B");
  EXPECT_FALSE(goRef);
  EXPECT_NE(goRef.get(), other);
}

TEST_F(EngineTest, FindByPathAndTag) {
  GameObject* a = GameObject::Create("Canvas");
  GameObject* b = GameObject::Create("Panel", a->transform());
  GameObject* c = GameObject::Create("Button", b->transform());
  c->tag = "Player";
  EXPECT_EQ(GameObject::Find("Canvas/Panel/Button"), c);
  // Canvas exists, but a path that matches only in part finds nothing.
  EXPECT_EQ(GameObject::Find("Canvas/Nope"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), c);
  EXPECT_EQ(c->path(), "Canvas/Panel/Button");
}

TEST_F(EngineTest, PersistentObjectsSurviveSceneLoads) {
  int builds = 0;
  // The builder holds a reference to the local counter, so it must not run after this case; the
  // reset in TearDown empties the scene registry.
  SceneManager::Register(0, "Splash", [&](std::string*) {
    ++builds;
    GameObject::Create("SceneThing");
    return true;
  });
  SceneManager::LoadScene(0);
  Engine::Get().Frame(0.016);
  GameObject* keep = GameObject::Create("Keep");
  // Marked before the second load, which would otherwise remove Keep along with its scene.
  Object::DontDestroyOnLoad(keep);
  SceneManager::LoadScene(0);
  Engine::Get().Frame(0.016);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(GameObject::Find("Keep"), keep);
  EXPECT_NE(GameObject::Find("SceneThing"), nullptr);
  // Keep and the second build's SceneThing; a count of 3 would mean that the first SceneThing
  // outlived its scene.
  EXPECT_EQ(Engine::Get().objectCount(), 2u);
}

TEST_F(EngineTest, AsyncLoadTakesMoreThanOneFrame) {
  SceneManager::Register(1, "Menu", [](std::string*) { return true; });
  auto op = SceneManager::LoadSceneAsync(1);
  Engine::Get().Frame(0.016);
  EXPECT_FALSE(op->isDone);
  Engine::Get().Frame(0.016);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
}
