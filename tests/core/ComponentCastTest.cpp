// GetComponent's remembered type tests must answer exactly as dynamic_cast does, for
// base classes, interfaces at an offset, and more concrete types than the cache holds.
#include <gtest/gtest.h>

#include <utility>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"

namespace {
using namespace bw;

struct Shape : Component {
  BW_COMPONENT(Shape)
};
struct Circle : Shape {
  BW_COMPONENT(Circle)
};
// An interface that is not the first base: its part sits at an offset in the object.
struct Clickable {
  virtual ~Clickable() = default;
  double padding[3] = {};  // keeps the offset from being zero by accident
  virtual int Clicks() const { return 7; }
};
struct Button2 : Component, Clickable {
  BW_COMPONENT(Button2)
};
template <int N>
struct Many : Component {
  BW_COMPONENT(Many)
};

struct ComponentCastTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
};

template <class T>
void ExpectSameAsDynamicCast(Component* c) {
  T* want = dynamic_cast<T*>(c);
  // Twice: the first answer fills the cache, the second comes from it.
  EXPECT_EQ(ComponentCast<T>(c), want) << c->TypeName() << " as " << typeid(T).name();
  EXPECT_EQ(ComponentCast<T>(c), want) << c->TypeName() << " as " << typeid(T).name();
}

TEST_F(ComponentCastTest, AnswersAsDynamicCastForBasesInterfacesAndStrangers) {
  GameObject* go = GameObject::Create("a");
  Component* parts[] = {go->transform(), go->AddComponent<Shape>(), go->AddComponent<Circle>(),
                        go->AddComponent<Button2>()};
  for (Component* c : parts) {
    ExpectSameAsDynamicCast<Shape>(c);
    ExpectSameAsDynamicCast<Circle>(c);
    ExpectSameAsDynamicCast<Clickable>(c);
    ExpectSameAsDynamicCast<Button2>(c);
    ExpectSameAsDynamicCast<Transform>(c);
  }
  EXPECT_EQ(ComponentCast<Shape>(nullptr), nullptr);
  // The remembered offset lands on the interface's part.
  Clickable* click = ComponentCast<Clickable>(parts[3]);
  ASSERT_NE(click, nullptr);
  EXPECT_NE(static_cast<void*>(click), static_cast<void*>(parts[3]));
  EXPECT_EQ(click->Clicks(), 7);
  EXPECT_EQ(go->GetComponents<Shape>().size(), 2u);
  EXPECT_EQ(go->GetComponent<Circle>(), parts[2]);
}

// More concrete types than table entries: colliding types evict each other and must
// still be answered right, whichever of them was remembered last.
template <int... N>
void AddMany(GameObject* go, std::integer_sequence<int, N...>) {
  (go->AddComponent<Many<N>>(), ...);
}

TEST_F(ComponentCastTest, MoreTypesThanTheTableHoldsStayCorrect) {
  GameObject* go = GameObject::Create("many");
  AddMany(go, std::make_integer_sequence<int, 150>{});
  Circle* circle = go->AddComponent<Circle>();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(go->GetComponent<Circle>(), circle);
    EXPECT_EQ(go->GetComponent<Shape>(), circle);
    EXPECT_EQ(go->GetComponent<Many<149>>(), go->components()[150].get());
    EXPECT_EQ(go->GetComponent<Many<0>>(), go->components()[1].get());
    EXPECT_EQ(go->GetComponents<Component>().size(), 152u);
    for (auto& c : go->components()) {
      ExpectSameAsDynamicCast<Shape>(c.get());
      ExpectSameAsDynamicCast<Many<77>>(c.get());
    }
  }
}

}  // namespace
