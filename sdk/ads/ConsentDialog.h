// The consent platform's form as an in-game dialog: a panel with a consent and a
// decline button, bound in scene data to the operations "Consent" and "DoNotConsent".
#pragma once

#include <functional>

#include "runtime/core/Component.h"
#include "runtime/core/GameObject.h"
#include "sdk/ads/ConsentPlatform.h"

namespace sdk::ump {

class ConsentDialog : public bw::Component, public ConsentFormPresenter {
  BW_COMPONENT(ConsentDialog)
 public:
  bw::Ref<bw::GameObject> panel;         // the whole dialog
  bw::Ref<bw::GameObject> privacyTitle;  // shown instead of the first-run title for privacy options

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Awake() override;
  void OnDestroy() override;

  void PresentConsentForm(bool privacyOptions, std::function<void(bool consent)> answer) override;
  void Consent() { Answer(true); }
  void DoNotConsent() { Answer(false); }
  bool showing() const { return static_cast<bool>(answer_); }

 private:
  void Answer(bool consent);
  std::function<void(bool)> answer_;
};

}  // namespace sdk::ump
