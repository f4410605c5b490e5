// myCustomizer: the four customisation pages after the garage (rims, neon colour,
// window tint, horn). Choosing an item previews it on the showroom bus at once; only
// free or unlocked items are stored. Items other than 0 cost 500 coins or one
// rewarded ad, and the unlocks last for one menu visit.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Coroutine.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

namespace bw {
class Button;
}
class RotateCamWithTouch;

class myCustomizer : public bw::Behaviour {
  BW_COMPONENT(myCustomizer)
 public:
  static constexpr int kItemPrice = 500;          // coins
  static constexpr float kPageOutSeconds = 0.5f;  // the closing animation of a page
  static constexpr float kNeonStepSeconds = 0.1f;
  static constexpr int kPages = 4;                // 0 rims, 1 neons, 2 windows, 3 horns

  bw::Ref<RotateCamWithTouch> camWithTouch;
  int indexo = -1;
  std::vector<bw::Ref<bw::GameObject>> panels;
  std::vector<bw::Color> windowColors;
  std::vector<bw::Color> neonColors;
  std::vector<bw::Ref<bw::Button>> optionBtns;
  std::vector<bw::Ref<bw::Button>> rimBtns, neonsBtns, windowsBtns, hornBtns;
  int rimindex = 0, windowIndex = 0, neonIndex = 0, hornIndex = 0;
  bw::Ref<bw::Button> unlockBtn;
  bw::Ref<bw::Button> buyBtn;
  bool allow = true;
  bw::CoroutineHandle neonCorot;

  void EnableMenu();
  void EnableMenu(int index);
  void ChangeRimModel(int index);
  void ChangeWindowColor(int index);
  void ChangeNeonColor(int index);
  void ChangeHornSound(int index);
  void Check(std::vector<bw::Ref<bw::Button>>& btns, const std::string& pref);
  void Buy();
  void Unlock();
  void Save();
  void RimsSound();
  void HornSound();
  void NextPanel();
  void CustimizationBack();
  void ActualUnlock();

  void OnEnable() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  bw::Coroutine PageTransition(int index);
  bw::Coroutine NeonFlash();
  bw::Coroutine HidePageLater(int page);
  // The shared steps of a choice: buy/unlock buttons, marks, the stored key.
  bool Choose(std::vector<bw::Ref<bw::Button>>& btns, const std::string& kind, int index);
  bool Locked(const std::string& kind, int index) const;
  bw::GameObject* Page(int index) const;
  int ShownPage() const;
};
