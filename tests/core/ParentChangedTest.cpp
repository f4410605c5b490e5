// The notification a hierarchy change sends: which moves raise it, and what a listener
// sees when it comes.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Event.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"

namespace {
using namespace bw;

TEST(ParentChanged, RaisedOnceForEachRealMoveWithTheNewHierarchyInPlace) {
  Engine::Get().Reset();
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  Transform* child = GameObject::Create("Child", a)->transform();
  Transform* grandchild = GameObject::Create("Grandchild", child)->transform();

  std::vector<Transform*> moved;
  std::vector<Transform*> parentSeen;
  int id = Transform::parentChanged().Subscribe([&](Transform* t) {
    moved.push_back(t);
    parentSeen.push_back(t->parent());
  });

  child->SetParent(b);            // a move
  child->SetParent(b);            // already there: nothing
  b->SetParent(grandchild);       // would make a cycle: refused, nothing
  child->SetParent(child);        // refused
  grandchild->SetParent(nullptr); // to the root
  child->DetachChildren();        // no children left: nothing
  b->DetachChildren();            // child to the root
  // Created under a parent: a move as well, so a listener need not tell the two apart.
  Transform* late = GameObject::Create("Late", a)->transform();

  Transform::parentChanged().Unsubscribe(id);
  std::vector<Transform*> wantMoved{child, grandchild, child, late};
  std::vector<Transform*> wantParent{b, nullptr, nullptr, a};
  EXPECT_EQ(moved, wantMoved);
  EXPECT_EQ(parentSeen, wantParent);
  Engine::Get().Reset();
}

}  // namespace
