// CashDoubleRewardSystem: the offer after a cash pick-up. A bar drains (in about a
// second at the default speed) while a badge counts down from x5 to x1; a tap locks
// the multiplier shown and plays a rewarded video that pays it; an empty bar pays x1.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"

namespace bw {
class Image;
}

class CashDoubleRewardSystem : public bw::Behaviour {
  BW_COMPONENT(CashDoubleRewardSystem)
 public:
  static constexpr int kBadges = 5;
  static constexpr const char* kBadgeError = "CashDoubleRewardSystem: multiplierSprites must have exactly 5 sprites!";

  bw::Ref<bw::GameObject> rewardUI;
  bw::Ref<bw::Image> fillImage;
  bw::Ref<bw::Image> multiplierImage;
  std::vector<std::string> multiplierSprites;  // entry k shows x(k + 1)
  float fillSpeed = 1;                         // bar drained per second of game time
  float fillAmount = 0;
  bw::CoroutineHandle fillCoroutine;
  int pendingMultiplier = 1;
  int currentCheckpointCash = 0;
  bool isWaitingForAd = false;
  bw::Signal<int> OnRewardClaimed;  // the coins paid

  void ShowRewardUI(int checkpointCash);
  void OnRewardButtonClick();
  void CancelReward();
  int GetCurrentMultiplier() const;
  void GiveReward(int multiplier);
  void CloseRewardUI();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Validate(std::vector<std::string>& problems) override;
  void Awake() override;
  void OnDisable() override;

 private:
  bw::Coroutine Drain();
  void StopDrain();
  void UpdateBadge();
};
