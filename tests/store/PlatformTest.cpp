// The platform layer in headless mode: recorded requests, clock shift, pause
// notifications, settable device facts.
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/platform/Platform.h"

using namespace bw;

namespace {
struct PlatformTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
};

class PauseProbe : public Component {
  BW_COMPONENT(PauseProbe)
 public:
  // Keeps every notification in arrival order, so a test can check the count as well as the
  // values.
  void OnApplicationPause(bool p) override { seen.push_back(p); }
  std::vector<bool> seen;
};
}  // namespace

TEST_F(PlatformTest, OpensOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.com/a?b=c", true}, {"HTTP://example.com", true},   {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},      {"market://details?id=x", false}, {"https://x.test/\nrm", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Platform::ClearRequests();
    EXPECT_EQ(Platform::OpenURL(c.url), c.opened);
    // A refused address must leave no request at all, and the ASSERT keeps the index below from
    // reading an empty list.
    ASSERT_EQ(Platform::Requests().size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(Platform::Requests()[0].url, c.url);
    }
  }
}

TEST_F(PlatformTest, ClockShiftMovesTheWallClock) {
  using namespace std::chrono;
  auto before = Platform::Now();
  Platform::ShiftClock(86400);
  Platform::ShiftClock(-3600);
  // Shifts add up instead of replacing each other: 86400 - 3600 = 82800.
  EXPECT_DOUBLE_EQ(Platform::clockShift(), 82800);
  double moved = duration<double>(Platform::Now() - before).count();
  // Real time passes between the two Now() calls, so the check allows five seconds for a slow run.
  EXPECT_NEAR(moved, 82800, 5);

  // A pinned clock advances with the engine's real time only: repeatable runs.
  Platform::ShiftClock(-82800);
  Platform::PinClock(1.7e9);
  EXPECT_DOUBLE_EQ(duration<double>(Platform::Now().time_since_epoch()).count(), 1.7e9);
  // Sixty steps of 1/60 s add one second, give or take the rounding that the 1e-3 tolerance
  // absorbs.
  for (int i = 0; i < 60; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_NEAR(duration<double>(Platform::Now().time_since_epoch()).count(), 1.7e9 + 1, 1e-3);
  // Pinning does not switch the shift off; it is added on top of the pinned time.
  Platform::ShiftClock(86400);
  EXPECT_NEAR(duration<double>(Platform::Now().time_since_epoch()).count(), 1.7e9 + 1 + 86400, 1e-3);
}

TEST_F(PlatformTest, PauseAndResumeReachComponentsOncePerChange) {
  auto* probe = GameObject::Create("P")->AddComponent<PauseProbe>();
  Engine::Get().Frame(1.0 / 60);  // components take part once started
  Platform::SetAppPaused(true);
  // Repeating the current state is no change, so seen ends as true, false and not as true, true,
  // false.
  Platform::SetAppPaused(true);
  Platform::SetAppPaused(false);
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Platform::appPaused());
}

TEST_F(PlatformTest, SettingsHaveDefaultsAndOverrides) {
  EXPECT_EQ(Platform::identifier(), "com.busway.citybus");
  EXPECT_EQ(Platform::productName(), "Busway");
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
  Platform::SetNetworkReachable(false);
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_GT(Platform::systemMemorySize(), 0);
  Platform::SetSystemMemorySize(512);
  EXPECT_EQ(Platform::systemMemorySize(), 512);
  Platform::SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(Platform::sleepTimeout(), SleepTimeout::NeverSleep);
  Platform::SetDataDirOverride("/tmp/busway-elsewhere");
  EXPECT_EQ(Platform::DataDirectory(), "/tmp/busway-elsewhere");
  Platform::Reset();
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
  // The default size is not fixed by this test; it only has to be positive and differ from the 512
  // set above.
  EXPECT_NE(Platform::systemMemorySize(), 512);
}
