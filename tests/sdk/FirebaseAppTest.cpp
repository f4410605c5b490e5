// The Firebase client's start-up check and its effect on the services.
#include <gtest/gtest.h>

#include "runtime/core/GlobalReset.h"
#include "runtime/core/MainThread.h"
#include "sdk/firebase/App.h"
#include "sdk/firebase/RemoteConfig.h"
#include "sdk/firebase/Settings.h"
#include "tests/sdk/HttpTestServer.h"

using namespace sdk::firebase;

namespace {
// Sets a dependency status, runs the asynchronous check and then looks at what it allows. One test
// follows the answer from the finished task through the main-thread queue to App::Usable. The
// other shows that Remote Config refuses its work when the check has failed. Every test starts and
// ends with reset globals, because the settings and the check's result are shared state.
struct FirebaseApp : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
};
}  // namespace

TEST_F(FirebaseApp, DependencyCheckAnswersOnTheMainThread) {
  // A number outside the expected codes must not pass as available: 42 gives the same
  // UnavailableOther as 7.
  struct Case {
    int setting;
    DependencyStatus answer;
    bool usable;
  } cases[] = {{0, DependencyStatus::Available, true},
               {3, DependencyStatus::UnavailableMissing, false},
               {7, DependencyStatus::UnavailableOther, false},
               {42, DependencyStatus::UnavailableOther, false}};
  for (const Case& c : cases) {
    // Forgets the previous case's result before the new setting is checked.
    App::Reset();
    Settings::SetDependencyStatus(c.setting);
    Task<DependencyStatus> t = App::CheckAndFixDependenciesAsync();
    DependencyStatus seen = DependencyStatus::Available;
    bool ran = false;
    t.ContinueWithOnMainThread([&](Task<DependencyStatus> done) {
      ran = true;
      seen = done.Result();
    });
    ASSERT_TRUE(bwtest::PumpUntil([&] { return t.IsCompleted(); }, 5));
    // The task is complete, but its continuation is only queued. It runs when this thread drains
    // the main-thread queue, not on the thread that finished the task.
    EXPECT_FALSE(ran);
    bw::MainThread::Drain();
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, c.answer) << c.setting;
    std::string why;
    EXPECT_EQ(App::Usable(&why), c.usable) << c.setting;
    if (!c.usable) {
      EXPECT_NE(why.find(DependencyStatusName(c.answer)), std::string::npos) << why;
    }
  }
}

TEST_F(FirebaseApp, ServicesRefuseWorkWithoutTheirDependencies) {
  Settings::SetDependencyStatus(2);
  Task<DependencyStatus> t = App::CheckAndFixDependenciesAsync();
  ASSERT_TRUE(bwtest::PumpUntil([&] { return t.IsCompleted(); }, 5));
  RemoteConfig rc;
  // The three tasks are already faulted when they are returned, so no waiting is needed. The
  // default for A is refused as well, which is why the value read at the end is still the static
  // one.
  for (bool faulted : {rc.SetDefaultsAsync({{"A", "1"}}).IsFaulted(), rc.FetchAsync(0).IsFaulted(),
                       rc.ActivateAsync().IsFaulted()})
    EXPECT_TRUE(faulted);
  EXPECT_NE(rc.FetchAsync(0).Error().find("UnavailableInvalid"), std::string::npos);
  // Nothing went to the service.
  EXPECT_EQ(rc.GetValue("A").Source(), ValueSource::StaticValue);
}
