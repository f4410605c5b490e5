// The remote configuration store: lookups, the start-up against a loopback server,
// value conversion, failures, the pending case, the default-data path.
#include "game/remote/FirebaseInitializer.h"
#include "tests/game/RemoteTestSupport.h"

using bwtest::TemplateServer;
using Type = remoteData::Type;
using sdk::firebase::RemoteConfig;

namespace {
// Watches the store's notifications through three counters: updated and failed follow the static
// events, wired follows the store's own listener list. The static events outlive a single store,
// so Watch has to be paired with Unwatch.
struct RemoteConfigHandler : bwtest::RemoteGameTest {
  // Counts both ready notifications and the failure notification.
  void Watch(FirebaseRemoteConfigHandler* store) {
    subs.push_back(FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Subscribe([this] { ++updated; }));
    subs.push_back(FirebaseRemoteConfigHandler::OnRemoteConfigFailed.Subscribe([this] { ++failed; }));
    store->onRemoteConfigUpdated.AddListener([this] { ++wired; });
  }
  // The list doesn't record which event an id came from, so each id is offered to both. The
  // counters go back to zero as well, which lets a test with several cases expect exact counts in
  // each.
  void Unwatch() {
    for (int id : subs) {
      FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Unsubscribe(id);
      FirebaseRemoteConfigHandler::OnRemoteConfigFailed.Unsubscribe(id);
    }
    subs.clear();
    updated = failed = wired = 0;
  }
  // Unsubscribes before the base class resets everything. The callbacks capture this fixture, and
  // one left in a static event would later run on a destroyed object.
  void TearDown() override {
    Unwatch();
    RemoteGameTest::TearDown();
  }
  std::vector<int> subs;
  int updated = 0, failed = 0, wired = 0;
};

// Each parameter stands for one conversion case: a key and value in another letter case, a word
// that is no boolean, a good number, a word where a number is due, "yes" as a boolean, and a text
// with outer spaces. BusInRewardedVideo is left out on purpose of the missing-key case.
const char* kServerTemplate = R"({"parameters": {
  "topleftbanner": {"defaultValue": {"value": "TRUE"}, "valueType": "BOOLEAN"},
  "AppOpen": {"defaultValue": {"value": "maybe"}, "valueType": "BOOLEAN"},
  "AdCoolDownCounter": {"defaultValue": {"value": "30"}, "valueType": "NUMBER"},
  "OffroadInteritialCounter": {"defaultValue": {"value": "forty"}, "valueType": "NUMBER"},
  "SpinRewardedVideo": {"defaultValue": {"value": "yes"}, "valueType": "BOOLEAN"},
  "Greeting": {"defaultValue": {"value": "  Hello there "}, "valueType": "STRING"}
}})";

// Order matters: tests read positions 1, 2 and 5 directly and rely on BusInRewardedVideo being
// last. It is also the one entry whose value ("False") and default ("True") differ, so it shows
// whether defaults were really applied.
std::vector<remoteData> Entries() {
  using R = bwtest::RemoteGameTest;
  return {R::Entry("TopLeftBanner", Type::Bool, "False", "False"),
          R::Entry("AppOpen", Type::Bool, "True", "True"),
          R::Entry("AdCoolDownCounter", Type::Number, "10", "10"),
          R::Entry("OffroadInteritialCounter", Type::Number, "60", "60"),
          R::Entry("SpinRewardedVideo", Type::Bool, "False", "False"),
          R::Entry("Greeting", Type::String, "hi", "hi"),
          R::Entry("BusInRewardedVideo", Type::Bool, "False", "True")};
}
}  // namespace

TEST_F(RemoteConfigHandler, LookupsIgnoreCaseTrimAndFallBackToDefault) {
  auto* store = MakeStore({Entry("TopLeftBanner", Type::Bool, "  True \t", "False"),
                           Entry("AdCoolDownCounter", Type::Number, "", "5"),
                           Entry("OffroadInterstitial", Type::Bool, "true", "false")});
  // Clears the log so that the first case is judged by its own lines; each later case is cleared
  // by the take inside the loop.
  bw::Debug::TakeCaptured();
  struct Case {
    std::string key;
    std::string answer;
    const char* error;  // part of the error line, or nullptr for none
  } cases[] = {
      {"topleftbanner", "True", nullptr},
      {"TOPLEFTBANNER", "True", nullptr},
      {"AdCoolDownCounter", "default", "Value for key 'AdCoolDownCounter' is empty. Returning default."},
      {"NoSuchKey", "default", "GetRemoteDataValueByString: Key 'NoSuchKey' not found."},
      {"", "default", "GetRemoteDataValueByString: Key is null or empty."},
      {"OffroadInterstitial", "true", nullptr},
  };
  for (const Case& c : cases) {
    // An empty value answers the literal word "default", not the entry's own default:
    // AdCoolDownCounter has "5" there and still gives "default". Trimming keeps the letter case,
    // so "true" stays "true".
    EXPECT_EQ(store->GetRemoteDataValueByString(c.key), c.answer) << c.key;
    auto lines = bw::Debug::TakeCaptured();
    if (c.error) EXPECT_TRUE(Captured(lines, c.error)) << c.key;
    else EXPECT_TRUE(lines.empty()) << c.key;
  }
  // What callers do with "default": flags off, off-flags on, numbers unparsable.
  EXPECT_NE(store->GetRemoteDataValueByString("NoSuchKey"), "True");
  // AppOpen isn't in this store, so the answer is "default", which a caller testing for anything
  // but "False" takes as on.
  EXPECT_NE(store->GetRemoteDataValueByString("AppOpen"), "False");

  EXPECT_EQ(store->GetRemoteDataValueByIndex(0), "True");
  EXPECT_EQ(store->GetRemoteDataValueByIndex(1), "default");
  EXPECT_TRUE(Captured(bw::Debug::TakeCaptured(), "At GetRemoteDataValueByIndex: Value at index 1 is empty."));
  // With three entries, 3 is the first index past the end.
  EXPECT_EQ(store->GetRemoteDataValueByIndex(3), "default");
  EXPECT_TRUE(Captured(bw::Debug::TakeCaptured(), "GetRemoteDataValueByIndex: Index 3 out of range (0 to 2)."));
  EXPECT_EQ(store->GetRemoteDataValueByIndex(-1), "default");

  // Key and value are both compared without regard to case.
  EXPECT_TRUE(store->IsKeyMatchValue("topleftbanner", "TRUE"));
  EXPECT_FALSE(store->IsKeyMatchValue("TopLeftBanner", "False"));
  // The stored value is empty too, yet two empty texts don't count as a match.
  EXPECT_FALSE(store->IsKeyMatchValue("AdCoolDownCounter", ""));
  EXPECT_FALSE(store->IsKeyMatchValue("", "True"));
  EXPECT_EQ(FirebaseRemoteConfigHandler::GetNormalizedKey("TopLeftBanner"), "topleftbanner");

  // An empty list has its own error message, and all three lookups must still answer instead of
  // failing.
  store->RemoteData.clear();
  EXPECT_EQ(store->GetRemoteDataValueByString("TopLeftBanner"), "default");
  EXPECT_TRUE(Captured(bw::Debug::TakeCaptured(), "RemoteData array is null or empty."));
  EXPECT_EQ(store->GetRemoteDataValueByIndex(0), "default");
  EXPECT_FALSE(store->IsKeyMatchValue("TopLeftBanner", "True"));
}

TEST_F(RemoteConfigHandler, StartUpLoadsAndConvertsServerValues) {
  // The constructor starts listening and sets the configuration URL, so it has to come before the
  // objects that fetch.
  TemplateServer server(kServerTemplate);
  bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  auto* store = MakeStore(Entries());
  // Subscribed before the first frame runs, so the notification can't be missed.
  Watch(store);
  EXPECT_EQ(FirebaseRemoteConfigHandler::Instance, store);
  // Before the values arrive the scene values answer.
  EXPECT_EQ(store->GetRemoteDataValueByString("AdCoolDownCounter"), "10");

  ASSERT_TRUE(FramesUntil([&] { return store->initialized; }));
  auto lines = bw::Debug::TakeCaptured();
  EXPECT_EQ(store->GetRemoteDataValueByString("TopLeftBanner"), "True");  // "TRUE", key in another case
  EXPECT_EQ(store->GetRemoteDataValueByString("AppOpen"), "default");     // not a boolean: emptied
  // A value of the wrong type is emptied, although this entry's default is "True". A key missing
  // on the server is treated differently and takes its default, as BusInRewardedVideo shows below.
  EXPECT_EQ(store->RemoteData[1].value, "");
  EXPECT_TRUE(Captured(lines, "Type mismatch for key 'AppOpen': Expected Bool, got incompatible value. Using empty."));
  EXPECT_EQ(std::stoi(store->GetRemoteDataValueByString("AdCoolDownCounter")), 30);
  EXPECT_EQ(store->RemoteData[2].value, "30");
  EXPECT_EQ(store->GetRemoteDataValueByString("OffroadInteritialCounter"), "default");
  EXPECT_TRUE(Captured(lines, "Type mismatch for key 'OffroadInteritialCounter': Expected Number"));
  EXPECT_EQ(store->GetRemoteDataValueByString("SpinRewardedVideo"), "True");
  EXPECT_EQ(store->RemoteData[5].value, "  Hello there ");  // strings unchanged; lookups trim
  EXPECT_EQ(store->GetRemoteDataValueByString("BusInRewardedVideo"), "True");  // not on the server: default
  // One raise for the whole load, not one per entry as in LoadManual_DefaultData.
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(wired, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(server.http.hits, 1);

  // Ready: a second start-up request does nothing.
  store->CheckInitilization();
  Frames(30);
  EXPECT_EQ(server.http.hits, 1);
  EXPECT_EQ(updated, 1);
}

TEST_F(RemoteConfigHandler, BadServersLeaveTheDefaultsInForce) {
  int deadPort;
  {
    bwtest::HttpTestServer dead;
    ASSERT_TRUE(dead.Start());
    deadPort = dead.port();
  }
  struct Case {
    const char* what;
    std::string body;
    int status;
  } cases[] = {{"down", "", 0},
               {"malformed", "{\"parameters\": {\"TopLeftBanner\": ", 200},
               {"hostile nesting", std::string(100000, '[') + std::string(100000, ']'), 200},
               {"oversized", "{\"parameters\": {\"x\": {\"defaultValue\": {\"value\": \"" + std::string(1000001, 'x') + "\"}}}}", 200},
               {"throttled", "{}", 429},
               {"server error", "{}", 503}};
  for (const Case& c : cases) {
    ResetAll();
    Unwatch();
    std::unique_ptr<TemplateServer> server;
    if (c.status == 0) sdk::firebase::Settings::SetRemoteConfigUrl("http://127.0.0.1:" + std::to_string(deadPort) + "/rc");
    else {
      server = std::make_unique<TemplateServer>(c.body);
      server->status = c.status;
    }
    bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
    auto* store = MakeStore(Entries());
    Watch(store);
    // A bad server must not hold the start-up for the client's long timeouts (60 s
    // fetch): the defaults are in within a few seconds.
    ASSERT_TRUE(FramesUntil([&] { return store->initialized; }, 3)) << c.what;
    for (const remoteData& e : store->RemoteData) EXPECT_EQ(e.value, e.defaultvalue) << c.what << " " << e.key;
    EXPECT_EQ(failed, 1) << c.what;
    EXPECT_EQ(updated, 1) << c.what;
    EXPECT_EQ(store->GetRemoteDataValueByString("BusInRewardedVideo"), "True") << c.what;
  }
}

TEST_F(RemoteConfigHandler, SilentServerTimesOutWhileFramesKeepRunning) {
  TemplateServer server(kServerTemplate);
  server.answerUpTo = 0;  // never answers: the fetch can end only by its 400 ms timeout
  sdk::firebase::ConfigSettings cs;
  cs.fetchTimeoutInMilliseconds = 400;
  RemoteConfig::DefaultInstance().SetConfigSettingsAsync(cs);
  auto* store = MakeStore(Entries());
  Watch(store);
  // Frames that came back while the server held the fetch: a frame that waited for the
  // network would return only once the fetch had ended.
  int framesWhileFetching = 0;
  ASSERT_TRUE(FramesUntil([&] {
    Frame();
    if (server.http.hits > 0 && RemoteConfig::DefaultInstance().Info().lastFetchStatus == sdk::firebase::LastFetchStatus::Pending)
      ++framesWhileFetching;
    return store->initialized;
  }, 3));
  EXPECT_GT(framesWhileFetching, 0);
  EXPECT_EQ(RemoteConfig::DefaultInstance().Info().lastFetchFailureReason, sdk::firebase::FetchFailureReason::Error);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(store->GetRemoteDataValueByString("AdCoolDownCounter"), "10");
}

TEST_F(RemoteConfigHandler, AFetchThatEndsPendingChangesNothing) {
  TemplateServer server(kServerTemplate);
  server.answerUpTo = 0;  // each request waits until the test lets it through
  auto* store = MakeStore({Entry("TopLeftBanner", Type::Bool, "scene", "False")});
  Watch(store);
  // Another fetch is asked for while the store's own is on its way.
  ASSERT_TRUE(FramesUntil([&] { return server.http.hits >= 1; }));
  auto other = RemoteConfig::DefaultInstance().FetchAsync(0);
  // The store's own fetch ends while the other waits at the server (the client sends
  // one request after another, so the second arriving means the first has ended).
  server.answerUpTo = 1;
  ASSERT_TRUE(FramesUntil([&] { return server.http.hits >= 2; }));
  Frames(10);
  EXPECT_FALSE(store->initialized);
  EXPECT_EQ(store->RemoteData[0].value, "scene");
  EXPECT_EQ(updated, 0);
  EXPECT_EQ(failed, 0);
  server.answerUpTo = std::numeric_limits<int>::max();
  ASSERT_TRUE(FramesUntil([&] { return other.IsCompleted(); }));
  Frames(10);
  EXPECT_FALSE(store->initialized);
  EXPECT_EQ(store->RemoteData[0].value, "scene");
  EXPECT_EQ(updated, 0);
  EXPECT_EQ(failed, 0);
  // Asking again starts over and this time the values load.
  store->CheckInitilization();
  ASSERT_TRUE(FramesUntil([&] { return store->initialized; }));
  EXPECT_EQ(store->GetRemoteDataValueByString("TopLeftBanner"), "True");
}

TEST_F(RemoteConfigHandler, FailedClientStartUpLoadsDefaultsOnce) {
  TemplateServer server(kServerTemplate);
  // Set before the initializer exists, since its start-up reads the status. The store must then
  // finish on defaults without contacting the server, hence zero hits.
  sdk::firebase::Settings::SetDependencyStatus(3);
  auto* firebase = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  auto* store = MakeStore(Entries());
  Watch(store);
  ASSERT_TRUE(FramesUntil([&] { return store->initialized; }));
  EXPECT_FALSE(firebase->FirebaseInitialized);
  for (const remoteData& e : store->RemoteData) EXPECT_EQ(e.value, e.defaultvalue) << e.key;
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(server.http.hits, 0);
}

TEST_F(RemoteConfigHandler, DefaultDataPathRaisesOncePerEntry) {
  auto* store = MakeStore(Entries());
  Watch(store);
  std::vector<std::string> seen;
  // Reads the last entry at each raise. The callback refers to local variables, so it is
  // unsubscribed before the test returns.
  int id = FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Subscribe(
      [&] { seen.push_back(store->GetRemoteDataValueByString("BusInRewardedVideo")); });
  // Runs to the end within the call, so no frames are needed. Seven entries give seven raises, and
  // the last entry is still "False" on the first of them.
  store->LoadManual_DefaultData();
  FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Unsubscribe(id);
  EXPECT_TRUE(store->initialized);
  EXPECT_EQ(updated, 7);
  EXPECT_EQ(wired, 7);
  // Entries fill in order: the last one takes its default on the last raise.
  EXPECT_EQ(seen.front(), "False");
  EXPECT_EQ(seen.back(), "True");
}

TEST_F(RemoteConfigHandler, ANewcomerStaysIdle) {
  TemplateServer server(kServerTemplate);
  auto* first = MakeStore(Entries(), "First");
  // Created while the first store is registered. Its text matches neither server nor default
  // values of the first, so any load into it would show.
  auto* second = MakeStore({Entry("TopLeftBanner", Type::Bool, "second", "second")}, "Second");
  EXPECT_EQ(FirebaseRemoteConfigHandler::Instance, first);
  ASSERT_TRUE(FramesUntil([&] { return first->initialized; }));
  Frames(20);
  EXPECT_FALSE(second->initialized);
  EXPECT_EQ(second->RemoteData[0].value, "second");
  EXPECT_EQ(server.http.hits, 1);
}

TEST_F(RemoteConfigHandler, AddOrUpdateKey) {
  TemplateServer server(kServerTemplate);
  auto* store = MakeStore(Entries());
  ASSERT_TRUE(FramesUntil([&] { return store->initialized; }));
  // Known to the service (any case): the service's text, no fetch.
  EXPECT_EQ(store->AddOrUpdateKey("ADCOOLDOWNCOUNTER", "x", "y"), "30");
  EXPECT_EQ(server.http.hits, 1);
  // New: the caller's value now, the default handed to the service, a fetch.
  EXPECT_EQ(store->AddOrUpdateKey("NewFeature", "now", "later"), "now");
  ASSERT_TRUE(FramesUntil([&] { return server.http.hits == 2; }));
  // The hit is counted before the answer is processed, so the test waits for the client to finish
  // and then runs frames for its callbacks.
  RemoteConfig::DefaultInstance().WaitIdle();
  Frames(3);
  auto v = RemoteConfig::DefaultInstance().GetValue("NewFeature");
  EXPECT_EQ(v.StringValue(), "later");
  // The server's template has no NewFeature, so even after the fetch the value comes from the
  // default handed over above.
  EXPECT_EQ(v.Source(), sdk::firebase::ValueSource::DefaultValue);
}
