// A pose stamp tells a transform chain that changed from one that did not, whatever link
// changed and however the chain grew or shrank, and after an update it matches exactly
// the chain as it is now.
#include <cmath>
#include <functional>
#include <limits>

#include "runtime/physics/PoseStamp.h"
#include "tests/physics/PhysicsTestUtil.h"

using namespace bw;
using namespace bw::test;

namespace {

// A chain root / mid / leaf, with a spare object to reparent to.
struct Chain {
  Transform* root;
  Transform* mid;
  Transform* leaf;
  Transform* spare;
};

Chain MakeChain() {
  GameObject* root = GameObject::Create("Root");
  root->transform()->SetLocalPosition({1, 2, 3});
  GameObject* mid = GameObject::Create("Mid", root->transform());
  mid->transform()->SetLocalRotation(Quaternion::Euler({0, 30, 0}));
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  leaf->transform()->SetLocalScale({2, 2, 2});
  GameObject* spare = GameObject::Create("Spare");
  return {root->transform(), mid->transform(), leaf->transform(), spare->transform()};
}

struct Case {
  const char* name;
  std::function<void(Chain&)> change;
  bool changed;  // whether the stamp of the leaf's chain must see a change
};

}  // namespace

TEST_F(PhysicsTest, PoseStampSeesEveryChangeOnTheChainAndOnlyThose) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"nothing", [](Chain&) {}, false},
      {"same value written again", [](Chain& c) { c.mid->SetLocalRotation(Quaternion::Euler({0, 30, 0})); }, false},
      // Compared as floats: a signed zero is the same pose.
      {"-0 for +0", [](Chain& c) { auto v = c.leaf->localPosition(); v.x = -0.0f; c.leaf->SetLocalPosition(v); }, false},
      {"leaf position", [](Chain& c) { auto v = c.leaf->localPosition(); v.z += 0.5f; c.leaf->SetLocalPosition(v); }, true},
      {"leaf scale", [](Chain& c) { auto v = c.leaf->localScale(); v.y = 3; c.leaf->SetLocalScale(v); }, true},
      {"middle rotation w", [](Chain& c) { auto v = c.mid->localRotation(); v.w = -c.mid->localRotation().w; c.mid->SetLocalRotation(v); }, true},
      {"root scale z", [](Chain& c) { auto v = c.root->localScale(); v.z = 0.5f; c.root->SetLocalScale(v); }, true},
      {"root position", [](Chain& c) { auto v = c.root->localPosition(); v.y = 7; c.root->SetLocalPosition(v); }, true},
      {"NaN field", [nan](Chain& c) { auto v = c.mid->localPosition(); v.x = nan; c.mid->SetLocalPosition(v); }, true},
      {"chain shorter", [](Chain& c) { c.mid->SetParent(nullptr); }, true},
      {"chain longer", [](Chain& c) { c.root->SetParent(c.spare); }, true},
      {"other parent, same length", [](Chain& c) { c.mid->SetParent(c.spare); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Get().Reset();
    Chain c = MakeChain();
    PoseStamp taken, updated;
    taken.Take(c.leaf);
    EXPECT_TRUE(updated.Update(c.leaf)) << "a fresh stamp is a change";
    ASSERT_TRUE(taken.Matches(c.leaf));
    ASSERT_TRUE(updated.Matches(c.leaf));
    k.change(c);
    EXPECT_EQ(taken.Matches(c.leaf), !k.changed);
    EXPECT_EQ(updated.Update(c.leaf), k.changed);
    // Brought up to date: it matches the chain now (a NaN never matches), and an update
    // right after finds nothing new.
    const bool finite = std::isfinite(c.mid->localPosition().x);
    EXPECT_EQ(updated.Matches(c.leaf), finite);
    EXPECT_EQ(updated.Update(c.leaf), !finite);
    // And it is the stamp a fresh Take would give: the next change is seen the same way.
    PoseStamp fresh;
    fresh.Take(c.leaf);
    { auto v = c.leaf->localPosition(); v.x += 1; c.leaf->SetLocalPosition(v); }
    EXPECT_FALSE(updated.Matches(c.leaf));
    EXPECT_FALSE(fresh.Matches(c.leaf));
    EXPECT_TRUE(updated.Update(c.leaf));
    EXPECT_EQ(updated.Matches(c.leaf), finite);
  }
}

TEST_F(PhysicsTest, PoseStampOfNoTransformOrClearedNeverMatches) {
  Chain c = MakeChain();
  PoseStamp s;
  EXPECT_FALSE(s.Matches(c.leaf));
  EXPECT_TRUE(s.Update(nullptr));
  EXPECT_FALSE(s.Matches(nullptr));
  EXPECT_TRUE(s.Update(nullptr)) << "an empty chain is never the same pose";
  EXPECT_TRUE(s.Update(c.leaf));
  EXPECT_FALSE(s.Update(c.leaf));
  s.Clear();
  EXPECT_FALSE(s.Matches(c.leaf));
  EXPECT_TRUE(s.Update(c.leaf));
  // Another transform with the very same fields is not the same chain.
  EXPECT_TRUE(s.Update(c.mid));
  EXPECT_FALSE(s.Matches(c.leaf));
}

TEST_F(PhysicsTest, PoseStampSameBitsSeesEveryBitAndOnlyThose) {
  Chain c = MakeChain();
  PoseStamp s;
  s.Take(c.leaf);
  EXPECT_TRUE(s.SameBits(c.leaf));
  { auto v = c.leaf->localPosition(); v.x = -0.0f; c.leaf->SetLocalPosition(v); }  // equal as a float, another bit pattern
  EXPECT_TRUE(s.Matches(c.leaf));
  EXPECT_FALSE(s.SameBits(c.leaf));
  { auto v = c.mid->localPosition(); v.x = std::numeric_limits<float>::quiet_NaN(); c.mid->SetLocalPosition(v); }
  s.Take(c.leaf);
  EXPECT_FALSE(s.Matches(c.leaf));
  EXPECT_TRUE(s.SameBits(c.leaf)) << "the same NaN bits";
  { auto v = c.root->localScale(); v.z = 0.5f; c.root->SetLocalScale(v); }
  EXPECT_FALSE(s.SameBits(c.leaf));
  s.Take(c.leaf);
  c.mid->SetParent(c.spare);
  EXPECT_FALSE(s.SameBits(c.leaf));
  PoseStamp cleared;
  EXPECT_FALSE(cleared.SameBits(c.leaf));
}
