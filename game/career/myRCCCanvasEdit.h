// myRCCCanvasEdit: the driving HUD panel shared by the career, offroad and trigger
// logic: door, fine and refill choices, fuel gauge, speedometer, tip bar, turn arrows,
// dashboard, start-engine and brake buttons. Every frame it shows the bus's speed and
// plays the air-brake hiss when the brake pedal is let go.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GlobalReset.h"

namespace bw {
class Animator;
class Button;
class CarController;
class Image;
class Selectable;
class Text;
}  // namespace bw

class myRCCCanvasEdit : public bw::Behaviour {
  BW_COMPONENT(myRCCCanvasEdit)
 public:
  // The speed text shows the bus's speed times this; the needle turns this many
  // degrees (roll) per unit of speed.
  static constexpr float kSpeedTextScale = 1.5f;
  static constexpr float kNeedleDegrees = -2.525f;

  static inline myRCCCanvasEdit* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("myRCCCanvasEdit", bw::ResetStage::Values, [] { instance = nullptr; });

  bw::Ref<bw::Button> openDoor, closeDoor;
  bw::Ref<bw::GameObject> payFineBtn;
  bw::Ref<bw::GameObject> refillBtn;
  // The brake pedal; when unset, the on-screen brake input of the driving controls.
  bw::Ref<bw::Selectable> brakeBtn;
  bw::Ref<bw::Image> fuelBar, fuelIcon;
  bw::Ref<bw::Text> speedText;
  bw::Ref<bw::Transform> speedNeedle;
  bw::Ref<bw::Button> StartBusBtn;
  bw::Ref<bw::GameObject> leftTurn, rightTurn;
  bw::Ref<bw::GameObject> tipBar;
  bw::Ref<bw::Text> tipText;
  bool checking = false;
  bw::Ref<bw::GameObject> myDash;
  // Scene-wired; not consulted by code.
  bw::Ref<bw::Text> camBtn;
  bw::Ref<bw::Button> rainy;
  bw::Ref<bw::Animator> gearBtn;

  // The bus of whichever gameplay controller is present (career, else offroad).
  static bw::CarController* PlayerBus();
  bool BrakePressed() const;
  bw::Coroutine BrakeRelease();

  void Fields(bw::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};
