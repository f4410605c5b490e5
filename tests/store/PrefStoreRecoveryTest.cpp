// Opening a bad store: unreadable files are moved aside and a fresh store starts;
// unusable directories and busy stores are left untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Log.h"
#include "runtime/store/PrefStore.h"
#include "tests/store/TempDir.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

struct PrefStoreRecovery : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  std::string Errors() {
    std::string all;
    for (auto& l : Debug::TakeCaptured()) all += l + "\n";
    return all;
  }
  std::vector<std::string> MovedAside(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.db.unreadable-", 0) == 0) out.push_back(e.path().string());
    return out;
  }
};

// A failed ASSERT returns from this helper only; the calling test carries on. On success the
// connection is closed before returning, so no lock is left for a later Open to meet.
void Sql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store with enough keys to span several pages.
void MakeStore(const std::string& dir) {
  PrefStore::ResetForTests();
  ASSERT_TRUE(PrefStore::Open(dir));
  // The values alone take 400 * 40 = 16000 bytes, which puts the file above the 3 * 4096 = 12288
  // bytes that the damaged-pages case needs.
  for (int i = 0; i < 400; ++i) PrefStore::SetString("key" + std::to_string(i), std::string(40, 'v'));
  // No frame runs here, so it is Close that gets the queued writes into the file.
  PrefStore::Close();
  PrefStore::ResetForTests();
}

}  // namespace

TEST_F(PrefStoreRecovery, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  // Each damage function gets the directory as well as the file, because one case has to build a
  // whole store before spoiling it.
  struct Case {
    const char* name;
    std::function<void(const std::string& dir, const std::string& file)> damage;
  } cases[] = {
      {"not a database", [](auto&, auto& file) { WriteFile(file, "this is no database, just text\n"); }},
      {"damaged pages",
       [](auto& dir, auto& file) {
         MakeStore(dir);
         std::string bytes = ReadFile(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 12287 and keeps the first 4096, which hold the SQLite header.
         // The file still begins like a database, unlike the plain text case.
         for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
         WriteFile(file, bytes);
       }},
      {"foreign table", [](auto&, auto& file) { Sql(file, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);"); }},
      {"a directory in its place", [](auto&, auto& file) { fs::create_directory(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / PrefStore::kFileName;
    c.damage(dir.path, file);
    // Both facts are taken before Open, because afterwards this path holds the fresh store.
    const bool wasDir = fs::is_directory(file);
    const std::string original = wasDir ? "" : ReadFile(file);
    // Throws away anything logged while the damage was being set up, so the later check sees the
    // messages from Open.
    Errors();

    ASSERT_TRUE(PrefStore::Open(dir.path));
    EXPECT_TRUE(PrefStore::persistent());
    EXPECT_TRUE(PrefStore::Entries().empty());

    // The old file is kept, byte for byte, and the player is told where it went.
    auto moved = MovedAside(dir.path);
    ASSERT_EQ(moved.size(), 1u);
    if (!wasDir) {
      EXPECT_TRUE(ReadFile(moved[0]) == original) << "the moved file was changed";
    }
    std::string errors = Errors();
    EXPECT_NE(errors.find(moved[0]), std::string::npos) << errors;

    // The fresh store works and persists.
    PrefStore::SetInt("Coin", 500);
    PrefStore::Close();
    PrefStore::ResetForTests();
    ASSERT_TRUE(PrefStore::Open(dir.path));
    EXPECT_EQ(PrefStore::GetInt("Coin"), 500);
    // Still one: the second Open found a good file and moved nothing.
    EXPECT_EQ(MovedAside(dir.path).size(), 1u);
    PrefStore::ResetForTests();
  }
}

TEST_F(PrefStoreRecovery, SecondBadFileGetsItsOwnName) {
  TempDir dir;
  const std::string file = dir / PrefStore::kFileName;
  WriteFile(file, "first bad file");
  ASSERT_TRUE(PrefStore::Open(dir.path));
  // Drops the fresh store that the first Open put in place, so that the path can be overwritten
  // with another bad file.
  PrefStore::ResetForTests();
  WriteFile(file, "second bad file");
  ASSERT_TRUE(PrefStore::Open(dir.path));
  auto moved = MovedAside(dir.path);
  ASSERT_EQ(moved.size(), 2u);
  // A set makes the comparison independent of directory order. Had the second move reused the
  // first name, the first text would be lost.
  std::set<std::string> contents{ReadFile(moved[0]), ReadFile(moved[1])};
  EXPECT_EQ(contents, (std::set<std::string>{"first bad file", "second bad file"}));
}

TEST_F(PrefStoreRecovery, UnusableDataDirectoryLeavesEverythingAndRunsInMemory) {
  TempDir dir;
  const std::string plainFile = dir / "not-a-dir";
  WriteFile(plainFile, "player's file");
  // The paths fail in different ways: no path at all, a path that is a plain file, and a path
  // below a plain file, where no directory can be created.
  struct Case {
    std::string dataDir;
    std::string named;  // what the message must name
  } cases[] = {
      {"", "no data directory"},
      {plainFile, plainFile},
      {plainFile + "/sub", plainFile + "/sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataDir);
    EXPECT_FALSE(PrefStore::Open(c.dataDir));
    EXPECT_FALSE(PrefStore::persistent());
    std::string errors = Errors();
    EXPECT_NE(errors.find(c.named), std::string::npos) << errors;
    EXPECT_NE(errors.find("will not be saved"), std::string::npos) << errors;
    PrefStore::SetInt("Coin", 500);
    // A frame end normally commits. Here the value has to stay readable in memory while the disk
    // is left alone.
    Engine::Get().Frame(1.0 / 60);
    EXPECT_EQ(PrefStore::GetInt("Coin"), 500);
    EXPECT_EQ(ReadFile(plainFile), "player's file");
    PrefStore::ResetForTests();
  }
  // Only not-a-dir may be there: no store, moved file or new directory has appeared beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST_F(PrefStoreRecovery, LockedDirectoryIsNotTouched) {
  TempDir dir;
  const std::string data = dir / "data";
  MakeStore(data);
  const std::string before = ReadFile(data + "/" + PrefStore::kFileName);
  ASSERT_EQ(chmod(data.c_str(), 0), 0);
  EXPECT_FALSE(PrefStore::Open(data));
  std::string errors = Errors();
  EXPECT_NE(errors.find(data), std::string::npos) << errors;
  PrefStore::SetInt("Coin", 1);
  Engine::Get().Frame(1.0 / 60);
  ASSERT_EQ(chmod(data.c_str(), 0700), 0);
  EXPECT_EQ(ReadFile(data + "/" + PrefStore::kFileName), before);
  EXPECT_TRUE(MovedAside(data).empty());
}

TEST_F(PrefStoreRecovery, ReadOnlyStoreIsLoadedButLeftAlone) {
  TempDir dir;
  MakeStore(dir.path);
  const std::string file = dir / PrefStore::kFileName;
  const std::string before = ReadFile(file);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_FALSE(PrefStore::Open(dir.path));
  EXPECT_FALSE(PrefStore::persistent());
  EXPECT_EQ(PrefStore::GetString("key7"), std::string(40, 'v'));  // the player still sees progress
  std::string errors = Errors();
  EXPECT_NE(errors.find("read-only"), std::string::npos) << errors;
  PrefStore::SetInt("Coin", 1);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(ReadFile(file) == before);
  EXPECT_TRUE(MovedAside(dir.path).empty());
}

TEST_F(PrefStoreRecovery, StoreHeldByAnotherProcessIsLeftAlone) {
  TempDir dir;
  MakeStore(dir.path);
  const std::string file = dir / PrefStore::kFileName;
  // Another instance of the game holding the store exclusively.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // The transaction is left open with its update uncommitted, so Open meets a healthy file under a
  // live lock, which must not count as unreadable.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 'w';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);

  EXPECT_FALSE(PrefStore::Open(dir.path));
  EXPECT_TRUE(MovedAside(dir.path).empty());
  std::string errors = Errors();
  EXPECT_NE(errors.find("left as it is"), std::string::npos) << errors;

  // Undoes the update to 'w', so key7 must read as forty v's again once the lock is gone.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PrefStore::ResetForTests();
  ASSERT_TRUE(PrefStore::Open(dir.path));
  EXPECT_EQ(PrefStore::GetString("key7"), std::string(40, 'v'));
}

TEST_F(PrefStoreRecovery, CommitRefusedByABusyFileIsKeptAndRetried) {
  TempDir dir;
  ASSERT_TRUE(PrefStore::Open(dir.path));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / PrefStore::kFileName).c_str(), &other), SQLITE_OK);
  // The store is already open when this lock is taken, so the commits are refused and not the
  // Open.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  PrefStore::SetInt("Coin", 900);
  for (int i = 0; i < 3; ++i) Engine::Get().Frame(1.0 / 60);
  // Three refused frame ends leave the one changed key queued once, neither dropped nor added
  // again.
  EXPECT_EQ(PrefStore::pendingCount(), 1u);
  EXPECT_FALSE(PrefStore::Save());
  std::string errors = Errors();
  size_t first = errors.find("cannot save");
  ASSERT_NE(first, std::string::npos) << errors;
  // Three frames and one Save make four failed attempts, yet the message may appear only once.
  EXPECT_EQ(errors.find("cannot save", first + 1), std::string::npos) << "reported every frame:\n" << errors;

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // No new write is made: the next frame end must commit the queued 900 by itself.
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(PrefStore::pendingCount(), 0u);
  PrefStore::ResetForTests();
  ASSERT_TRUE(PrefStore::Open(dir.path));
  EXPECT_EQ(PrefStore::GetInt("Coin"), 900);
}

// A row whose value does not fit its type (edited by hand, or written by another
// program) reads as absent instead of wrapped or infinite, and the store says so once.
TEST_F(PrefStoreRecovery, StoredValuesThatDoNotFitTheirTypeReadAsAbsent) {
  TempDir dir;
  MakeStore(dir.path);
  Sql(dir / PrefStore::kFileName,
      "INSERT INTO prefs VALUES ('big', 'int', 4294967296), ('low', 'int', -2147483649), ('word', 'int', 'abc'),"
      " ('real', 'int', 2.5), ('huge', 'float', 1e300), ('inf', 'float', 9e999), ('nan', 'float', NULL),"
      " ('max', 'int', 2147483647), ('half', 'float', 0.5), ('whole', 'float', 3)");
  ASSERT_TRUE(PrefStore::Open(dir.path));
  const char* absent[] = {"big", "low", "word", "real", "huge", "inf", "nan"};
  for (const char* k : absent) EXPECT_FALSE(PrefStore::HasKey(k)) << k;
  EXPECT_EQ(PrefStore::GetInt("big", -7), -7);
  EXPECT_EQ(PrefStore::GetInt("max"), 2147483647);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat("half"), 0.5f);
  EXPECT_FLOAT_EQ(PrefStore::GetFloat("whole"), 3.0f);
  std::string errors = Errors();
  EXPECT_NE(errors.find("7 values that do not fit their type"), std::string::npos) << errors;
}

TEST_F(PrefStoreRecovery, ANonFiniteFloatIsRefusedAndTheKeyKeepsItsValue) {
  TempDir dir;
  ASSERT_TRUE(PrefStore::Open(dir.path));
  PrefStore::SetFloat("MUSIC", 0.4f);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(PrefStore::SetFloat("MUSIC", bad));
    EXPECT_FALSE(PrefStore::SetFloat("Fresh", bad));
  }
  EXPECT_TRUE(PrefStore::Save());
  PrefStore::Close();
  PrefStore::ResetForTests();
  ASSERT_TRUE(PrefStore::Open(dir.path));
  EXPECT_FLOAT_EQ(PrefStore::GetFloat("MUSIC"), 0.4f);
  EXPECT_FALSE(PrefStore::HasKey("Fresh"));
  EXPECT_NE(Errors().find("refused to store NaN under 'MUSIC'"), std::string::npos);
}
