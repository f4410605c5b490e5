// Hostile input to the real binary, one table per class of fault: numbers out of range,
// nesting far too deep, files that are not files, content the validator used to let
// through. Each input must become the refusal or content error the game gives for a
// syntax error (naming the file), never an abort, a hang or a silent change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuswayProcess.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}
const std::string kDigits400(400, '7');

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A copy of the game's content under `dir`/content with `from` replaced by `to` in one
// file (the test fails when `from` is not there, so a content change cannot void it).
std::string ContentWith(const TempDir& dir, const std::string& file, const std::string& from, const std::string& to) {
  fs::path root = fs::path(dir.path()) / "content";
  fs::copy(fs::path(BUSWAY_SOURCE_DIR) / "content", root, fs::copy_options::recursive);
  std::string text = ReadAll(root / file);
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << file << " has no " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  std::ofstream(root / file, std::ios::trunc) << text;
  return root.string();
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name) << text;
  return dir / name;
}

// The session answers `line` with a refusal containing `reasonHas` and goes on serving.
void ExpectRefusedAndAlive(ControlSession& s, const std::string& line, const std::string& reasonHas) {
  json a = s.SendLine(line);
  EXPECT_EQ(a.value("ok", true), false) << a.dump().substr(0, 300);
  EXPECT_NE(a.value("error", std::string()).find(reasonHas), std::string::npos) << a.dump().substr(0, 300);
  EXPECT_TRUE(s.Send({{"cmd", "state"}}).value("ok", false)) << "the session died after " << line.substr(0, 80);
}

struct ContentCase {
  const char* what;
  const char* file;
  std::string from, to;
  std::string errorHas;  // besides the file's name
};

// --validate-content on the changed copy fails with a content error naming the file.
void ExpectContentError(const ContentCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  std::string root = ContentWith(dir, c.file, c.from, c.to);
  RunResult r = RunBusway({"--validate-content", "--content", root}, "", 60);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("content error"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(fs::path(c.file).filename().string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.errorHas), std::string::npos) << r.err;
}

}  // namespace

TEST(HostileInputScenario, NumbersOutOfRangeInARequestAreRefusedAndTheSessionGoesOn) {
  const std::string lines[] = {
      R"({"cmd":"advance","seconds":1e400})",
      R"({"cmd":"advance","seconds":-1e400})",
      R"({"cmd":"advance","seconds":1.8e308})",
      R"({"cmd":"frames","count":)" + kDigits400 + "}",
      R"({"cmd":"state","nobody":[1, 2, -)" + kDigits400 + "]}",
      R"({"cmd":"press","target":"MenuManager.ModeNext","arg":{"deep":[1E+999]}})",
      R"({"cmd":"setpref","key":"Coin","type":"float","value":-0.5e99999})",
  };
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 80));
    ExpectRefusedAndAlive(s, line, "number overflow");
  }
  EXPECT_EQ(s.Quit(), 0);
}

TEST(HostileInputScenario, NumbersOutOfRangeInContentAreContentErrorsNamingTheFile) {
  const ContentCase cases[] = {
      {"a scene field", "scenes/Splash.json", R"("sortOrder": 0)", R"("sortOrder": 1e400)", "number overflow"},
      {"an integer field beyond int", "scenes/Splash.json", R"("sortOrder": 0)", R"("sortOrder": 4294967296)",
       "does not fit"},
      // 2^32 + 5 used to wrap to layer 5 ("UI") and pass.
      {"a layer that wraps", "scenes/Splash.json", R"("name": "SplashScreen",)",
       R"("name": "SplashScreen", "layer": 4294967301,)", "unknown layer 4294967301"},
      {"a prefab", "prefabs/SoundManager.json", R"("loop": true)", R"("loop": true, "volume": -1e400)",
       "number overflow"},
      {"an audio recipe", "audio/ui.json", R"("peak": 0.55)", R"("peak": 1.8e308)", "number overflow"},
      {"a recipe number beyond float", "audio/ui.json", R"("peak": 0.55)", R"("peak": 1e300)", "peak"},
      {"the scene list", "scenes.json", R"("index": 5)", R"("index": )" + kDigits400, "number overflow"},
      {"a scene index beyond int", "scenes.json", R"("index": 5)", R"("index": 4294967296)", "does not fit"},
  };
  for (const ContentCase& c : cases) ExpectContentError(c);

  // A headless start loads the same files: it stops with the same error, not an abort.
  TempDir dir;
  std::string root = ContentWith(dir, "prefabs/SoundManager.json", R"("loop": true)", R"("loop": true, "volume": 1e400)");
  RunResult r = RunBusway({"--headless", "--seconds", "2", "--content", root, "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("SoundManager.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("number overflow"), std::string::npos) << r.err;
}

TEST(HostileInputScenario, NumbersOutOfRangeInTheOtherFilesStopNothing) {
  // The --ads file: refused at start, naming the file and the reason.
  const std::pair<std::string, std::string> ads[] = {
      {R"({"seed": 1e400})", "number overflow"},
      {R"({"admob": {"interstitial": {"fill": )" + kDigits400 + "}}}", "number overflow"},
      // 2^64: a whole number to JSON, but no seed.
      {R"({"seed": 18446744073709551616})", "seed: expected a whole number"},
  };
  for (const auto& [text, why] : ads) {
    SCOPED_TRACE(text.substr(0, 60));
    TempDir dir;
    RunResult r = RunBusway({"--headless", "--seconds", "1", "--data-dir", dir / "data", "--ads", Write(dir, "ads.json", text)});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("ads.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
  }
  // A remote template and the analytics outbox are read while the game runs: the
  // template is refused as a whole, bad outbox lines are dropped; the game plays on.
  TempDir dir;
  fs::create_directories(dir / "data");
  std::string tmpl = Write(dir, "rc.json",
                           R"({"parameters": {"AdCoolDownCounter": {"defaultValue": {"value": 1e400}},
                               "Other": {"defaultValue": {"value": "1", "useInAppDefault": "yes"}}}})");
  Write(dir, "data/analytics_outbox.jsonl",
        "{\"name\":\"a\",\"timestamp_micros\":1e400}\n{\"name\":\"b\",\"timestamp_micros\":\"soon\"}\n"
        "{\"name\":\"c\",\"timestamp_micros\":18446744073709551615}\n{\"name\":" + kDigits400 + "}\n");
  RunResult r = RunBusway(
      {"--headless", "--seconds", "12", "--verbose", "--data-dir", dir / "data", "--remote-config", "file:" + tmpl});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.timedOut);
  EXPECT_NE(r.err.find("4 unreadable lines"), std::string::npos) << r.err;
}

TEST(HostileInputScenario, NestingTooDeepIsRefusedBeforeAnythingIsBuilt) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  const std::string lines[] = {
      Nested(100000, "[", "", "]"),
      R"({"cmd":"press","target":"MenuManager.ModeNext","arg":)" + Nested(100000, "[", "", "]") + "}",
      R"({"cmd":"state","x":)" + Nested(100000, "{\"a\":", "1", "}") + "}",
      R"({"cmd":"advance","seconds":1,"until":)" + Nested(300, "[", "\"A\"", "]") + "}",
      // Unbalanced: the parser would fail at the end, after building all of it.
      R"({"cmd":"expect","pref":"Coin","equals":)" + Nested(50000, "[", "", "") ,
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 80));
    ExpectRefusedAndAlive(s, line, "levels deep");
  }
  EXPECT_EQ(s.Quit(), 0);

  const ContentCase content[] = {
      {"a scene field", "scenes/Splash.json", R"("sortOrder": 0)", R"("sortOrder": )" + Nested(100000, "[", "0", "]"),
       "levels deep"},
      {"a recipe", "audio/ui.json", R"("peak": 0.55)", R"("peak": )" + Nested(20000, "{\"a\":", "0", "}"), "levels deep"},
  };
  for (const ContentCase& c : content) ExpectContentError(c);

  TempDir dir;
  RunResult ads = RunBusway({"--headless", "--seconds", "1", "--data-dir", dir / "data", "--ads",
                             Write(dir, "ads.json", R"({"geo": )" + Nested(100000, "[", "", "]") + "}")});
  EXPECT_EQ(ads.exitCode, 1) << ads.err;
  EXPECT_NE(ads.err.find("ads.json"), std::string::npos) << ads.err;
  EXPECT_NE(ads.err.find("levels deep"), std::string::npos) << ads.err;
  RunResult rc = RunBusway({"--headless", "--seconds", "8", "--data-dir", dir / "data2", "--remote-config",
                            "file:" + Write(dir, "rc.json", R"({"parameters": )" + Nested(100000, "[", "", "]") + "}")});
  EXPECT_EQ(rc.exitCode, 0) << rc.err;
}

TEST(HostileInputScenario, FilesThatAreNotFilesAreRefusedWithoutWaiting) {
  TempDir dir;
  fs::create_directories(dir / "a-directory.json");
  ASSERT_EQ(mkfifo((dir / "a-fifo.json").c_str(), 0600), 0);
  // --ads: refused at start with what the path is.
  const std::pair<std::string, std::string> ads[] = {
      {dir / "a-directory.json", "is a directory"}, {dir / "a-fifo.json", "FIFO"}, {"/dev/zero", "is a device"}};
  for (const auto& [path, why] : ads) {
    SCOPED_TRACE(path);
    RunResult r = RunBusway({"--headless", "--seconds", "1", "--data-dir", dir / "data", "--ads", path}, "", 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
  }
  // --remote-config file: a FIFO no one writes: the fetch fails, quitting does not wait.
  {
    ControlSession s({"--data-dir", dir / "data", "--remote-config", "file:" + (dir / "a-fifo.json")}, 30);
    EXPECT_TRUE(s.Send({{"cmd", "advance"}, {"seconds", 3}}).value("ok", false));
    EXPECT_EQ(s.Quit(), 0);
  }
  // Content: a scene list, a recipe and a prefab that are not regular files.
  struct Case {
    const char* file;
    bool fifo;
    const char* why;
  };
  const Case content[] = {{"scenes.json", false, "is a directory"},
                          {"audio/odd.json", true, "FIFO"},
                          {"prefabs/odd.json", false, "is a directory"},
                          {"prefabs/career/odd.json", true, "FIFO"}};
  for (const Case& c : content) {
    SCOPED_TRACE(c.file);
    TempDir d;
    fs::path root = fs::path(d.path()) / "content";
    fs::copy(fs::path(BUSWAY_SOURCE_DIR) / "content", root, fs::copy_options::recursive);
    fs::remove(root / c.file);
    if (c.fifo) ASSERT_EQ(mkfifo((root / c.file).c_str(), 0600), 0);
    else fs::create_directories(root / c.file);
    RunResult r = RunBusway({"--validate-content", "--content", root.string()}, "", 60);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
}

TEST(HostileInputScenario, ARequestWithAKeyTwiceIsRefused) {
  TempDir data;
  ControlSession s({"--data-dir", data.path()});
  for (const char* line : {R"({"cmd":"advance","seconds":1,"seconds":1e9})", R"({"cmd":"state","cmd":"quit"})",
                           R"({"cmd":"press","target":"MenuManager.ModeNext","arg":{"a":1,"b":2,"a":3}})"}) {
    SCOPED_TRACE(line);
    ExpectRefusedAndAlive(s, line, "appears twice");
  }
  EXPECT_EQ(s.Quit(), 0);
}

TEST(HostileInputScenario, ValidateContentRefusesWhatTheGameWouldLoadWrongly) {
  const ContentCase cases[] = {
      {"a second scene 1 (it replaced the main menu)", "scenes.json", R"("index": 5)", R"("index": 1)",
       "index 1 is already scene 'MainMenu'"},
      {"a scene name twice", "scenes.json", R"("name": "track")", R"("name": "Career")", "'Career' is already used"},
      {"a scene file twice", "scenes.json", R"("file": "scenes/Track.json")", R"("file": "scenes/Menu.json")",
       "is already scene 'MainMenu'"},
      {"a recipe value out of its range", "audio/ui.json", R"("peak": 0.55)", R"("peak": 5)", "\"peak\" out of range"},
      {"a recipe that is not JSON", "audio/music.json", R"("clips": {)", R"("clips": {{)", "parse error"},
      {"a clip defined twice", "audio/weather.json", R"("rain_loop_a": {)", R"("ui_click": {)",
       "'ui_click' is already defined"},
      // JSON keeps the last of two equal keys without a word.
      {"a clip defined twice in one file", "audio/ui.json", R"("ui_click": {)", R"("ui_click": {}, "ui_click": {)",
       "key \"ui_click\" appears twice"},
      {"a field given twice", "scenes/Splash.json", R"("sortOrder": 0)", R"("sortOrder": 0, "sortOrder": 1)",
       "key \"sortOrder\" appears twice"},
      {"a recipe value of the wrong type", "audio/ui.json", R"("peak": 0.55)", R"("peak": "loud")",
       "\"peak\" must be a number"},
  };
  for (const ContentCase& c : cases) ExpectContentError(c);
}
