// Bad career data in the real binary: a "Level" beyond the levels, and level data with a
// stop asking for more passengers than the pool holds and a stop without its camera.
// Content validation refuses such data naming the problem; if it is played anyway, each
// problem is reported with an error line and the level still plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CareerPlay.h"

using namespace scenario;
namespace fs = std::filesystem;

namespace {

// The game's content folder, beside the tests in the source tree.
fs::path ContentDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "content"; }

bool AnyContains(const json& lines, const std::string& part) {
  for (const json& l : lines)
    if (l.is_string() && l.get<std::string>().find(part) != std::string::npos) return true;
  return false;
}

json* Named(json& list, const std::string& name) {
  for (json& o : list)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

json* Component(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

}  // namespace

TEST(CareerDataScenario, LevelBeyondTheLevelsPlaysTheFirstWithAnErrorLine) {
  TempDir data;
  CareerPlay play(data.path(), 42, 500);
  ASSERT_TRUE(play.WaitForHud());
  json log = play.Send({{"cmd", "log"}});
  EXPECT_TRUE(AnyContains(log["lines"], "\"Level\" 42 is not one of the")) << log.dump();
  EXPECT_EQ(play.PrefInt("Level"), 0) << "the reward and next-level flow follow the level played";
  std::vector<std::string> events = play.EventNames();
  EXPECT_NE(std::find(events.begin(), events.end(), "STARTED LEVEL1"), events.end());
  EXPECT_TRUE(play.Active("Levels/Level0"));
  EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
}

namespace {

// A copy of the game's content with the first level's data broken: its first stop waits
// for more passengers than the six of the pool (when `pool`), its second stop has no
// camera (when `camera`).
void BreakFirstLevel(const std::string& contentDir, bool pool, bool camera) {
  fs::copy(ContentDir(), contentDir, fs::copy_options::recursive);
  const fs::path scene = fs::path(contentDir) / "scenes" / "Career.json";
  json doc;
  {
    std::ifstream in(scene);
    ASSERT_TRUE(in) << scene;
    doc = json::parse(in, nullptr, true, true);
  }
  json* levels = Named(doc["objects"], "Levels");
  ASSERT_NE(levels, nullptr);
  json* level0 = Named((*levels)["children"], "Level0");
  ASSERT_NE(level0, nullptr);
  json* lv = Component(*level0, "Level");
  ASSERT_NE(lv, nullptr);
  if (pool) (*lv)["busStops"][0]["pessengerCount"] = 99;
  json* stops = Named((*level0)["children"], "Stops");
  ASSERT_NE(stops, nullptr);
  json* stop1 = Named((*stops)["children"], "Stop1");
  ASSERT_NE(stop1, nullptr);
  if (camera) (*Component(*stop1, "BusStop"))["virtualCamera"] = nullptr;
  std::ofstream(scene) << doc.dump();
}

}  // namespace

TEST(CareerDataScenario, ContentValidationRefusesBrokenLevelData) {
  struct Case {
    bool pool, camera;
    const char* says;
  };
  for (Case c : {Case{true, false, "level 0, stop 0 waits for 99 passengers"},
                 Case{false, true, "level 0, stop 1"}}) {
    SCOPED_TRACE(c.says);
    TempDir content;
    ASSERT_NO_FATAL_FAILURE(BreakFirstLevel(content.path(), c.pool, c.camera));
    RunResult r = RunBusway({"--validate-content", "--content", content.path()});
    EXPECT_NE(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("scenes/Career.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // The copy itself, unbroken, passes: the failures above are the data's.
  TempDir content;
  ASSERT_NO_FATAL_FAILURE(BreakFirstLevel(content.path(), false, false));
  RunResult r = RunBusway({"--validate-content", "--content", content.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(CareerDataScenario, BrokenLevelDataIsReportedAndTheLevelStillStarts) {
  TempDir data, content;
  ASSERT_NO_FATAL_FAILURE(BreakFirstLevel(content.path(), true, true));

  CareerPlay play(data.path(), 0, 500, {"--content", content.path()});
  ASSERT_TRUE(play.WaitForHud()) << play.session().stderrText();
  json problems = play.Send({{"cmd", "invoke"}, {"target", "LevelManager.ValidateLevels"}, {"args", json::array()}});
  ASSERT_TRUE(problems.value("ok", false)) << problems.dump();
  EXPECT_TRUE(AnyContains(problems["result"], "level 0 places")) << problems.dump();
  EXPECT_TRUE(AnyContains(problems["result"], "level 0, stop 1")) << problems.dump();
  EXPECT_TRUE(AnyContains(problems["result"], "has no camera")) << problems.dump();
  json log = play.Send({{"cmd", "log"}});
  EXPECT_TRUE(AnyContains(log["lines"], "has no camera")) << "reported at level start";
  EXPECT_TRUE(AnyContains(log["lines"], "more passengers than the pool holds"));
  // The pool is shared out as far as it goes: the first stop gets all six.
  EXPECT_EQ(play.Get("BusStop.pessengers", "Levels/Level0/Stops/Stop0").size(), 6u);
  std::vector<std::string> events = play.EventNames();
  EXPECT_NE(std::find(events.begin(), events.end(), "STARTED LEVEL1"), events.end());
  EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
}
