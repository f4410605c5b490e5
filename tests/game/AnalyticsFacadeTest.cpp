// The event analytics facade: events before the client has started are lost, after
// it they are recorded; start-up order, "app_open" once, second instances.
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/remote/FirebaseInitializer.h"
#include "tests/game/RemoteTestSupport.h"

using sdk::AnalyticsLog;

namespace {
// Checks how the analytics facade follows the start-up of the Firebase client and what reaches the
// event log. The tests create a FirebaseInitializer and a facade in either order, run frames until
// the start-up has an outcome, send events and compare the records. The log, the facade's Instance
// and both OnInitialized events are shared by the whole process, so subscriptions made here have
// to be released again.
struct AnalyticsFacade : bwtest::RemoteGameTest {
  // Names come in the order of recording, so comparing the whole list also catches extra or
  // swapped events.
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& r : AnalyticsLog::Get().Records()) out.push_back(r.name);
    return out;
  }
};
}  // namespace

TEST_F(AnalyticsFacade, EventsBeforeStartUpAreDroppedAndAfterItSent) {
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  auto* fa = bw::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsHandler>();
  int raised = 0;
  // The event is static and the callback refers to a local counter, so the subscription must be
  // removed before this test returns.
  int sub = FirebaseAnalyticsHandler::OnInitialized.Subscribe([&] { ++raised; });
  fa->LogFirebaseEvent("LEVEL COMPLETE");  // the first frames of the splash: lost
  EXPECT_TRUE(Names().empty());
  ASSERT_TRUE(FramesUntil([&] { return fi->FirebaseInitialized; }));
  EXPECT_TRUE(fa->isInitialized);
  EXPECT_EQ(raised, 1);
  fa->LogFirebaseEvent("LEVEL COMPLETE");
  fa->LogFirebaseEvent("STARTED LEVEL" + std::to_string(2 + 1));
  // The event sent before start-up is not queued: "app_open" comes first and "LEVEL COMPLETE"
  // appears once. The number is added before it is joined to the text, so 2 + 1 gives "STARTED
  // LEVEL3".
  EXPECT_EQ(Names(), (std::vector<std::string>{"app_open", "LEVEL COMPLETE", "STARTED LEVEL3"}));
  auto records = AnalyticsLog::Get().Records();
  EXPECT_EQ(records[1].service, "firebase");
  // No frame runs between sending and checking, so the record has to carry the current frame
  // number.
  EXPECT_EQ(records[1].frame, static_cast<int64_t>(bw::Time::frameCount()));

  // A second switch-on changes nothing and sends no second "app_open".
  fa->InitializeFirebase_Analytics();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Names().size(), 3u);
  FirebaseAnalyticsHandler::OnInitialized.Unsubscribe(sub);
}

TEST_F(AnalyticsFacade, StartUpFinishedBeforeTheFacadeWakes) {
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  ASSERT_TRUE(FramesUntil([&] { return fi->FirebaseInitialized; }));
  // The initializer has already raised its event, so the facade has to notice the finished
  // start-up while it wakes; no later call would switch it on.
  auto* fa = bw::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsHandler>();
  EXPECT_TRUE(fa->isInitialized);
  EXPECT_EQ(Names(), (std::vector<std::string>{"app_open"}));
}

TEST_F(AnalyticsFacade, NeverStartedClientMeansNoEvents) {
  // Makes the dependency check fail, so the client does not start. The waiting task still has to
  // complete, or callers would hang.
  sdk::firebase::Settings::SetDependencyStatus(1);
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  auto* fa = bw::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsHandler>();
  auto task = FirebaseInitializer::WaitForFirebaseInitializedAsync();
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  // A few more frames give a late or repeated start-up the chance to show itself.
  Frames(5);
  fa->LogFirebaseEvent("GAME PAUSED");
  EXPECT_FALSE(fi->FirebaseInitialized);
  EXPECT_FALSE(fa->isInitialized);
  EXPECT_TRUE(Names().empty());
}

TEST_F(AnalyticsFacade, ParameterFormsKeepTheirOrder) {
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  auto* fa = bw::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsHandler>();
  ASSERT_TRUE(FramesUntil([&] { return fi->FirebaseInitialized; }));
  fa->LogFirebaseEvent("OPENED_garagePanel", "from", "menu");
  fa->LogFirebaseEvent("shop_visit", {{"zeta", "1"}, {"alpha", "2"}});
  // The count limits the pairs: with 2, the third name and value are left out although both lists
  // have them.
  fa->LogFirebaseEvent_Group("bus_bought", 2, {"bus", "price", "unused"}, {"3", "500", "x"});
  // Empties the captured log, so that the warning checked at the end can only come from the next
  // call.
  bw::Debug::TakeCaptured();
  // Asks for 3 pairs from lists of 2 and 1. Only one complete pair exists, so "a" with "1" is sent
  // and a warning is logged.
  fa->LogFirebaseEvent_Group("short_lists", 3, {"a", "b"}, {"1"});
  auto records = AnalyticsLog::Get().Records();
  // Four events were sent here; "app_open" is record 0, so they sit at 1 to 4.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1].params, (nlohmann::json{{"from", "menu"}}));
  // The text is compared because JSON objects are equal whatever their key order. The keys come
  // out sorted, with "alpha" before "zeta", although "zeta" was given first.
  EXPECT_EQ(records[2].params.dump(), R"({"alpha":"2","zeta":"1"})");
  EXPECT_EQ(records[3].params, (nlohmann::json{{"bus", "3"}, {"price", "500"}}));
  EXPECT_EQ(records[4].params, (nlohmann::json{{"a", "1"}}));
  EXPECT_TRUE(Captured(bw::Debug::TakeCaptured(), "asks for 3 parameters but has 1"));
}

TEST_F(AnalyticsFacade, SecondFacadeDestroysItselfAndADestroyedOneLetsGo) {
  // Counted beforehand, because other code may be subscribed to the static event; only the
  // difference matters.
  size_t subscribers = FirebaseInitializer::OnInitialized.count();
  bw::Ref<bw::GameObject> firstGo = bw::GameObject::Create("Analytics");
  auto* first = firstGo->AddComponent<FirebaseAnalyticsHandler>();
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  bw::Ref<bw::GameObject> second = bw::GameObject::Create("Analytics2");
  second->AddComponent<FirebaseAnalyticsHandler>();
  // Two facades were added but only one subscription remains, so the second must not leave one
  // behind even before it is destroyed.
  EXPECT_EQ(FirebaseInitializer::OnInitialized.count(), subscribers + 1);
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(FirebaseAnalyticsHandler::Instance, first);
  // Destroyed before the client started: the start-up must not call into it.
  bw::Object::Destroy(firstGo.get());
  Frame();
  EXPECT_EQ(FirebaseInitializer::OnInitialized.count(), subscribers);
  EXPECT_EQ(FirebaseAnalyticsHandler::Instance, nullptr);
  // Starting the client now would reach the destroyed facade if its subscription were still there.
  // No record at all, not even "app_open", shows that it is gone.
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  ASSERT_TRUE(FramesUntil([&] { return fi->FirebaseInitialized; }));
  EXPECT_TRUE(AnalyticsLog::Get().Records().empty());
}
