// WeatherMM: the menu scene's day or night look and its weather-ad badges. Every menu
// start raises the loading curtain so the menu is prepared behind it.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {
class Material;
class MeshRenderer;
}  // namespace bw

class WeatherMM : public bw::Behaviour {
  BW_COMPONENT(WeatherMM)
 public:
  static constexpr float kApplyAfter = 1;  // game seconds

  bw::Ref<bw::MeshRenderer> ground;
  std::vector<bw::Ref<bw::MeshRenderer>> wotirs;
  int index = 0;  // 1 day, 0 night
  bw::Ref<bw::Material> sunnySky;
  bw::Color sunnyAmbient;
  bw::Ref<bw::Material> sunnyTexture, sunnyWotir;
  std::vector<bw::Ref<bw::GameObject>> dayObjects;
  bw::Ref<bw::Material> nightSky;
  bw::Color nightAmbient;
  bw::Ref<bw::Material> nightTexture, nightWotir;
  std::vector<bw::Ref<bw::GameObject>> nightObjects;
  std::vector<bw::Ref<bw::GameObject>> AdImages;

  void UpdateWeather();
  // Applies the stored look after a second and flips it for the next menu start.
  // Nothing starts it by itself; the operation of the same name does.
  bw::Coroutine UpdateWeatherReward();

  void Start() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
};
