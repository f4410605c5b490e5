// The player store: typed values, defaults, frame commits and persistence across a reopen.
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/store/PrefStore.h"
#include "tests/store/TempDir.h"

using namespace bw;

namespace {
struct PrefStoreTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  // Forgets the memory and loads the file again, as a new launch would.
  void Relaunch() {
    PrefStore::ResetForTests();
    ASSERT_TRUE(PrefStore::Open(dir.path));
  }
  TempDir dir;
};
}  // namespace

TEST_F(PrefStoreTest, TypedValuesDefaultsAndMismatchedReads) {
  // Absent keys read as the reader's default, with 0 / empty when none is given.
  EXPECT_EQ(PrefStore::GetInt("Coin"), 0);
  EXPECT_EQ(PrefStore::GetInt("Coin", 500), 500);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat("MUSIC", 1.0f), 1.0f);
  EXPECT_EQ(PrefStore::GetString("claimHistory", "NNNNNNY"), "NNNNNNY");
  EXPECT_EQ(PrefStore::GetString("Name"), "");
  EXPECT_FALSE(PrefStore::HasKey("Coin"));

  PrefStore::SetInt("Coin", 750);
  PrefStore::SetFloat("MUSIC", 0.4f);
  PrefStore::SetString("Age", "25");
  EXPECT_EQ(PrefStore::GetInt("Coin", 1), 750);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat("MUSIC", 1), 0.4f);
  EXPECT_EQ(PrefStore::GetString("Age", "x"), "25");

  // A read of another type than the key holds yields that reader's default.
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    const char* asText;
  } cases[] = {
      {"Coin", 750, -7.5f, "dflt"},
      {"MUSIC", -7, 0.4f, "dflt"},
      {"Age", -7, -7.5f, "25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(PrefStore::HasKey(c.key));
    EXPECT_EQ(PrefStore::GetInt(c.key, -7), c.asInt);
    EXPECT_FLOAT_EQ(PrefStore::GetFloat(c.key, -7.5f), c.asFloat);
    EXPECT_EQ(PrefStore::GetString(c.key, "dflt"), c.asText);
  }

  // Writing another type replaces the value and its type; keys are case-sensitive.
  PrefStore::SetString("Coin", "many");
  EXPECT_EQ(PrefStore::GetInt("Coin", 3), 3);
  EXPECT_EQ(PrefStore::GetString("Coin"), "many");
  EXPECT_FALSE(PrefStore::HasKey("coin"));

  PrefStore::DeleteKey("Coin");
  PrefStore::DeleteKey("never-written");  // ignored
  EXPECT_FALSE(PrefStore::HasKey("Coin"));
  EXPECT_EQ(PrefStore::GetString("Coin", "gone"), "gone");

  auto entries = PrefStore::Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "Age");
  EXPECT_EQ(entries[0].type(), PrefType::Text);
  EXPECT_EQ(entries[1].key, "MUSIC");
  EXPECT_STREQ(PrefTypeName(entries[1].type()), "float");
}

TEST_F(PrefStoreTest, WritesSurviveAReopen) {
  ASSERT_TRUE(PrefStore::Open(dir.path));
  EXPECT_TRUE(PrefStore::persistent());
  EXPECT_EQ(PrefStore::path(), dir / PrefStore::kFileName);

  // Keys and values that would break a statement built by concatenation.
  const std::string nasty = "it's\"; DROP TABLE prefs; --";
  const std::string withNul("a\0b", 3);
  PrefStore::SetInt("Coin", 500);
  PrefStore::SetInt("Car3", -1);
  PrefStore::SetFloat("SFX", 0.85f);
  PrefStore::SetString("Name", "Zoë 🚌");
  PrefStore::SetString(nasty, nasty);
  PrefStore::SetString("nul", withNul);
  PrefStore::SetInt("deleted", 1);
  Engine::Get().Frame(1.0 / 60);
  PrefStore::DeleteKey("deleted");
  PrefStore::SetInt("Coin", 400);  // a later frame overwrites
  PrefStore::Close();
  EXPECT_FALSE(PrefStore::persistent());

  Relaunch();
  EXPECT_EQ(PrefStore::GetInt("Coin"), 400);
  EXPECT_EQ(PrefStore::GetInt("Car3"), -1);
  EXPECT_EQ(PrefStore::GetFloat("SFX"), 0.85f);  // exact: floats round-trip
  EXPECT_EQ(PrefStore::GetString("Name"), "Zoë 🚌");
  EXPECT_EQ(PrefStore::GetString(nasty), nasty);
  EXPECT_EQ(PrefStore::GetString("nul"), withNul);
  EXPECT_FALSE(PrefStore::HasKey("deleted"));
  PrefType t;
  ASSERT_TRUE(PrefStore::TypeOfKey("Car3", &t));
  EXPECT_EQ(t, PrefType::Int);
  EXPECT_EQ(PrefStore::Entries().size(), 6u);
}

TEST_F(PrefStoreTest, WritesReachDiskAtTheFrameEndOrOnSave) {
  ASSERT_TRUE(PrefStore::Open(dir.path));
  PrefStore::SetInt("a", 1);
  PrefStore::SetInt("a", 2);  // one queued change per key
  PrefStore::SetInt("b", 1);
  EXPECT_EQ(PrefStore::pendingCount(), 2u);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(PrefStore::pendingCount(), 0u);

  PrefStore::SetInt("saved", 1);
  EXPECT_TRUE(PrefStore::Save());
  PrefStore::SetInt("lost", 1);  // the frame never ends: like a crash mid-frame
  Relaunch();
  EXPECT_EQ(PrefStore::GetInt("a"), 2);
  EXPECT_EQ(PrefStore::GetInt("b"), 1);
  EXPECT_EQ(PrefStore::GetInt("saved"), 1);
  EXPECT_FALSE(PrefStore::HasKey("lost"));

  // After Close the store keeps working in memory and no longer commits.
  PrefStore::Close();
  PrefStore::SetInt("memory", 1);
  EXPECT_EQ(PrefStore::GetInt("memory"), 1);
  EXPECT_EQ(PrefStore::pendingCount(), 0u);
  Engine::Get().Frame(1.0 / 60);
  Relaunch();
  EXPECT_FALSE(PrefStore::HasKey("memory"));
  EXPECT_EQ(PrefStore::GetInt("a"), 2);
}
