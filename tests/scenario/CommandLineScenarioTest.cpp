// The command line of the real binary: --help, bad flags, --validate-content, an
// unusable data directory and a missing display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuswayProcess.h"

using namespace scenario;
namespace fs = std::filesystem;

// The exit code is an ASSERT because the text of a failed run says nothing about the flags. Each
// flag is then looked up as a plain substring of standard output, so its order and layout in the
// help are free to change.
TEST(CommandLineScenario, HelpListsEveryFlag) {
  RunResult r = RunBusway({"--help"});
  ASSERT_EQ(r.exitCode, 0);
  // The list is kept by hand: a flag that the help shows but this list lacks goes unnoticed, so a
  // new flag has to be added here too.
  for (const char* flag : {"--headless", "--control", "--script", "--frame-dt", "--seed", "--data-dir", "--scene",
                           "--remote-config", "--analytics-url", "--ads", "--window", "--fullscreen", "--verbose",
                           "--validate-content", "--offscreen", "--content", "--seconds"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(CommandLineScenario, BadFlagsNameTheFlag) {
  struct Case {
    std::vector<std::string> args;
    // A part of the expected standard error text, which also labels the case in a failure trace.
    const char* says;
  };
  // The cases cover an unknown flag, a value out of range (0, -3), a missing or malformed value,
  // two modes at once and a stray argument.
  const Case cases[] = {
      {{"--fly"}, "unknown flag '--fly'"},
      {{"--frame-dt", "0"}, "--frame-dt"},
      {{"--frame-dt"}, "--frame-dt: missing S"},
      {{"--seed", "-3"}, "--seed"},
      {{"--window", "wide"}, "--window"},
      {{"--remote-config", "ftp://x"}, "--remote-config"},
      {{"--headless", "--control", "--script", "x"}, "choose one"},
      {{"stray"}, "unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    RunResult r = RunBusway(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(CommandLineScenario, UnknownSceneListsTheScenes) {
  TempDir data;
  // The one-second limit ends the run even if the scene name were accepted.
  RunResult r = RunBusway({"--headless", "--seconds", "1", "--scene", "Moon", "--data-dir", data.path()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("no scene 'Moon'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 MainMenu"), std::string::npos) << r.err;
}

TEST(CommandLineScenario, ValidateContentPassesOnTheGamesContent) {
  RunResult r = RunBusway({"--validate-content"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(CommandLineScenario, ValidateContentNamesFileAndObjectOfTheFirstError) {
  TempDir dir;
  // The whole content is copied first, so the scene overwritten below is the only difference from
  // content that validates.
  fs::copy(fs::path(BUSWAY_SOURCE_DIR) / "content", dir.path(), fs::copy_options::recursive);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // binary starts.
  std::ofstream(dir / "scenes/Career.json")
      << R"({"objects": [{"name": "Level", "children": [{"name": "Broken", "components": [{"type": "NoSuchThing"}]}]}]})";
  RunResult r = RunBusway({"--validate-content", "--content", dir.path()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("scenes/Career.json"), std::string::npos) << r.err;
  // The object is named by its path from the root: child "Broken" under "Level" gives
  // "Level/Broken".
  EXPECT_NE(r.err.find("Level/Broken"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;
}

// The player keeps playing, unsaved (StoreScenario has every kind of unwritable store).
TEST(CommandLineScenario, UnusableDataDirectoryPlaysOnAndGivesTheReason) {
  TempDir dir;
  // A regular file stands where a parent directory is needed, so "file/data" cannot be created,
  // whatever rights the user running the test has.
  std::ofstream(dir / "file") << "not a directory";
  RunResult r = RunBusway({"--headless", "--seconds", "1", "--data-dir", dir / "file/data"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(dir / "file/data"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("progress will not be saved"), std::string::npos) << r.err;
}

TEST(CommandLineScenario, WithoutADisplayTheWindowedGameSaysHowToRunHeadless) {
  TempDir dir;
  // Only the path is built here, so if it exists after the run, the game created it.
  std::string data = dir / "never";
  RunResult r = RunBusway({"--data-dir", data}, "", 30, {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("busway --headless --control"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(data)) << "nothing is written before the window opens";
}

TEST(CommandLineScenario, PlainHeadlessRunStopsAfterItsSecondsAndKeepsTheStore) {
  TempDir data;
  RunResult run = RunBusway({"--headless", "--seconds", "9", "--data-dir", data.path()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  // A second process on the same directory checks the balance through a one-line script on
  // standard input.
  RunResult check = RunBusway({"--headless", "--script", "/dev/stdin", "--data-dir", data.path()},
                              R"({"cmd":"expect","pref":"Coin","equals":500})" "\n");
  EXPECT_EQ(check.exitCode, 0) << check.err;
}
