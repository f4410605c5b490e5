// Signal phases over game time, the light changing on the very step its phase does, and
// answering at once to changed settings within one frame (the light is worked out once
// per game time and settings, and held until just before its next change).
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/components/RoadTraffic.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace {

struct TrafficSignalTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  // Frames of 0.1 s up to `seconds` of game time.
  static void RunTo(double seconds) {
    while (Time::time() + 1e-6 < seconds) Engine::Get().Frame(0.1);
  }
  TrafficSignal* Signal() {
    GameObject* go = GameObject::Create("Signal");
    for (const char* lamp : {"Green", "Yellow", "Red"}) GameObject::Create(lamp, go->transform());
    auto* s = go->AddComponent<TrafficSignal>();
    s->greenSeconds = 10;
    s->yellowSeconds = 2;
    s->redSeconds = 8;
    s->greenLamp = go->transform()->Find("Green")->gameObject();
    s->yellowLamp = go->transform()->Find("Yellow")->gameObject();
    s->redLamp = go->transform()->Find("Red")->gameObject();
    return s;
  }
};

}  // namespace

TEST_F(TrafficSignalTest, PhasesFollowGameTimeAndTheLampsShowThem) {
  TrafficSignal* s = Signal();
  struct Case {
    double at;
    LightType light;
    const char* lamp;
  };
  const Case cases[] = {{0.5, LightType::Green, "Green"},  {10.5, LightType::Yellow, "Yellow"},
                        {12.5, LightType::Red, "Red"},      {19.5, LightType::Red, "Red"},
                        {20.5, LightType::Green, "Green"}, {31.0, LightType::Yellow, "Yellow"}};
  for (const Case& c : cases) {
    RunTo(c.at);
    SCOPED_TRACE(c.at);
    EXPECT_EQ(s->CurrentLightType(), c.light);
    for (const char* lamp : {"Green", "Yellow", "Red"})
      EXPECT_EQ(s->transform()->Find(lamp)->gameObject()->activeSelf(), std::string(lamp) == c.lamp) << lamp;
  }
}

TEST_F(TrafficSignalTest, ChangedSettingsShowAtOnceWithinTheSameFrame) {
  TrafficSignal* s = Signal();
  RunTo(5);
  ASSERT_EQ(s->CurrentLightType(), LightType::Green);
  s->offset = 8;  // 13 s into the cycle
  EXPECT_EQ(s->CurrentLightType(), LightType::Red);
  s->offset = 0;
  s->greenSeconds = 4;
  EXPECT_EQ(s->CurrentLightType(), LightType::Yellow);
  s->yellowSeconds = 0.5f;
  EXPECT_EQ(s->CurrentLightType(), LightType::Red);
  s->redSeconds = 0.25f;  // cycle 4.75 s: 0.25 s into the next one
  EXPECT_EQ(s->CurrentLightType(), LightType::Green);
  s->working = false;
  EXPECT_EQ(s->CurrentLightType(), LightType::NoLight);
  s->working = true;
  EXPECT_EQ(s->CurrentLightType(), LightType::Green);
  // The lamps follow a settings change at the next frame, not at the next planned change.
  Engine::Get().Frame(0.1);
  EXPECT_TRUE(s->greenLamp->activeSelf());
  s->greenSeconds = 10;
  s->yellowSeconds = 2;
  s->redSeconds = 8;
  s->offset = 8;  // 13.1 s into the cycle
  Engine::Get().Frame(0.1);
  EXPECT_TRUE(s->redLamp->activeSelf());
  EXPECT_FALSE(s->greenLamp->activeSelf());
  s->working = false;
  Engine::Get().Frame(0.1);
  EXPECT_FALSE(s->redLamp->activeSelf());
  s->working = true;
  Engine::Get().Frame(0.1);
  EXPECT_TRUE(s->redLamp->activeSelf());
}

TEST_F(TrafficSignalTest, AskedEveryStepTheLightChangesOnTheStepItsPhaseDoes) {
  // Odd phase lengths, so changes fall between steps at every place in the cycle.
  TrafficSignal* s = Signal();
  s->greenSeconds = 3.3f;
  s->yellowSeconds = 1.1f;
  s->redSeconds = 2.7f;
  s->offset = 0.77f;
  auto expected = [&] {
    // The phase sums in float, as the signal's settings add up.
    double cycle = s->greenSeconds + s->yellowSeconds + s->redSeconds;
    double p = std::fmod(Time::time() + s->offset, cycle);
    if (p < s->greenSeconds) return LightType::Green;
    return p < s->greenSeconds + s->yellowSeconds ? LightType::Yellow : LightType::Red;
  };
  int changes = 0;
  LightType last = s->CurrentLightType();
  for (int step = 0; step < 2000; ++step) {
    Engine::Get().Frame(0.02);
    LightType now = s->CurrentLightType();
    ASSERT_EQ(now, expected()) << "at " << Time::time();
    changes += now != last;
    last = now;
    if (step == 1000) s->redSeconds = 1.9f;  // new settings mid-phase
  }
  EXPECT_GT(changes, 15);
}

TEST_F(TrafficSignalTest, LampsCatchUpOnTheFirstFrameAfterAJumpOrBeingSwitchedBackOn) {
  // The lamps are looked at only when a change is due: a frame that leaps over several
  // phases, a signal switched off over a change and back on, one whose object was off,
  // and one made late must all show the light of the frame they are in.
  struct Case {
    const char* what;
    int how;  // 0 leap, 1 component off and on, 2 object off and on, 3 made late
  };
  const Case cases[] = {{"a leap over phases", 0}, {"component off over a change", 1},
                        {"object off over a change", 2}, {"made in the middle of red", 3}};
  auto lit = [](TrafficSignal* s) {
    std::string on;
    for (GameObject* lamp : {s->greenLamp.get(), s->yellowLamp.get(), s->redLamp.get()})
      on += lamp->activeSelf() ? "1" : "0";
    return on;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().Reset();
    TrafficSignal* s = c.how == 3 ? nullptr : Signal();
    RunTo(5);  // green
    if (s) {
      ASSERT_EQ(lit(s), "100");
    }
    if (c.how == 0) {
      Time::SetTimeScale(30);
      Engine::Get().Frame(0.1);  // 3 s of game time a frame: 8 s, then 11 s (yellow)
      EXPECT_EQ(lit(s), "100");
      Engine::Get().Frame(0.1);
      EXPECT_EQ(lit(s), "010");
      Engine::Get().Frame(0.1);  // 14 s: red
      EXPECT_EQ(lit(s), "001");
      Time::SetTimeScale(1);
      continue;
    }
    if (c.how == 1) s->SetEnabled(false);
    if (c.how == 2) s->gameObject()->SetActive(false);
    RunTo(14);  // red by now
    if (c.how == 1) {
      EXPECT_EQ(lit(s), "100") << "a switched-off signal leaves its lamps alone";
      s->SetEnabled(true);
    }
    if (c.how == 2) s->gameObject()->SetActive(true);
    if (c.how == 3) s = Signal();
    Engine::Get().Frame(0.1);
    EXPECT_EQ(s->CurrentLightType(), LightType::Red);
    EXPECT_EQ(lit(s), "001");
    RunTo(20.5);  // green again, on time
    EXPECT_EQ(lit(s), "100");
  }
}
