// The shine sweep: crosses its element in `duration`, pauses `interval`, repeats;
// stops on Stop, and keeps going while the game is paused (real time).
#include <gtest/gtest.h>

#include "runtime/components/ShineEffect.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Time.h"

using namespace bw;

namespace {
struct ShineEffectTest : ::testing::Test {
  void SetUp() override { bw::ResetGlobals(); }
  void TearDown() override { bw::ResetGlobals(); }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(0.1);
  }
};
}  // namespace

TEST_F(ShineEffectTest, SweepsPausesRepeatsAndStops) {
  auto* shine = GameObject::Create("Button")->AddComponent<ShineEffect>();
  shine->duration = 1;
  shine->interval = 1;
  Run(3);
  EXPECT_FALSE(shine->isPlaying());
  EXPECT_FLOAT_EQ(shine->location, 0);

  shine->Play();
  Time::SetTimeScale(0);  // a paused game still shows the sweep
  Run(5);
  EXPECT_NEAR(shine->location, 0.5f, 1e-4);
  Run(8);  // 1.3 s: in the pause, band past the edge
  EXPECT_FLOAT_EQ(shine->location, 1);
  Run(9);  // 2.2 s: the next sweep has begun
  EXPECT_NEAR(shine->location, 0.2f, 1e-3);

  shine->Stop();
  Run(2);
  EXPECT_FALSE(shine->isPlaying());
  EXPECT_FLOAT_EQ(shine->location, 0);
}

TEST_F(ShineEffectTest, PlayOnEnableStartsWhenShown) {
  auto* go = GameObject::Create("Card");
  go->SetActive(false);
  auto* shine = go->AddComponent<ShineEffect>();
  shine->playOnEnable = true;
  EXPECT_FALSE(shine->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(shine->isPlaying());
}
