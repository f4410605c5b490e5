// The consent form dialog: shows the panel and hands the player's answer back.
#include "sdk/ads/ConsentDialog.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"

namespace sdk::ump {

BW_REGISTER_COMPONENT(ConsentDialog);

void ConsentDialog::Fields(bw::FieldVisitor& v) {
  v.Field("panel", panel);
  v.Field("privacyTitle", privacyTitle);
}

void ConsentDialog::Operations(bw::OperationVisitor& o) {
  o.Op("Consent", this, &ConsentDialog::Consent);
  o.Op("DoNotConsent", this, &ConsentDialog::DoNotConsent);
}

void ConsentDialog::Awake() {
  ConsentForm::SetPresenter(this);
  if (panel) panel->SetActive(false);
}

void ConsentDialog::OnDestroy() { ConsentForm::ClearPresenter(this); }

void ConsentDialog::PresentConsentForm(bool privacyOptions, std::function<void(bool consent)> answer) {
  answer_ = std::move(answer);
  if (privacyTitle) privacyTitle->SetActive(privacyOptions);
  if (panel) panel->SetActive(true);
}

void ConsentDialog::Answer(bool consent) {
  if (!answer_) return;  // a stray click with no form up
  auto answer = std::move(answer_);
  answer_ = nullptr;
  if (panel) panel->SetActive(false);
  answer(consent);
}

}  // namespace sdk::ump
