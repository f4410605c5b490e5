// The lists the renderer draws particles, routes and map markers from: exactly the
// enabled components on active objects, whatever order things are switched in.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/components/Minimap.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Transform.h"

using namespace bw;

namespace {

template <class T>
struct DrawListTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  static bool Listed(T* t) {
    const auto& l = T::Enabled();
    return std::count(l.begin(), l.end(), t) == 1;
  }
};

using Kinds = ::testing::Types<ParticleSystem, RouteDrawer, MinimapMarker>;
TYPED_TEST_SUITE(DrawListTest, Kinds);

TYPED_TEST(DrawListTest, HoldsTheEnabledComponentsOnActiveObjects) {
  using T = TypeParam;
  GameObject* parent = GameObject::Create("Parent");
  T* a = GameObject::Create("A", parent->transform())->template AddComponent<T>();
  T* b = GameObject::Create("B")->template AddComponent<T>();
  T* c = GameObject::Create("C")->template AddComponent<T>();
  EXPECT_EQ(T::Enabled().size(), 3u);

  a->SetEnabled(false);
  EXPECT_FALSE(this->Listed(a));
  EXPECT_TRUE(this->Listed(b)) << "a swap-remove keeps the others";
  EXPECT_TRUE(this->Listed(c));
  a->SetEnabled(true);
  parent->SetActive(false);
  EXPECT_FALSE(this->Listed(a)) << "an inactive parent takes it out";
  parent->SetActive(true);
  EXPECT_TRUE(this->Listed(a));

  // Enabled while its object is inactive: listed only once the object wakes.
  GameObject* sleeping = GameObject::Create("Sleeping");
  sleeping->SetActive(false);
  T* d = sleeping->template AddComponent<T>();
  EXPECT_FALSE(this->Listed(d));
  sleeping->SetActive(true);
  EXPECT_TRUE(this->Listed(d));

  Object::Destroy(b->gameObject());
  Engine::Get().Frame(0.02);  // destruction happens at the end of the frame
  EXPECT_EQ(T::Enabled().size(), 3u);
  EXPECT_TRUE(this->Listed(a) && this->Listed(c) && this->Listed(d));
  Engine::Get().Reset();
  EXPECT_TRUE(T::Enabled().empty());
}

}  // namespace
