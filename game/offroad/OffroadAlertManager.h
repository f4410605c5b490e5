// OffroadAlertManager: the offroad level's one-line message, blinking in its colour
// for 2.5 s of game time and then hidden.
#pragma once

#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Math.h"

namespace bw {
class Text;
}

class OffroadAlertManager : public bw::Behaviour {
  BW_COMPONENT(OffroadAlertManager)
 public:
  static constexpr float kAlertSeconds = 2.5f;  // game time

  static inline OffroadAlertManager* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("OffroadAlertManager", bw::ResetStage::Values, [] { instance = nullptr; });

  bw::Ref<bw::Text> alertText;
  bw::Color targetColor{0, 0, 0, 0};

  void ShowAlert(std::string msg);
  void ShowAlert(const std::string& msg, bw::Color color);
  void StopAlert();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bw::Coroutine StopLater();
  double shownAt_ = 0;  // game time the current alert began
};
