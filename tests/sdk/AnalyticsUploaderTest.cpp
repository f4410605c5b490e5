// Batch upload of analytics events to a loopback collector: body shape, batching,
// retries, refused batches, the durable queue across restarts and its bound.
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "runtime/platform/Platform.h"
#include "sdk/firebase/AnalyticsNames.h"
#include "tests/sdk/AnalyticsTestSupport.h"
#include "tests/sdk/HttpTestServer.h"

using namespace sdk::firebase;
// Logs events through Analytics::LogEvent and compares three places: what a loopback server
// received, what the outbox file holds and what the log said. A typical test starts a collector,
// sets the upload URL and the short delays, logs its events and then blocks in WaitUntilSent.
// Request handlers run on the server's threads, so what they record is shared with the test under
// a mutex. The restart tests call Reset on the uploader and go on in the same data directory.
struct AnalyticsUpload : bwtest::AnalyticsFixture {};
using bwtest::HttpTestServer;

namespace {
// Collects the bodies posted to /collect; answers `status` (settable per request).
struct Collector {
  HttpTestServer server;
  std::mutex mu;
  std::vector<nlohmann::json> bodies;
  // Called once for each request while mu is held, so a replacement must not lock mu or call
  // Names().
  std::function<int()> status = [] { return 204; };
  Collector() {
    server.server().Post("/mp/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lk(mu);
      res.status = status();
      // Only bodies answered with a 2xx status are kept: 204 / 100 is 2, while 503 / 100 is 5. A
      // refused attempt therefore leaves no trace in bodies or Names().
      if (res.status / 100 == 2) bodies.push_back(nlohmann::json::parse(req.body));
    });
  }
  // Flattens the accepted bodies in order of arrival, so one comparison with a list checks order,
  // loss and duplicates together, however the events were split into batches.
  std::vector<std::string> Names() {
    std::lock_guard lk(mu);
    std::vector<std::string> out;
    for (auto& b : bodies)
      for (auto& e : b["events"]) out.push_back(e["name"]);
    return out;
  }
};

// Cuts the gathering pause and the retry delays to fractions of a second, so that several attempts
// fit into the few seconds a test waits. The other options keep their defaults.
UploaderOptions Fast() {
  UploaderOptions o;
  o.gatherSeconds = 0.05;
  o.firstBackoff = 0.05;
  o.maxBackoff = 0.2;
  return o;
}

// The server ends with this scope, so the URL names a port it no longer listens on. Uploads then
// fail to connect instead of getting an HTTP status, which would be handled differently.
std::string DeadUrl() {
  HttpTestServer dead;
  EXPECT_TRUE(dead.Start());
  return dead.Url("/mp/collect");
}
}  // namespace

TEST_F(AnalyticsUpload, UploadsBatchesInMeasurementProtocolShape) {
  Collector c;
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect?api_secret=k&firebase_app_id=1:2:android:3"));
  AnalyticsUploader::Get().SetOptions(Fast());
  Analytics::SetUserProperty("sign_up_method", "Google");
  // These 29 events and the one below make 30. With at most 25 in a body they need at least two
  // bodies, for example 25 and 5, but the split depends on timing, so only the bounds and the
  // total are checked.
  for (int i = 0; i < 29; ++i) ASSERT_TRUE(Analytics::LogEvent("STARTED LEVEL" + std::to_string(i)));
  ASSERT_TRUE(Analytics::LogEvent("USER ENTERD IN CAREER LEVEL MODE GAMEPLAY", "slot", 2));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));

  std::lock_guard lk(c.mu);
  ASSERT_GE(c.bodies.size(), 2u);
  size_t total = 0;
  for (auto& b : c.bodies) {
    ASSERT_TRUE(b["app_instance_id"].is_string());
    EXPECT_EQ(b["app_instance_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(b["user_properties"]["sign_up_method"]["value"], "Google");
    EXPECT_LE(b["events"].size(), 25u);
    total += b["events"].size();
    for (auto& e : b["events"]) {
      EXPECT_TRUE(CheckEventName(e["name"]).empty()) << e["name"];
      EXPECT_TRUE(e["params"].contains("session_id"));
      EXPECT_TRUE(e["timestamp_micros"].is_number_integer());
    }
  }
  EXPECT_EQ(total, 30u);
  // The first event logged must be the first one sent, with the space in its name turned into an
  // underscore.
  EXPECT_EQ(c.bodies[0]["events"][0]["name"], "STARTED_LEVEL0");
  auto& last = c.bodies.back()["events"].back();
  // The logged name has 41 characters. The uploaded one has underscores for spaces and is cut to
  // 40, which loses the final Y.
  EXPECT_EQ(last["name"], "USER_ENTERD_IN_CAREER_LEVEL_MODE_GAMEPLA");
  EXPECT_EQ(last["params"]["slot"], 2);
  // The local log keeps the names as the game sent them.
  EXPECT_EQ(sdk::AnalyticsLog::Get().Records().back().name, "USER ENTERD IN CAREER LEVEL MODE GAMEPLAY");
  // Nothing left waiting on disk.
  EXPECT_TRUE(bwtest::ReadJsonLines(dir / AnalyticsUploader::kOutboxFile).empty());
}

TEST_F(AnalyticsUpload, ServerErrorsAreRetriedWithoutLossOrDuplicates) {
  Collector c;
  int calls = 0;
  // Requests 1 and 2 get 503 and every later one gets 200, so the events can only be accepted on
  // the third attempt or after it.
  c.status = [&] { return ++calls <= 2 ? 503 : 200; };
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect"));
  AnalyticsUploader::Get().SetOptions(Fast());
  for (const char* n : {"GAME PAUSED", "LEVEL COMPLETE", "NEXT LEVEL BUTTON CLICK"}) ASSERT_TRUE(Analytics::LogEvent(n));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  // The collector does not record the refused attempts, so each name must appear exactly once
  // here, in the order of logging.
  EXPECT_EQ(c.Names(), (std::vector<std::string>{"GAME_PAUSED", "LEVEL_COMPLETE", "NEXT_LEVEL_BUTTON_CLICK"}));
  EXPECT_GE(calls, 3);
  EXPECT_TRUE(Captured("upload failed"));
}

TEST_F(AnalyticsUpload, ABatchTheServerRefusesIsDroppedWithAnError) {
  Collector c;
  c.status = [] { return 400; };
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect?api_secret=TOPSECRET"));
  AnalyticsUploader::Get().SetOptions(Fast());
  ASSERT_TRUE(Analytics::LogEvent("GAME PAUSED"));
  // True here does not mean that the collector accepted anything: the refused batch has left the
  // queue, so nothing is waiting any more.
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  bool refused = false, leaked = false;
  // Both phrases are looked for in one pass over a single TakeCaptured() result, instead of taking
  // the captured lines twice.
  for (auto& l : bw::Debug::TakeCaptured()) {
    refused |= l.find("refused with HTTP 400") != std::string::npos;
    leaked |= l.find("TOPSECRET") != std::string::npos;
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(leaked);  // the api secret in the query never reaches the log
}

TEST_F(AnalyticsUpload, UnsentEventsSurviveARestart) {
  Settings::SetAnalyticsUrl(DeadUrl());
  AnalyticsUploader::Get().SetOptions(Fast());
  ASSERT_TRUE(Analytics::LogEvent("LEVEL COMPLETE"));
  ASSERT_TRUE(Analytics::LogEvent("GAME PAUSED"));
  // False means that events are still unsent when the 0.3 s are over. Both must then be in the
  // outbox file, which is all that the next run has to go on.
  EXPECT_FALSE(AnalyticsUploader::Get().WaitUntilSent(0.3));
  EXPECT_EQ(bwtest::ReadJsonLines(dir / AnalyticsUploader::kOutboxFile).size(), 2u);
  // Read before the uploader is reset, so that it can be compared with the id in the first body
  // sent after the restart.
  std::string id;
  std::ifstream(dir / AnalyticsUploader::kInstanceIdFile) >> id;

  // The next run: the collector is up.
  AnalyticsUploader::Get().Reset();
  Collector c;
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect"));
  AnalyticsUploader::Get().SetOptions(Fast());
  ASSERT_TRUE(Analytics::LogEvent("app_open"));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  // The two events left from the first run keep their order and go out ahead of the new one.
  EXPECT_EQ(c.Names(), (std::vector<std::string>{"LEVEL_COMPLETE", "GAME_PAUSED", "app_open"}));
  // Locked only after Names() has returned, because that method takes the same non-recursive
  // mutex.
  std::lock_guard lk(c.mu);
  EXPECT_EQ(c.bodies[0]["app_instance_id"], id);  // the same installation
}

TEST_F(AnalyticsUpload, QueueIsBoundedAndDropsTheOldest) {
  Settings::SetAnalyticsUrl(DeadUrl());
  UploaderOptions o = Fast();
  o.maxQueued = 10;
  o.firstBackoff = o.maxBackoff = 30;  // no retry during the test
  AnalyticsUploader::Get().SetOptions(o);
  // The queue has room for 10, so e10 to e14 each push out the oldest entry: e0 to e4 are lost,
  // and e5 to e14 remain both in memory and in the file.
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(Analytics::LogEvent("e" + std::to_string(i)));
  EXPECT_EQ(AnalyticsUploader::Get().Pending(), 10u);
  auto lines = bwtest::ReadJsonLines(dir / AnalyticsUploader::kOutboxFile);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front()["name"], "e5");
  EXPECT_EQ(lines.back()["name"], "e14");
  EXPECT_TRUE(Captured("upload queue full"));
  // The local log has all of them.
  EXPECT_EQ(sdk::AnalyticsLog::Get().Records().size(), 15u);
}

TEST_F(AnalyticsUpload, DamagedQueueLinesAreSkipped) {
  // Writes three lines: an event stamped with the current time, a line that is not JSON, and a
  // well-formed event whose timestamp is one microsecond after the epoch. Only the first may be
  // uploaded. The stream is a temporary, so the file is closed and complete before the uploader is
  // used.
  std::ofstream(dir / AnalyticsUploader::kOutboxFile)
      << "{\"name\": \"GAME_PAUSED\", \"params\": {}, \"timestamp_micros\": " << (std::time(nullptr) * 1000000LL)
      << "}\n{broken\n{\"name\": \"old\", \"params\": {}, \"timestamp_micros\": 1}\n";
  Collector c;
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect"));
  AnalyticsUploader::Get().SetOptions(Fast());
  ASSERT_TRUE(Analytics::LogEvent("app_open"));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  EXPECT_EQ(c.Names(), (std::vector<std::string>{"GAME_PAUSED", "app_open"}));
}

// The fixture sets only the data directory. Without an upload URL the event goes to the local log
// alone, and the outbox file is not even created.
TEST_F(AnalyticsUpload, NoUploadUrlMeansNothingQueued) {
  ASSERT_TRUE(Analytics::LogEvent("GAME PAUSED"));
  EXPECT_EQ(AnalyticsUploader::Get().Pending(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / AnalyticsUploader::kOutboxFile));
  EXPECT_EQ(sdk::AnalyticsLog::Get().Records().size(), 1u);
}

TEST_F(AnalyticsUpload, UnwritableQueueStillUploadsAndSaysSo) {
  // A regular file in the middle of the path makes it impossible to create the data directory.
  // Unlike removed permissions, this also works when the tests run as root.
  std::ofstream(dir / "plainfile") << "x";
  Settings::SetDataDir((dir / "plainfile" / "sub").string());
  Collector c;
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect"));
  AnalyticsUploader::Get().SetOptions(Fast());
  ASSERT_TRUE(Analytics::LogEvent("LEVEL COMPLETE"));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  EXPECT_EQ(c.Names(), (std::vector<std::string>{"LEVEL_COMPLETE"}));
  EXPECT_TRUE(Captured("upload queue"));
}

TEST_F(AnalyticsUpload, OfflineEventsWaitAndGoOutWhenTheNetworkIsBack) {
  // A failed ASSERT returns from the test body at once and would skip a plain call at its end. The
  // destructor runs on that path too.
  struct BackOnline {
    ~BackOnline() { bw::Platform::SetNetworkReachable(true); }
  } backOnline;  // whatever the outcome, the next test has a network
  Collector c;
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect"));
  AnalyticsUploader::Get().SetOptions(Fast());
  // Switched off before the first event is logged, so that no upload can start while the device
  // still counts as online.
  bw::Platform::SetNetworkReachable(false);
  for (const char* n : {"GAME PAUSED", "LEVEL COMPLETE"}) ASSERT_TRUE(Analytics::LogEvent(n));
  EXPECT_FALSE(AnalyticsUploader::Get().WaitUntilSent(1)) << "an offline device sent its events";
  // The collector has been running all the time, so it is the reachability setting and not a dead
  // server that held the events back.
  EXPECT_TRUE(c.Names().empty());
  EXPECT_EQ(bwtest::ReadJsonLines(dir / AnalyticsUploader::kOutboxFile).size(), 2u) << "kept for later";
  bw::Platform::SetNetworkReachable(true);
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  EXPECT_EQ(c.Names(), (std::vector<std::string>{"GAME_PAUSED", "LEVEL_COMPLETE"}));
}

// At-least-once delivery: a batch whose answer comes too late is sent again, and a
// restart re-sends what was taken but not answered. Every copy carries the same ids,
// so a receiver that keeps the first of each event id sees every event exactly once.
TEST_F(AnalyticsUpload, CopiesCarryTheSameIdsAcrossALateAnswerAndARestart) {
  HttpTestServer server;
  std::mutex mu;
  std::map<std::string, int> copies;          // event id -> times received
  std::map<std::string, std::string> nameOf;  // event id -> name (first copy)
  std::map<std::string, std::set<std::string>> batches;  // batch id -> its event ids
  // Atomic because the handler counts it down on a server thread while the test sets it from its
  // own.
  std::atomic<int> lateAnswers{2};
  server.server().Post("/mp/collect", [&](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json body = nlohmann::json::parse(req.body);
    {
      // The lock covers only the bookkeeping. It is released before the sleep below, so the test
      // can look at the maps while an answer is being held back.
      std::lock_guard lk(mu);
      std::set<std::string> ids;
      for (auto& e : body["events"]) {
        std::string id = e.value("event_id", "");
        ids.insert(id);
        // The first copy of an id finds 0 and stores the name. Later copies only raise the count.
        if (copies[id]++ == 0) nameOf[id] = e["name"];
      }
      // The set folds equal ids together, so a repeated or missing id in a batch makes it smaller
      // than the event list.
      EXPECT_EQ(ids.size(), body["events"].size()) << "two events of one batch share an id";
      // emplace leaves an existing entry alone and returns it. A batch id that was seen before
      // must come with exactly the same event ids, so a retry may not regroup the events.
      auto [it, fresh] = batches.emplace(body.value("batch_id", ""), ids);
      if (!fresh) {
        EXPECT_EQ(it->second, ids) << "one batch id, other events";
      }
    }
    if (lateAnswers > 0) {
      --lateAnswers;
      server.Sleep(0.6);  // taken, but answered after the client gave up
    }
    res.status = 204;
  });
  ASSERT_TRUE(server.Start());
  Settings::SetAnalyticsUrl(server.Url("/mp/collect"));
  UploaderOptions o = Fast();
  // Shorter than the server's sleep of 0.6 s, so the client gives up on a batch that the server
  // has already recorded and sends it again.
  o.requestSeconds = 0.2;
  AnalyticsUploader::Get().SetOptions(o);

  // A late answer, twice.
  for (const char* n : {"GAME PAUSED", "LEVEL COMPLETE", "NEXT LEVEL BUTTON CLICK", "app_open", "STARTED LEVEL2"})
    ASSERT_TRUE(Analytics::LogEvent(n));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(10));

  // A restart after the server took a batch but before its answer: the outbox on disk
  // holds the events with their ids.
  lateAnswers = 1000;
  for (const char* n : {"e1", "e2", "e3"}) ASSERT_TRUE(Analytics::LogEvent(n));
  // Waits until the server has recorded 8 different ids, the 5 from above and e1 to e3, while
  // their answers are still held back. Resetting earlier could test events that were never sent.
  ASSERT_TRUE(bwtest::PumpUntil([&] {
    std::lock_guard lk(mu);
    return copies.size() >= 8;
  }, 5));
  AnalyticsUploader::Get().Reset();
  auto queued = bwtest::ReadJsonLines(dir / AnalyticsUploader::kOutboxFile);
  // Taken by the server but not answered, the three events must still be on disk, since the client
  // cannot know that they arrived.
  ASSERT_EQ(queued.size(), 3u);
  for (auto& e : queued) EXPECT_EQ(e["event_id"].get<std::string>().size(), 32u) << e.dump();
  // Cleared before the uploader starts again, so that the new run gets its answers at once.
  lateAnswers = 0;
  AnalyticsUploader::Get().SetOptions(o);
  ASSERT_TRUE(Analytics::LogEvent("e4"));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(10));

  std::lock_guard lk(mu);
  // A multiset keeps repeats: if one event had been sent under two different ids, its name would
  // appear twice and the comparison would fail.
  std::multiset<std::string> names;
  int received = 0;
  for (auto& [id, n] : copies) {
    names.insert(nameOf[id]);
    received += n;
  }
  EXPECT_EQ(names, (std::multiset<std::string>{"GAME_PAUSED", "LEVEL_COMPLETE", "NEXT_LEVEL_BUTTON_CLICK", "app_open",
                                               "STARTED_LEVEL2", "e1", "e2", "e3", "e4"}));
  // Each of the 9 events arrives at least once, the first 5 at least once more after a late
  // answer, and e1 to e3 once more after the restart: 17 in all.
  EXPECT_GE(received, 9 + 5 + 3) << "the late answers and the restart did re-send";
}

// The analytics log and the upload queue on a full disk (/dev/full behind their names):
// each says once that it cannot be written, and the events still reach the collector.
TEST_F(AnalyticsUpload, AFullDiskIsSaidOnceForTheLogAndTheQueue) {
  // /dev/full can be opened, but writes to it fail with a no-space error, so the failure shows
  // when data is written and not when the file is opened. Both links are made before the first
  // event is logged.
  std::filesystem::create_symlink("/dev/full", dir / sdk::AnalyticsLog::kFileName);
  std::filesystem::create_symlink("/dev/full", dir / AnalyticsUploader::kOutboxFile);
  Collector c;
  ASSERT_TRUE(c.server.Start());
  Settings::SetAnalyticsUrl(c.server.Url("/mp/collect"));
  AnalyticsUploader::Get().SetOptions(Fast());
  for (const char* n : {"GAME PAUSED", "LEVEL COMPLETE", "app_open"}) ASSERT_TRUE(Analytics::LogEvent(n));
  ASSERT_TRUE(AnalyticsUploader::Get().WaitUntilSent(5));
  EXPECT_EQ(c.Names(), (std::vector<std::string>{"GAME_PAUSED", "LEVEL_COMPLETE", "app_open"}));
  int logSaid = 0, queueSaid = 0;
  for (auto& l : bw::Debug::TakeCaptured()) {
    // Each comparison adds 0 or 1, and both phrases must be in the same line. Three events are
    // logged, so a total of 1 shows that the message is not repeated for each of them.
    logSaid += l.find("analytics log") != std::string::npos && l.find("cannot be written") != std::string::npos;
    queueSaid += l.find("analytics upload queue") != std::string::npos && l.find("cannot be written") != std::string::npos;
  }
  EXPECT_EQ(logSaid, 1);
  EXPECT_EQ(queueSaid, 1);
}
