// SpeedoPanel: the dashboard start-up after the intro (needles sweep, gear lamps
// light), ending on the welcome panel and then the your-data panel (first run, with
// the default profile) or the main menu.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Object.h"

namespace bw {
class Image;
class Text;
class Transform;
}  // namespace bw

class SpeedoPanel : public bw::Behaviour {
  BW_COMPONENT(SpeedoPanel)
 public:
  static constexpr float kTop = 232;        // the sweep ends past this speed
  static constexpr float kRpmTop = 9000;    // what the rpm dial shows at the top
  static constexpr float kKmhTop = 180;     // what the speed dial shows at the top
  static constexpr float kFillBase = 0.11f, kFillSpan = 0.78f;
  static constexpr float kWelcomeSeconds = 2;
  static constexpr const char* kDefaultAge = "0";

  bw::Ref<bw::Transform> rpmNeedle, kmhNeedle;
  bw::Ref<bw::GameObject> one, two, three, four;
  bw::Ref<bw::Text> rpmText, kmhText;
  bw::Ref<bw::Image> rpmImage, kmhImage, heatImage, fuelImage;

  // Runs on the menu controller when there is one: the switch to the welcome panel
  // hides the dashboard, which would stop a sequence of its own.
  void StartBus();
  float currentSpeed() const { return speed; }
  float currentRpm() const { return rpm; }

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  static bw::Coroutine Dashboard(bw::Ref<SpeedoPanel> self);
  void Step();
  void Show();
  void HandOff();

  float speed = 0;
  float rpm = 0;
  bool changingGeer = false;
};
