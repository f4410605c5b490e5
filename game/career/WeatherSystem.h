// WeatherSystem: lights and dresses a driving scene with the weather chosen in the menu
// (sky, ambient, sun; rain over the bus and its sound; thunder flashes and leaves), and
// lets the player change it from a row of buttons, behind a rewarded ad when the remote
// flag says so. Each change is applied behind the loading curtain with the game frozen.
#pragma once

#include <vector>

#include "game/career/Weather.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class Button;
class Light;
}  // namespace bw

class WeatherSystem : public bw::Behaviour {
  BW_COMPONENT(WeatherSystem)
 public:
  static constexpr const char* kRewardFlag = "GamePlayWheatherRewardedInterstital";
  // Real seconds the apply step waits behind the curtain (the game may be frozen).
  static constexpr double kApplySeconds = 2;
  // Metres above the bus (along its up axis) of the rain and leaves effects.
  static constexpr float kRainHeight = 10, kLeavesHeight = 6;
  // Lightning: storms every 4..6 s (whole seconds), 2..5 flashes of 0.5..2 intensity,
  // each lasting 0.1..0.3 s with as long a dark gap; the sun rests at 0.5 between.
  static constexpr int kStormGapMin = 4, kStormGapMax = 6;
  static constexpr int kFlashesMin = 2, kFlashesMax = 5;
  static constexpr float kFlashMin = 0.5f, kFlashMax = 2, kFlashRest = 0.5f;
  static constexpr float kFlashTimeMin = 0.1f, kFlashTimeMax = 0.3f;
  // The ad badge of a weather button: its third image (own image first, then children).
  static constexpr int kBadgeImage = 2;
  // Its second image marks the weather in force (the underline).
  static constexpr int kMarkImage = 1;

  bw::Ref<bw::Light> directional;
  bw::Ref<bw::GameObject> rain, leaves;
  std::vector<bw::Ref<bw::Button>> btns;
  int currentIndex = 0;
  std::vector<Weather> weathers;
  bw::CoroutineHandle thunderCorot;

  void UpdateWeather(int index);
  void GamePlayWheatherRewardAsk();
  void GamePlayWheatherShow();
  void ActualReward();
  bw::Coroutine UpdateWeatherReward();
  bw::Coroutine StartLightning();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Start() override;

 private:
  void ShowBadge(size_t i, bool on);
  void ShowImage(size_t i, int image, bool on);
  void Carry(bw::GameObject* effect, float height);
};
