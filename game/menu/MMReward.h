// The menu's single reward pop-up: a title, a body and one button that runs the
// caller's action, then closes the pop-up with a click.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Text.h"

class MMReward : public bw::Behaviour {
  BW_COMPONENT(MMReward)
 public:
  static inline MMReward* Instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("MMReward", bw::ResetStage::Values, [] { Instance = nullptr; });

  bw::Ref<bw::Text> titleTxt;
  bw::Ref<bw::Text> bodyTxt;
  bw::Ref<bw::Button> claimBtn;  // its child text is the label
  bw::Ref<bw::GameObject> panel;

  // Adds, in order, `fun`, HideYourSelf and the menu's click to the button and shows
  // the pop-up. A second call before the press keeps the first call's handlers, so
  // one press then runs both actions (no granted reward is lost).
  void ShowYourSelf(std::string title, std::string body, std::function<void()> fun, std::string btnText);
  void ShowYourSelf(std::string title, std::string body, std::string btnText);
  void HideYourSelf();

  void Awake() override;
  void OnDestroy() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Text* Label() const;
};
