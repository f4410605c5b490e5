// The engine's cached bookkeeping (phase lists, type look-ups, hierarchy activity) must
// behave exactly as a walk over everything would.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"

namespace {
using namespace bw;

std::vector<std::string> g_calls;

struct Ticker : Component {
  BW_COMPONENT(Ticker)
 public:
  std::string id;
  void Update() override { g_calls.push_back(id); }
};

// Has no Update of its own: takes no part in that phase, but still in LateUpdate.
struct LateOnly : Component {
  BW_COMPONENT(LateOnly)
 public:
  int late = 0;
  void LateUpdate() override { ++late; }
};

struct Killer : Component {
  BW_COMPONENT(Killer)
 public:
  Ref<GameObject> victim;
  void Update() override {
    g_calls.push_back("kill");
    if (victim) Object::Destroy(victim.get());
    victim = nullptr;
    // Immediate destruction (as a scene unload does) while the pass is running.
    if (GameObject* now = GameObject::Find("Now")) Engine::Get().DestroyNow(now);
  }
};

struct Bookkeeping : ::testing::Test {
  void SetUp() override {
    bw::ResetGlobals();
    g_calls.clear();
  }
  void TearDown() override { bw::ResetGlobals(); }
  static void Frame() { Engine::Get().Frame(1.0 / 60); }
  static Ticker* Tick(const std::string& id, Transform* parent = nullptr) {
    auto* t = GameObject::Create(id, parent)->AddComponent<Ticker>();
    t->id = id;
    return t;
  }
};

TEST_F(Bookkeeping, UpdatesKeepCreationOrderThroughDisableAndReenable) {
  Ticker* a = Tick("a");
  Ticker* b = Tick("b");
  Ticker* c = Tick("c");
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "c"}));

  b->SetEnabled(false);
  a->gameObject()->SetActive(false);
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c"}));

  // Back in, in creation order rather than the order they came back.
  b->SetEnabled(true);
  a->gameObject()->SetActive(true);
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "c"}));

  // Off and on again within a frame: still exactly one call each.
  c->SetEnabled(false);
  c->SetEnabled(true);
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Bookkeeping, PhasesAComponentDoesNotOverrideCostNothingButOthersRun) {
  auto* go = GameObject::Create("L");
  auto* l = go->AddComponent<LateOnly>();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(l->late, 3);
  go->SetActive(false);
  go->SetActive(true);
  Frame();
  EXPECT_EQ(l->late, 4);
}

TEST_F(Bookkeeping, DestroyedDuringThePassAreNotCalled) {
  auto* killer = GameObject::Create("K")->AddComponent<Killer>();
  Ticker* later = Tick("later");
  Tick("Now");
  killer->victim = later->gameObject();
  Frame();
  // "later" goes at the frame's end and still runs this frame; "Now" is gone at once.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"kill", "later"}));
  g_calls.clear();
  Tick("fresh");
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"kill", "fresh"}));
}

// The phase lists hold plain pointers: a component that went must leave nothing behind,
// even when the next one made is given its memory.
TEST_F(Bookkeeping, AComponentGoneLeavesNothingForTheNextOneMade) {
  Tick("a");
  Ticker* b = Tick("b");
  Tick("c");
  Frame();
  Object::Destroy(b);  // the component alone: skipped from now on, gone at the frame's end
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c"}));
  for (const char* id : {"d", "e"}) {
    Ticker* fresh = Tick(id);
    Object::Destroy(fresh->gameObject());  // its object goes at the frame's end: it runs once
    Tick(std::string(id) + "2");
  }
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c", "d", "d2", "e", "e2"}));
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "c", "d2", "e2"}));
}

TEST_F(Bookkeeping, HierarchyActivityFollowsAncestorsAndReparenting) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  GameObject* other = GameObject::Create("other");

  root->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  mid->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(root->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());  // its parent is still off

  leaf->transform()->SetParent(other->transform());
  EXPECT_TRUE(leaf->activeInHierarchy());
  other->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  leaf->transform()->SetParent(nullptr);
  EXPECT_TRUE(leaf->activeInHierarchy());
  // Moving an active subtree under an inactive parent disables it, and back.
  mid->SetActive(true);
  mid->transform()->SetParent(other->transform());
  EXPECT_FALSE(mid->activeInHierarchy());
  other->SetActive(true);
  EXPECT_TRUE(mid->activeInHierarchy());
}

TEST_F(Bookkeeping, TypeLookupsSeeComponentsThatCameAndWent) {
  Ticker* a = Tick("a");
  EXPECT_EQ(FindObjectsOfType<Ticker>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Component>().size(), 2u);  // the ticker and its transform
  Ticker* b = Tick("b");
  EXPECT_EQ(FindObjectsOfType<Ticker>(), (std::vector<Ticker*>{a, b}));
  b->gameObject()->SetActive(false);
  EXPECT_EQ(FindObjectsOfType<Ticker>(), (std::vector<Ticker*>{a}));
  EXPECT_EQ(FindObjectsOfType<Ticker>(true).size(), 2u);
  Object::Destroy(a);  // the component alone: skipped at once, gone at the frame end
  EXPECT_EQ(FindObjectOfType<Ticker>(true), b);
  Frame();
  EXPECT_EQ(FindObjectsOfType<Ticker>(true), (std::vector<Ticker*>{b}));
  EXPECT_EQ(FindObjectOfType<LateOnly>(true), nullptr);
}

// A pass runs the hooks listed when it began, whatever its hooks add or remove.
TEST_F(Bookkeeping, HooksAddedOrRemovedDuringAPassTakeEffectFromTheNext) {
  Engine& e = Engine::Get();
  std::vector<int> added;
  int victim = 0, selfRemoving = 0;
  auto log = [](const char* what) { return [what](double) { g_calls.push_back(what); }; };
  // The first hook adds enough hooks to move the list while it runs, and removes a
  // later hook and itself: both still run in this pass.
  selfRemoving = e.AddHook(Engine::Hook::EndFrame, [&, log](double) {
    g_calls.push_back("first");
    for (int i = 0; i < 64; ++i) added.push_back(e.AddHook(Engine::Hook::EndFrame, log("added")));
    e.RemoveHook(victim);
    e.RemoveHook(selfRemoving);
  });
  victim = e.AddHook(Engine::Hook::EndFrame, log("victim"));
  int other = e.AddHook(Engine::Hook::Render, log("render"));
  Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"render", "first", "victim"}));
  g_calls.clear();
  Frame();
  EXPECT_EQ(g_calls.size(), 65u);
  EXPECT_EQ(g_calls.front(), "render");
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "added"), 64);
  // Removed outside a pass: gone at once; removing twice or an unknown id is harmless.
  for (int id : added) e.RemoveHook(id);
  e.RemoveHook(other);
  e.RemoveHook(other);
  e.RemoveHook(-5);
  g_calls.clear();
  Frame();
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
