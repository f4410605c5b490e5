// Finding components right after others were destroyed, before the frame's sweep (an
// EndFrame hook or an OnDestroy looking for survivors).
#include <gtest/gtest.h>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"

namespace {
using namespace bw;

struct Marker : Component {
  BW_COMPONENT(Marker)
};

TEST(FindAfterDestroy, SkipsComponentsDestroyedThisFrame) {
  Engine::Get().Reset();
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Marker>();
  GameObject* b = GameObject::Create("B");
  Marker* kept = b->AddComponent<Marker>();
  Object::Destroy(a);
  Engine::Get().FlushDestroyed();
  std::vector<Marker*> found = FindObjectsOfType<Marker>();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], kept);
  EXPECT_EQ(FindObjectOfType<Marker>(), kept);

  int seen = -1;
  int hook = Engine::Get().AddHook(Engine::Hook::EndFrame, [&](double) {
    seen = static_cast<int>(FindObjectsOfType<Marker>().size());
  });
  Object::Destroy(b);
  Engine::Get().Frame(1 / 60.0);
  Engine::Get().RemoveHook(hook);
  EXPECT_EQ(seen, 0);
  Engine::Get().Reset();
}

}  // namespace
