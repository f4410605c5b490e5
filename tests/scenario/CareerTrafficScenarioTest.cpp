// The career city's traffic in the real binary: honking the bus's horn while a traffic
// car is near sets off that car's driver emoji (and only the near cars'), as the scene
// wires the cars' contact relays to their own emoji reaction.
#include <gtest/gtest.h>

#include <cmath>

#include "CareerPlay.h"

using namespace scenario;

namespace {

constexpr int kCars = 24;           // Traffic/Cars/Car0..23
constexpr float kHonkRadius = 20;   // metres the horn carries (the scene's ProximityPulse)
constexpr float kCloseEnough = 14;  // honk once a car is this close: well inside the radius

float FlatDistance(const json& a, const json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

}  // namespace

TEST(CareerTrafficScenario, HonkingNearATrafficCarSetsOffItsDriversEmoji) {
  TempDir data;
  CareerPlay play(data.path(), 0, 5000);
  ASSERT_TRUE(play.WaitForHud()) << "the intro never handed over";
  ASSERT_TRUE(play.Send({{"cmd", "autopilot"}, {"enabled", true}}).value("ok", false));
  // Drive on until a traffic car passes close by.
  int near = -1;
  std::vector<float> distance(kCars, 1e9f);
  for (int i = 0; i < 400 && near < 0; ++i) {
    play.Advance(0.5);
    if (play.Active("HUD/myCanvas/openDoor")) play.Send({{"cmd", "press"}, {"target", "LevelManager.OpenDoor"}});
    json bus = play.Send({{"cmd", "vehicle"}});
    if (!bus.value("ok", false)) continue;
    for (int c = 0; c < kCars; ++c) {
      json car = play.Send({{"cmd", "find"}, {"path", "Traffic/Cars/Car" + std::to_string(c)}});
      distance[c] = car.value("activeInHierarchy", false) ? FlatDistance(car["position"], bus["position"]) : 1e9f;
      if (distance[c] < kCloseEnough && near < 0) near = c;
    }
  }
  ASSERT_GE(near, 0) << "no traffic car came near the bus";
  const std::string car = "Traffic/Cars/Car" + std::to_string(near);
  EXPECT_FALSE(play.Get("myITSEdit.look", car).get<bool>()) << "no reaction before the horn";
  // The horn button, as the player presses it.
  json honk = play.Send({{"cmd", "press"}, {"target", "ProximityPulse.Pulse"}});
  ASSERT_TRUE(honk.value("ok", false)) << honk.dump();
  play.Send({{"cmd", "frames"}, {"count", 1}});
  EXPECT_TRUE(play.Get("myITSEdit.look", car).get<bool>()) << car << " heard the horn";
  EXPECT_TRUE(play.Active(car + "/EmojiPanel/Angry")) << "its first emoji shows";
  for (int c = 0; c < kCars; ++c) {
    // Cars well beyond the horn's reach (they may have moved a little since) do not react.
    if (distance[c] > kHonkRadius + 10 && distance[c] < 1e8f) {
      EXPECT_FALSE(play.Get("myITSEdit.look", "Traffic/Cars/Car" + std::to_string(c)).get<bool>()) << "Car" << c;
    }
  }
  // The reaction ends after its 1.67 s.
  play.Advance(2.5);
  EXPECT_FALSE(play.Get("myITSEdit.look", car).get<bool>());
  EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
}
