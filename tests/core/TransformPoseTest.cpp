// World poses through the hierarchy: every answer must be the plain level-by-level
// formula's to the last bit (the game replays identically), whatever the values (signed
// zeros, tiny, huge, non-finite) and however the hierarchy or its fields have changed.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Transform.h"

namespace {
using namespace bw;

// The formulas, written out level by level as plainly as possible.
Vector3 PlainTransformPoint(const Transform* t, Vector3 p) {
  Vector3 v = t->localRotation() * Vector3::Scale(p, t->localScale()) + t->localPosition();
  return t->parent() ? PlainTransformPoint(t->parent(), v) : v;
}
Vector3 PlainInverseTransformPoint(const Transform* t, Vector3 w) {
  Vector3 p = t->parent() ? PlainInverseTransformPoint(t->parent(), w) : w;
  p = t->localRotation().Inverse() * (p - t->localPosition());
  auto div = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
  return {div(p.x, t->localScale().x), div(p.y, t->localScale().y), div(p.z, t->localScale().z)};
}
Vector3 PlainPosition(const Transform* t) {
  return t->parent() ? PlainTransformPoint(t->parent(), t->localPosition()) : t->localPosition();
}
Quaternion PlainRotation(const Transform* t) {
  return t->parent() ? (PlainRotation(t->parent()) * t->localRotation()).Normalized() : t->localRotation();
}
Vector3 PlainLossyScale(const Transform* t) {
  return t->parent() ? Vector3::Scale(PlainLossyScale(t->parent()), t->localScale()) : t->localScale();
}

template <class T>
std::array<uint32_t, sizeof(T) / 4> Bits(const T& v) {
  std::array<uint32_t, sizeof(T) / 4> b;
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// Everything the transform answers about its world pose, against the formulas.
void ExpectPlainPose(const Transform* t, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(Bits(t->position()), Bits(PlainPosition(t)));
  EXPECT_EQ(Bits(t->rotation()), Bits(PlainRotation(t)));
  EXPECT_EQ(Bits(t->lossyScale()), Bits(PlainLossyScale(t)));
  EXPECT_EQ(Bits(t->forward()), Bits(PlainRotation(t) * Vector3::forward()));
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Values whose handling by a level that changes nothing is easy to get subtly wrong.
const std::vector<float> kAwkward = {0.0f, -0.0f, 1.0f, -2.5f, 1e-40f, -1e-40f, 3e38f, -3e38f, kInf, -kInf, kNaN};

struct Chain {
  const char* name;
  std::function<void(Transform* root, Transform* group)> set;
};

// Root/Group/Leaf with the root and group set as given: grouping levels that are
// exactly identity, ones that only look like it (-0, a scale of -1), and real ones.
const Chain kChains[] = {
    {"identity groups", [](Transform*, Transform*) {}},
    {"group under a moved root",
     [](Transform* r, Transform*) {
       r->SetLocalPosition({3, -1, 7});
       r->SetLocalRotation(Quaternion::Euler(10, 200, -5));
     }},
    {"turned group under an identity root", [](Transform*, Transform* g) { g->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
    {"group at -0", [](Transform*, Transform* g) { g->SetLocalPosition({-0.0f, 0, 0}); }},
    {"root turned by -0", [](Transform* r, Transform*) { r->SetLocalRotation({-0.0f, 0, 0, 1}); }},
    {"mirrored group", [](Transform*, Transform* g) { g->SetLocalScale({-1, 1, 1}); }},
    {"scaled root and group",
     [](Transform* r, Transform* g) {
       r->SetLocalScale({2, 0.5f, 3});
       g->SetLocalScale({0, 1, 4});
     }},
};

class TransformPose : public ::testing::Test {
 protected:
  void SetUp() override {
    bw::ResetGlobals();
    root = GameObject::Create("Root")->transform();
    group = GameObject::Create("Group", root)->transform();
    leaf = GameObject::Create("Leaf", group)->transform();
  }
  void TearDown() override { bw::ResetGlobals(); }

 public:  // the change table below works on these
  Transform* root = nullptr;
  Transform* group = nullptr;
  Transform* leaf = nullptr;
};

TEST_F(TransformPose, PointsBothWaysMatchTheFormulasForAwkwardValues) {
  for (const Chain& c : kChains) {
    SetUp();
    c.set(root, group);
    for (float x : kAwkward)
      for (float y : kAwkward)
        for (float z : {0.0f, -0.0f, 4.0f, -1e-40f, kNaN}) {
          const Vector3 p{x, y, z};
          const std::string what = std::string(c.name) + " at " + std::to_string(x) + "," + std::to_string(y) + "," +
                                   std::to_string(z) + (std::signbit(x) ? " (-x)" : "") + (std::signbit(y) ? " (-y)" : "");
          SCOPED_TRACE(what);
          ASSERT_EQ(Bits(group->TransformPoint(p)), Bits(PlainTransformPoint(group, p)));
          ASSERT_EQ(Bits(group->InverseTransformPoint(p)), Bits(PlainInverseTransformPoint(group, p)));
          leaf->SetLocalPosition(p);
          ASSERT_EQ(Bits(leaf->position()), Bits(PlainPosition(leaf)));
          leaf->SetPosition(p);
          ASSERT_EQ(Bits(leaf->localPosition()), Bits(PlainInverseTransformPoint(group, p)));
        }
  }
}

TEST_F(TransformPose, RotationsMatchTheFormulasWithSignedZeroComponents) {
  // Pure turns about one axis leave zero components, of either sign once negated.
  const std::vector<Quaternion> turns = {
      {},
      {-0.0f, -0.0f, -0.0f, 1},
      Quaternion::Euler(0, 30, 0),
      {-0.0f, 0.5f, 0.0f, -0.8660254f},
      {0.0f, -0.0f, 0.0f, -1},
      Quaternion::Euler(12, -70, 33),
      {0.1f, 0.2f, 0.3f, 0.4f},  // not unit: the product is normalised
      {0, 0, 0, 0},
      {kNaN, 0, 0, 1},
  };
  for (const Chain& c : kChains) {
    SetUp();
    c.set(root, group);
    for (const Quaternion& own : turns)
      for (const Quaternion& wanted : turns) {
        const std::string what = std::string(c.name) + ", turn " + std::to_string(&own - turns.data()) + " then " +
                                 std::to_string(&wanted - turns.data());
        leaf->SetLocalRotation(own);
        ExpectPlainPose(leaf, what + ": pose");
        leaf->SetRotation(wanted);
        SCOPED_TRACE(what + ": set");
        EXPECT_EQ(Bits(leaf->localRotation()), Bits((PlainRotation(group).Inverse() * wanted).Normalized()));
      }
  }
}

struct Change {
  const char* name;
  std::function<void(TransformPose&)> apply;
};

TEST_F(TransformPose, FollowsEveryWayItsInputsChange) {
  // Each change comes after the pose was read once, so anything remembered from that
  // read would show as a wrong answer afterwards.
  const Change changes[] = {
      {"own field written directly", [](TransformPose& f) { f.leaf->SetLocalPosition({1, 2, 3}); }},
      {"parent's position written directly", [](TransformPose& f) { f.group->SetLocalPosition({0, 5, 0}); }},
      {"parent's rotation written directly",
       [](TransformPose& f) { f.group->SetLocalRotation(Quaternion::Euler(0, 45, 0)); }},
      {"grand-parent moved", [](TransformPose& f) { f.root->SetPosition({-4, 0, 9}); }},
      {"grand-parent turned", [](TransformPose& f) { f.root->Rotate({0, 0, 30}); }},
      {"parent scaled", [](TransformPose& f) { f.group->SetLocalScale({2, 2, 2}); }},
      {"parent scaled to zero on one axis", [](TransformPose& f) { f.group->SetLocalScale({1, 0, 1}); }},
      {"parent back to exactly identity",
       [](TransformPose& f) {
         f.group->SetLocalPosition({});
         f.group->SetLocalRotation({});
         f.group->SetLocalScale(Vector3::one());
       }},
      {"parent at -0 only", [](TransformPose& f) { f.group->SetLocalPosition({0, -0.0f, 0}); }},
      {"reparented, world pose kept", [](TransformPose& f) { f.leaf->SetParent(f.root); }},
      {"reparented, local pose kept", [](TransformPose& f) { f.leaf->SetParent(f.root, false); }},
      {"moved to the top", [](TransformPose& f) { f.leaf->SetParent(nullptr, false); }},
      {"parent destroyed after the leaf moved out, then a new parent",
       [](TransformPose& f) {
         f.leaf->SetParent(f.root, false);
         Object::Destroy(f.group->gameObject());
         Engine::Get().FlushDestroyed();
         f.group = GameObject::Create("NewGroup", f.root)->transform();
         f.group->SetLocalPosition({7, 0, 0});
         f.leaf->SetParent(f.group, false);
       }},
      {"own turn set by angles, parent turned",
       [](TransformPose& f) {
         f.group->SetLocalRotation(Quaternion::Euler(5, 5, 5));
         f.leaf->SetLocalEulerAngles({0, 180, 0});
       }},
  };
  for (const Change& c : changes) {
    SetUp();
    root->SetLocalPosition({10, 0, -3});
    root->SetLocalRotation(Quaternion::Euler(0, 20, 0));
    leaf->SetLocalPosition({0.5f, 0, 2});
    leaf->SetLocalRotation(Quaternion::Euler(0, -90, 0));
    ExpectPlainPose(leaf, std::string(c.name) + ", before");
    c.apply(*this);
    ExpectPlainPose(leaf, std::string(c.name) + ", after");
    ExpectPlainPose(group, std::string(c.name) + ", parent after");
  }
}

TEST_F(TransformPose, IdentityGroupsChangeNothingAndTurnedOnesDo) {
  // The answers themselves, not only their agreement with the formulas: a point under
  // identity groups stays put (a -0 becomes +0), a turned group turns it.
  leaf->SetLocalPosition({1.5f, -0.0f, -2});
  const Vector3 p = leaf->position();
  EXPECT_EQ(Bits(p), Bits(Vector3{1.5f, 0.0f, -2}));
  EXPECT_EQ(Bits(leaf->rotation()), Bits(Quaternion{}));
  group->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  const Vector3 turned = leaf->position();
  EXPECT_NEAR(turned.x, -2, 1e-5f);
  EXPECT_NEAR(turned.z, -1.5f, 1e-5f);
  EXPECT_NEAR(Quaternion::Angle(leaf->rotation(), Quaternion::Euler(0, 90, 0)), 0, 1e-3f);
}

// The pose version: a move of the transform, of any ancestor or to another parent changes
// it; a write of the same bits, a new sibling order or switching objects off and on does
// not. And the world pose read after each change is the formulas' (the cache followed).
TEST_F(TransformPose, VersionCountsEveryMoveOnTheChainAndOnlyThose) {
  const float nan = kNaN;
  struct Case {
    const char* name;
    std::function<void(TransformPose&, Transform* spare, Transform* below)> change;
    bool moved;  // whether the leaf (and the transform below it) counted a move
  };
  const Case cases[] = {
      {"nothing", [](TransformPose&, Transform*, Transform*) {}, false},
      {"same bits written again",
       [](TransformPose& f, Transform*, Transform*) { f.group->SetLocalRotation(f.group->localRotation()); }, false},
      {"-0 for +0 (other bits)", [](TransformPose& f, Transform*, Transform*) { f.leaf->SetLocalPosition({-0.0f, 0, 2}); },
       true},
      {"leaf position", [](TransformPose& f, Transform*, Transform*) { f.leaf->SetLocalPosition({0, 0, 2.5f}); }, true},
      {"leaf scale", [](TransformPose& f, Transform*, Transform*) { f.leaf->SetLocalScale({1, 3, 1}); }, true},
      {"parent turned", [](TransformPose& f, Transform*, Transform*) { f.group->Rotate({0, 15, 0}); }, true},
      {"moved ancestor", [](TransformPose& f, Transform*, Transform*) { f.root->SetPosition({0, 7, 0}); }, true},
      {"scaled ancestor", [](TransformPose& f, Transform*, Transform*) { f.root->SetLocalScale({1, 1, 0.5f}); }, true},
      {"NaN written", [nan](TransformPose& f, Transform*, Transform*) { f.group->SetLocalPosition({nan, 0, 0}); }, true},
      {"chain shorter", [](TransformPose& f, Transform*, Transform*) { f.group->SetParent(nullptr, false); }, true},
      {"chain longer", [](TransformPose& f, Transform* spare, Transform*) { f.root->SetParent(spare, false); }, true},
      {"other parent, same length", [](TransformPose& f, Transform* spare, Transform*) { f.group->SetParent(spare, false); },
       true},
      {"other parent, world pose kept", [](TransformPose& f, Transform* spare, Transform*) { f.leaf->SetParent(spare); },
       true},  // kept as near as the floats allow, not to the bit
      {"other sibling order",
       [](TransformPose& f, Transform*, Transform*) {
         GameObject::Create("Sibling", f.group);
         f.leaf->SetAsLastSibling();
         f.leaf->SetSiblingIndex(0);
       },
       false},
      {"subtree switched off and on",
       [](TransformPose& f, Transform*, Transform*) {
         f.group->gameObject()->SetActive(false);
         f.group->gameObject()->SetActive(true);
       },
       false},
      {"ancestor moved while the subtree is off",
       [](TransformPose& f, Transform*, Transform*) {
         f.group->gameObject()->SetActive(false);
         f.root->SetLocalPosition({-3, 0, 1});
         f.group->gameObject()->SetActive(true);
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    root->SetLocalPosition({10, 0, -3});
    group->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    leaf->SetLocalPosition({0, 0, 2});
    Transform* spare = GameObject::Create("Spare")->transform();
    spare->SetLocalPosition({1, 2, 3});
    Transform* below = GameObject::Create("Below", leaf)->transform();
    below->SetLocalPosition({0.25f, 0, 0});
    ExpectPlainPose(below, "before");
    const uint64_t leafWas = leaf->poseVersion(), belowWas = below->poseVersion();
    k.change(*this, spare, below);
    EXPECT_EQ(leaf->poseVersion() != leafWas, k.moved);
    EXPECT_EQ(below->poseVersion() != belowWas, k.moved);
    for (const Transform* t : {root, group, leaf, below}) ExpectPlainPose(t, "after");
  }
  // Moved under a parent that changes nothing, its local pose kept: its world pose keeps
  // every bit, so it did not move (what is below it is worked out again).
  SetUp();
  root->SetLocalPosition({10, 0, -3});
  leaf->SetLocalPosition({0, 0, 2});
  const uint64_t rootWas = root->poseVersion();
  root->SetParent(GameObject::Create("Holder")->transform(), false);
  EXPECT_EQ(root->poseVersion(), rootWas);
  for (const Transform* t : {root, group, leaf}) ExpectPlainPose(t, "under the holder");
}

// Reads and moves in any order, over a hierarchy that changes shape: every answer is the
// formulas', and a version that did not change vouches for a pose that kept its bits.
TEST_F(TransformPose, CacheFollowsAnyOrderOfReadsMovesAndReparenting) {
  std::mt19937 rng(16);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::vector<Transform*> all = {root, group, leaf};
  for (int i = 0; i < 5; ++i) all.push_back(GameObject::Create("Extra", all[size_t(pick(int(all.size())))])->transform());
  struct Seen {
    uint64_t version = 0;
    std::array<uint32_t, 3> position{};
    std::array<uint32_t, 4> rotation{};
  };
  std::vector<Seen> seen(all.size());
  const float values[] = {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 30.0f};
  for (int step = 0; step < 4000; ++step) {
    const size_t i = size_t(pick(int(all.size())));
    Transform* t = all[i];
    switch (pick(7)) {
      case 0: t->SetLocalPosition({values[pick(6)], values[pick(6)], values[pick(6)]}); break;
      case 1:  // exactly unturned half the time: the rotation's shortcuts then read no parent
        t->SetLocalRotation(pick(2) ? Quaternion{} : Quaternion::Euler(values[pick(6)] * 3, values[pick(6)] * 3, 0));
        break;
      case 2: t->SetLocalScale({values[pick(6)] == 0 ? 1.0f : 2.0f, 1, pick(2) ? 1.0f : 0.5f}); break;
      case 3: t->SetParent(pick(4) == 0 ? nullptr : all[size_t(pick(int(all.size())))], pick(2) == 0); break;
      case 4: (void)t->position(); break;  // a read of one part leaves the other stale
      case 5: (void)t->rotation(); break;
      default: {
        // Read in full, against the formulas and against what its version vouched for.
        const uint64_t version = t->poseVersion();
        const Seen now{version, Bits(PlainPosition(t)), Bits(PlainRotation(t))};
        ASSERT_EQ(Bits(t->position()), now.position) << "step " << step;
        ASSERT_EQ(Bits(t->rotation()), now.rotation) << "step " << step;
        if (version == seen[i].version) {
          ASSERT_EQ(now.position, seen[i].position) << "step " << step << ": moved without counting";
          ASSERT_EQ(now.rotation, seen[i].rotation) << "step " << step << ": turned without counting";
        }
        seen[i] = now;
      }
    }
  }
}

}  // namespace
