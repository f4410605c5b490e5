// The analytics client: name rules, the mend for readable event names, the durable
// log and its failure modes.
#include <thread>

#include "runtime/core/Time.h"
#include "runtime/platform/Platform.h"
#include "sdk/firebase/AnalyticsNames.h"
#include "tests/sdk/HttpTestServer.h"
#include "tests/sdk/AnalyticsTestSupport.h"

using namespace sdk::firebase;
using sdk::AnalyticsLog;
// Gives these tests their own suite name; the temporary directory and the resets come from
// AnalyticsFixture.
struct AnalyticsClient : bwtest::AnalyticsFixture {};

// The checks return an empty string for an accepted name and the reason for a refused one. The
// table sits right on the length limit: four runs of "abcdefghij" make 40 characters and pass, the
// same text plus "k" makes 41 and fails. The last row holds a UTF-8 letter, which is refused as
// well.
TEST(AnalyticsNames, EventNameRules) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"app_open", true}, {"ad_impression", true}, {"LEVEL_COMPLETE", true}, {"a", true},
      {"OPENED_garagePanel", true}, {"abcdefghijabcdefghijabcdefghijabcdefghij", true},
      {"", false}, {"abcdefghijabcdefghijabcdefghijabcdefghijk", false}, {"1level", false}, {"_x", false},
      {"LEVEL COMPLETE", false}, {"a-b", false}, {"firebase_x", false}, {"google_y", false}, {"ga_z", false},
      {"first_open", false}, {"session_start", false}, {"user_engagement", false}, {"caf\xc3\xa9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckEventName(c.name).empty(), c.ok) << c.name << ": " << CheckEventName(c.name);
  EXPECT_TRUE(CheckParameterName("ad_platform").empty());
  EXPECT_FALSE(CheckParameterName("firebase_screen").empty());
  EXPECT_TRUE(CheckUserPropertyName("sign_up_method").empty());
  // User properties have a tighter limit than events: this name has 29 characters and would fit
  // within the 40 of an event name.
  EXPECT_FALSE(CheckUserPropertyName("a_user_property_name_too_long").empty());
}

// Spaces become underscores and the result is cut to 40 characters. "USER ENTERD IN CAREER LEVEL
// MODE GAMEPLAY" has 41, so it loses its final Y, while the OPENWORLD variant has 38 and stays
// whole. Names that already obey the rules come back unchanged.
TEST(AnalyticsNames, GameNamesAreMendedForUpload) {
  struct Case {
    const char* sent;
    const char* uploaded;
  } cases[] = {
      {"LEVEL COMPLETE", "LEVEL_COMPLETE"},
      {"STARTED LEVEL3", "STARTED_LEVEL3"},
      {"USER ENTERD IN CAREER LEVEL MODE GAMEPLAY", "USER_ENTERD_IN_CAREER_LEVEL_MODE_GAMEPLA"},
      {"USER ENTERD IN OPENWORLD MODE GAMEPLAY", "USER_ENTERD_IN_OPENWORLD_MODE_GAMEPLAY"},
      {"RETURN TO MAINMENU FROM GAMEPLAY", "RETURN_TO_MAINMENU_FROM_GAMEPLAY"},
      {"OFFROAD_LEVEL_FAIL", "OFFROAD_LEVEL_FAIL"},
      {"app_open", "app_open"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UploadEventName(c.sent), c.uploaded);
    // The mended name goes back through the check, so a change to either function that makes them
    // disagree fails here.
    EXPECT_TRUE(CheckEventName(UploadEventName(c.sent)).empty()) << c.sent;
  }
}

TEST_F(AnalyticsClient, EventsGoToTheLogAsTheGameSentThem) {
  EXPECT_TRUE(Analytics::LogEvent("LEVEL COMPLETE"));
  EXPECT_TRUE(Analytics::LogEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"value", 0.0125}, {"count", 3}}));
  auto records = AnalyticsLog::Get().Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].service, "firebase");
  EXPECT_EQ(records[0].name, "LEVEL COMPLETE");
  EXPECT_TRUE(records[0].params.empty());
  // Holds because no frame passes between logging and this check.
  EXPECT_EQ(records[0].frame, static_cast<int64_t>(bw::Time::frameCount()));
  EXPECT_EQ(records[1].params, (nlohmann::json{{"ad_platform", "AppLovin"}, {"value", 0.0125}, {"count", 3}}));

  auto lines = bwtest::ReadJsonLines(dir / AnalyticsLog::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "LEVEL COMPLETE");
  EXPECT_EQ(lines[0]["service"], "firebase");
  // An event without parameters still writes an object, so readers of the file need no special
  // case for null.
  EXPECT_TRUE(lines[0]["params"].is_object());
  ASSERT_TRUE(lines[0]["time"].is_string());
  // Ten characters of date, the T, twelve of time with milliseconds and the Z make 24.
  EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 24u);  // 2024-05-01T13:45:00.123Z
  EXPECT_EQ(lines[1]["params"]["ad_platform"], "AppLovin");

  // Other services write into the same log under their own names.
  AnalyticsLog::Get().Record("gameanalytics", "ad:max:interstitial", {{"revenue", 0.01}});
  // `lines` is a snapshot, so the file has to be read again to see the appended record.
  lines = bwtest::ReadJsonLines(dir / AnalyticsLog::kFileName);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]["service"], "gameanalytics");
}

// LogEvent lets a space pass because it can be mended, but a hyphen, a leading digit or a reserved
// name is refused. One bad parameter refuses the whole event rather than just that parameter,
// which is why the log is still empty after the ten cases.
TEST_F(AnalyticsClient, RefusedEventsWriteAnErrorAndAreDropped) {
  std::vector<Parameter> many;
  // p0 to p25 make 26 distinct names, one past the limit; the first 25 are reused below as the
  // largest accepted set.
  for (int i = 0; i < 26; ++i) many.emplace_back("p" + std::to_string(i), i);
  struct Case {
    std::string name;
    std::vector<Parameter> params;
    const char* why;
  } cases[] = {
      {"1 LEVEL", {}, "start with a letter"},
      {"LEVEL-COMPLETE", {}, "only letters"},
      {"firebase_campaign", {}, "reserved prefix"},
      {"first_open", {}, "reserved"},
      {"", {}, "empty"},
      {"ok_name", many, "more than 25"},
      {"ok_name", {{"ga_session", "x"}}, "reserved prefix"},
      {"ok_name", {{"two words", "x"}}, "only letters"},
      {"ok_name", {{"long", std::string(101, 'v')}}, "longer than 100"},
      {"ok_name", {{"same", "a"}, {"same", "b"}}, "twice"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Analytics::LogEvent(c.name, c.params)) << c.name;
    // Captured empties the captured messages as it searches, so a case cannot pass on the error of
    // the case before it.
    EXPECT_TRUE(Captured(c.why)) << c.name << " should be refused for: " << c.why;
  }
  EXPECT_TRUE(AnalyticsLog::Get().Records().empty());
  // Limits themselves are fine.
  std::vector<Parameter> twentyFive(many.begin(), many.begin() + 25);
  EXPECT_TRUE(Analytics::LogEvent("ok_name", twentyFive));
  // 100 characters pass, where the 101 in the table were refused.
  EXPECT_TRUE(Analytics::LogEvent("ok_name", {{"v", std::string(100, 'v')}}));
}

TEST_F(AnalyticsClient, CollectionSwitchAndUnavailableClient) {
  Analytics::SetAnalyticsCollectionEnabled(false);
  EXPECT_FALSE(Analytics::LogEvent("app_open"));
  EXPECT_TRUE(AnalyticsLog::Get().Records().empty());
  Analytics::SetAnalyticsCollectionEnabled(true);
  EXPECT_TRUE(Analytics::LogEvent("app_open"));
  // One record, not two: the event sent while collection was off is dropped, not kept for later.
  EXPECT_EQ(AnalyticsLog::Get().Records().size(), 1u);

  Settings::SetDependencyStatus(5);
  auto t = App::CheckAndFixDependenciesAsync();
  // The status set above takes effect through the check, so the check has to finish before the
  // next LogEvent can be expected to fail.
  ASSERT_TRUE(bwtest::PumpUntil([&] { return t.IsCompleted(); }, 5));
  EXPECT_FALSE(Analytics::LogEvent("app_open"));
  EXPECT_EQ(AnalyticsLog::Get().Records().size(), 1u);
  // The fixture's TearDown does not reset App, so the failed check is undone here.
  App::Reset();
}

TEST_F(AnalyticsClient, UnwritableLogKeepsRecordsInMemoryWithOneError) {
  // A regular file stands where a parent directory is needed, so "plainfile/sub" cannot be created
  // whatever rights the user has.
  std::ofstream(dir / "plainfile") << "x";
  Settings::SetDataDir((dir / "plainfile" / "sub").string());
  EXPECT_TRUE(Analytics::LogEvent("GAME PAUSED"));
  EXPECT_TRUE(Captured("cannot be written"));
  EXPECT_TRUE(Analytics::LogEvent("GAME PAUSED"));
  EXPECT_FALSE(Captured("cannot be written"));  // said once
  EXPECT_EQ(AnalyticsLog::Get().Records().size(), 2u);

  // The file follows the data directory when it changes.
  std::filesystem::path other = dir / "other";
  std::filesystem::create_directories(other);
  Settings::SetDataDir(other.string());
  EXPECT_TRUE(Analytics::LogEvent("LEVEL COMPLETE"));
  // One line: the two records kept in memory during the failure are not written to the new file
  // afterwards.
  EXPECT_EQ(bwtest::ReadJsonLines(other / AnalyticsLog::kFileName).size(), 1u);
  EXPECT_EQ(AnalyticsLog::Get().FilePath(), (other / AnalyticsLog::kFileName).string());
}

TEST_F(AnalyticsClient, RecordsFromManyThreadsAreAllKept) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) AnalyticsLog::Get().Record("solarengine", "ad_" + std::to_string(t), {{"i", i}});
    });
  // Joined before reading, so that the four times 50 records are in the log when they are counted.
  for (auto& th : threads) th.join();
  auto records = AnalyticsLog::Get().Records();
  ASSERT_EQ(records.size(), 200u);
  for (auto& r : records) EXPECT_EQ(r.frame, -1);  // not recorded on the main thread
}

TEST_F(AnalyticsClient, LogFileIsRotatedBeforeItGrowsTooBig) {
  std::vector<Parameter> params;
  for (int i = 0; i < 25; ++i) params.emplace_back("p" + std::to_string(i), std::string(100, 'x'));
  // Each line carries 25 values of 100 characters plus names and punctuation. At about 2.8 KB,
  // kMaxFileBytes / 2000 lines come to roughly 1.4 times the limit: enough for one rotation, with
  // both files staying under it.
  size_t n = AnalyticsLog::kMaxFileBytes / 2000;  // lines are ~2.8 KB: well past one file
  for (size_t i = 0; i < n; ++i) ASSERT_TRUE(Analytics::LogEvent("bulk", params));
  auto current = std::filesystem::file_size(dir / AnalyticsLog::kFileName);
  // file_size throws when the file is missing, so this line also proves that a rotation took
  // place.
  auto old = std::filesystem::file_size(dir / "analytics_events.1.jsonl");
  EXPECT_LE(current, AnalyticsLog::kMaxFileBytes);
  EXPECT_LE(old, AnalyticsLog::kMaxFileBytes);
  EXPECT_GT(current, 0u);
  // Rotation concerns the files; the list in memory keeps all n records.
  EXPECT_EQ(AnalyticsLog::Get().Records().size(), n);
}

TEST_F(AnalyticsClient, HeadlessRunsWithoutADataDirectoryWriteNothing) {
  Settings::SetDataDir("");
  // A precondition for the rest: the empty directory and path expected below are the headless
  // behaviour.
  ASSERT_EQ(bw::Platform::mode(), bw::PlatformMode::Headless);
  EXPECT_EQ(Settings::dataDirectory(), "");
  EXPECT_TRUE(Analytics::LogEvent("GAME PAUSED"));
  EXPECT_EQ(AnalyticsLog::Get().FilePath(), "");
  EXPECT_EQ(AnalyticsLog::Get().Records().size(), 1u);
}
