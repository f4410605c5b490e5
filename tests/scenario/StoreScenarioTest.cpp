// The player store of the real binary when the disk will not take it: a store that
// cannot be written plays on unsaved and says so once, on stderr and on screen, in the
// same words; a store another process holds never stalls play, and a quit that cannot
// commit says so and exits non-zero.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BuswayProcess.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLead = "progress will not be saved this session: ";

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The stderr line that starts with the lead, without it.
std::string ReasonOnStderr(const std::string& err) {
  size_t at = err.find(kLead);
  if (at == std::string::npos) return "";
  size_t end = err.find('\n', at);
  return err.substr(at + std::string(kLead).size(), end == std::string::npos ? std::string::npos : end - at - std::string(kLead).size());
}

// Whether this process may make a private mount namespace (root, as in CI).
bool CanMountPrivately() {
  return geteuid() == 0 && std::system("unshare -m --propagation private true >/dev/null 2>&1") == 0;
}

}  // namespace

TEST(StoreScenario, AStoreThatCannotBeWrittenPlaysOnUnsavedAndSaysSoOnceInTheSameWords) {
  TempDir dir;
  std::ofstream(dir / "plain") << "a file where the data folder should be";
  // A folder whose permission bits forbid writing (root included).
  fs::create_directories(dir / "ro");
  chmod((dir / "ro").c_str(), 0555);
  // A store from an earlier session, then marked read-only.
  {
    RunResult first = RunBusway({"--headless", "--seconds", "0.5", "--data-dir", dir / "old"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    chmod((dir / "old/prefs.db").c_str(), 0444);
  }
  struct Case {
    const char* what;
    std::string dataDir;
    std::vector<std::string> wrapper;
    const char* reasonHas;
  };
  std::vector<Case> cases = {
      {"the data folder is a file", dir / "plain", {}, "plain"},
      {"a folder below a file", dir / "plain/data", {}, "plain/data"},
      {"the data folder is a device", "/dev/null", {}, "/dev/null"},
      {"a read-only folder", dir / "ro", {}, "permissions"},
      {"a read-only store file", dir / "old", {}, "read-only"},
  };
  if (CanMountPrivately()) {
    // A full disk at start: a 64 KiB file system filled before the game starts.
    fs::create_directories(dir / "full");
    cases.push_back({"a full disk",
                     dir / "full",
                     {"unshare", "-m", "--propagation", "private", "sh", "-c",
                      "mount -t tmpfs -o size=64k tmpfs \"$FULL\" && (head -c 1048576 /dev/zero > \"$FULL/fill\"; "
                      "true) 2>/dev/null && exec \"$@\"",
                      "sh"},
                     "full"});
  } else {
    std::printf("note: no private mount namespace here; the full-disk case is left out\n");
  }

  const std::string input = std::string(R"({"cmd":"advance","seconds":9})") + "\n" +
                            R"({"cmd":"find","path":"Notice/Panel/Text"})" + "\n" +
                            R"({"cmd":"expect","pref":"Coin","equals":500})" + "\n" +
                            R"({"cmd":"advance","seconds":10})" + "\n" +
                            R"({"cmd":"find","path":"Notice/Panel"})" + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = RunBusway({"--headless", "--control", "--data-dir", c.dataDir}, input, 60,
                            {"FULL=" + (dir / "full")}, c.wrapper);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, kLead), 1u) << r.err;
    std::string reason = ReasonOnStderr(r.err);
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << r.err;
    auto answers = r.answers();
    ASSERT_EQ(answers.size(), 5u) << r.out << r.err;
    // The game played on into the menu, with the start-up coins in memory.
    EXPECT_EQ(answers[0]["scene"]["index"], 1) << answers[0].dump();
    EXPECT_EQ(answers[2]["ok"], true) << answers[2].dump();
    // The player sees the very reason stderr gives, for a while, and then it goes.
    EXPECT_EQ(answers[1]["activeInHierarchy"], true) << answers[1].dump();
    EXPECT_EQ(answers[1]["text"], "Progress will not be saved this session: " + reason) << answers[1].dump();
    EXPECT_EQ(answers[4]["active"], false) << answers[4].dump();
  }
  // Nothing was written where the player's file was.
  EXPECT_EQ(fs::file_size(dir / "plain"), std::string("a file where the data folder should be").size());
  EXPECT_FALSE(fs::exists(dir / "ro/prefs.db"));
  EXPECT_FALSE(fs::exists(dir / "full/fill")) << "the full file system was private to the run";
}

TEST(StoreScenario, AStoreHeldByAnotherProcessNeverStopsPlayAndAQuitThatCannotCommitSaysSo) {
  struct Case {
    const char* what;
    double releaseAfter;  // seconds after the quit request; < 0: before it; huge: never
    int exitCode;
    bool saved;
  } cases[] = {
      {"released before the quit", -1, 0, true},
      {"released while the quit waits", 0.5, 0, true},
      {"held through the quit", 1e9, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    ControlSession s({"--data-dir", data.path()});
    ASSERT_TRUE(s.Send({{"cmd", "frames"}, {"count", 2}})["ok"]);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);

    ASSERT_TRUE(s.Send({{"cmd", "setpref"}, {"key", "Coin"}, {"type", "int"}, {"value", 777}})["ok"]);
    // Five seconds of play while the file is held: every frame goes on.
    json a = s.Send({{"cmd", "advance"}, {"seconds", 5}});
    ASSERT_TRUE(a["ok"]) << a.dump() << s.stderrText();
    EXPECT_NE(s.stderrText().find("cannot save the player store"), std::string::npos) << s.stderrText();

    std::thread release;
    auto unlock = [other] {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    };
    if (c.releaseAfter < 0) {
      unlock();
      s.Send({{"cmd", "frames"}, {"count", 1}});
    } else if (c.releaseAfter < 100) {
      release = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(c.releaseAfter));
        unlock();
      });
    }
    int rc = s.Quit();
    if (release.joinable()) release.join();
    if (c.releaseAfter >= 100) unlock();
    EXPECT_EQ(rc, c.exitCode) << s.stderrText();
    bool lostSaid = s.stderrText().find("changes of this session are lost") != std::string::npos;
    EXPECT_EQ(lostSaid, !c.saved) << s.stderrText();

    RunResult check = RunBusway({"--headless", "--control", "--data-dir", data.path()},
                                R"({"cmd":"expect","pref":"Coin","equals":777})" "\n");
    auto answers = check.answers();
    ASSERT_EQ(answers.size(), 1u) << check.out << check.err;
    EXPECT_EQ(answers[0]["ok"], c.saved) << answers[0].dump();
  }
}
