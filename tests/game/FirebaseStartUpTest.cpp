// The Firebase client start-up object: its task, notifications and second instances.
#include "game/remote/FirebaseInitializer.h"
#include "tests/game/RemoteTestSupport.h"

namespace {
struct FirebaseStartUp : bwtest::RemoteGameTest {
  // OnInitialized is static and outlives the test, while the subscribed lambdas hold references to
  // locals of the test body. They are removed here so that a later raise cannot reach dead
  // variables.
  void TearDown() override {
    if (sub) FirebaseInitializer::OnInitialized.Unsubscribe(sub);
    RemoteGameTest::TearDown();
  }
  // Zero means that the test made no subscription.
  int sub = 0;
};
}  // namespace

// Code that waits in a scene without the initializer goes straight on instead of hanging.
TEST_F(FirebaseStartUp, WaitingWithoutAnInstanceReturnsACompletedTask) {
  EXPECT_EQ(FirebaseInitializer::Instance, nullptr);
  EXPECT_TRUE(FirebaseInitializer::WaitForFirebaseInitializedAsync().IsCompletedSuccessfully());
}

TEST_F(FirebaseStartUp, SuccessfulStartRaisesItsNotificationsOnce) {
  int raised = 0, wired = 0;
  sub = FirebaseInitializer::OnInitialized.Subscribe([&] { ++raised; });
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  // Added after the component but before any frame has run, which is still early enough to be
  // called.
  fi->onInitialized.AddListener([&] { ++wired; });
  auto task = FirebaseInitializer::WaitForFirebaseInitializedAsync();
  EXPECT_FALSE(fi->FirebaseInitialized);
  EXPECT_EQ(fi->dependencyStatus, 7);
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(fi->FirebaseInitialized);
  EXPECT_EQ(fi->dependencyStatus, 0);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(wired, 1);
  EXPECT_TRUE(sdk::firebase::Analytics::analyticsCollectionEnabled());
  // Extra frames after completion, to catch a notification that is raised again.
  Frames(10);
  EXPECT_EQ(raised, 1);
}

// The task reports success even when the client is unavailable, so a waiter must look at
// FirebaseInitialized to know whether it can use Firebase. OnInitialized stays silent in this
// case.
TEST_F(FirebaseStartUp, UnavailableClientIsLoggedAndTheTaskStillCompletes) {
  int raised = 0;
  sub = FirebaseInitializer::OnInitialized.Subscribe([&] { ++raised; });
  sdk::firebase::Settings::SetDependencyStatus(4);
  auto* fi = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  auto task = FirebaseInitializer::WaitForFirebaseInitializedAsync();
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_FALSE(fi->FirebaseInitialized);
  EXPECT_EQ(fi->dependencyStatus, 4);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(Captured(bw::Debug::TakeCaptured(), "[Firebase] Could not resolve dependencies: UnavailablePermission"));
}

TEST_F(FirebaseStartUp, ASecondInstanceDestroysItself) {
  auto* first = bw::GameObject::Create("Firebase")->AddComponent<FirebaseInitializer>();
  ASSERT_TRUE(FramesUntil([&] { return first->FirebaseInitialized; }));
  auto task = FirebaseInitializer::WaitForFirebaseInitializedAsync();
  // The Ref turns false once its object is destroyed, which lets the test see the removal without
  // touching a dead pointer.
  bw::Ref<bw::GameObject> second = bw::GameObject::Create("Firebase2");
  second->AddComponent<FirebaseInitializer>();
  Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(FirebaseInitializer::Instance, first);
  // Dependants still wait on the first one's (finished) task.
  EXPECT_TRUE(FirebaseInitializer::WaitForFirebaseInitializedAsync().IsCompletedSuccessfully());
}

// The task was taken before the destroy and must still complete, or whoever awaits it would wait
// for good. Instance must be cleared as well.
TEST_F(FirebaseStartUp, DestroyedBeforeTheAnswerArrivesIsHarmless) {
  bw::Ref<bw::GameObject> go = bw::GameObject::Create("Firebase");
  go->AddComponent<FirebaseInitializer>();
  auto task = FirebaseInitializer::WaitForFirebaseInitializedAsync();
  bw::Object::Destroy(go.get());
  ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(FirebaseInitializer::Instance, nullptr);
}
