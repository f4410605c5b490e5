// Reachability: an explicit setting wins over the probe, the probe over the default.
#include <gtest/gtest.h>

#include "runtime/platform/Platform.h"

using namespace bw;

// Pins the order in which the platform's shared static state is consulted, and what Reset
// discards. Each test resets first, because a value left by an earlier test could otherwise decide
// the answer.
TEST(PlatformReachability, SetValueWinsOverTheProbeWhichWinsOverTheDefault) {
  Platform::Reset();
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
  int asked = 0;
  Platform::SetReachabilityProbe([&] {
    ++asked;
    return NetworkReachability::NotReachable;
  });
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(asked, 1);
  // The probe would still answer NotReachable, so only the explicit value can give this result;
  // asked staying at 1 shows the probe was not called again.
  Platform::SetNetworkReachable(true);
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_EQ(asked, 1);
  // Both the setting and the probe must go, as the lambda refers to the local asked, which dies
  // with this test.
  Platform::Reset();
  EXPECT_EQ(Platform::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
}

TEST(PlatformQuit, AQuitIsRecordedAndGoesWithAReset) {
  Platform::Reset();
  EXPECT_FALSE(Platform::quitRequested());
  Platform::Quit();
  EXPECT_TRUE(Platform::quitRequested());
  ASSERT_FALSE(Platform::Requests().empty());
  EXPECT_EQ(Platform::Requests().back().kind, "quit");
  Platform::Reset();
  EXPECT_FALSE(Platform::quitRequested());
}
