// The double-cash offer: drain, badge, tap, video, payment.
#include "game/offroad/CashDoubleRewardSystem.h"

#include <algorithm>
#include <cmath>

#include "game/career/CareerServices.h"
#include "game/core/SharedPref.h"
#include "game/offroad/OffroadGameplayManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Image.h"

using namespace bw;

// Runs a timed offer on top of a cash payment. ShowRewardUI stores the amount and starts the Drain
// coroutine, which lowers fillAmount frame by frame; the badge and the multiplier are both worked
// out from that one value. A bar that runs empty pays x1, a tap stops the drain and pays the
// multiplier from the rewarded ad's callback, and CancelReward closes the offer unpaid.
// isWaitingForAd keeps the tap path apart from the other two, and fillCoroutine holds the running
// drain so that it can be stopped before another starts.
BW_REGISTER_COMPONENT(CashDoubleRewardSystem);

void CashDoubleRewardSystem::Fields(FieldVisitor& v) {
  v.Field("rewardUI", rewardUI);
  v.Field("fillImage", fillImage);
  v.Field("multiplierImage", multiplierImage);
  v.Field("multiplierSprites", multiplierSprites);
  v.Field("fillSpeed", fillSpeed);
  v.Field("fillAmount", fillAmount);
  v.Field("pendingMultiplier", pendingMultiplier);
  v.Field("currentCheckpointCash", currentCheckpointCash);
  v.Field("isWaitingForAd", isWaitingForAd);
}

void CashDoubleRewardSystem::Operations(OperationVisitor& o) {
  o.Op("ShowRewardUI", this, &CashDoubleRewardSystem::ShowRewardUI);
  o.Op("OnRewardButtonClick", this, &CashDoubleRewardSystem::OnRewardButtonClick);
  o.Op("CancelReward", this, &CashDoubleRewardSystem::CancelReward);
  o.Op("GetCurrentMultiplier", this, &CashDoubleRewardSystem::GetCurrentMultiplier);
  o.Op("GiveReward", this, &CashDoubleRewardSystem::GiveReward);
  o.Op("CloseRewardUI", this, &CashDoubleRewardSystem::CloseRewardUI);
}

void CashDoubleRewardSystem::Validate(std::vector<std::string>& problems) {
  const std::string where = " (" + gameObject()->path() + ")";
  if (multiplierSprites.size() != kBadges) problems.push_back(kBadgeError + where);
  if (!rewardUI) problems.push_back("CashDoubleRewardSystem" + where + ": no rewardUI panel");
  if (!fillImage) problems.push_back("CashDoubleRewardSystem" + where + ": no fillImage bar");
  if (!multiplierImage) problems.push_back("CashDoubleRewardSystem" + where + ": no multiplierImage badge");
  // Written as a negation so that NaN is reported too; at 0 the bar would never empty and the x1
  // payment would never come.
  if (!(fillSpeed > 0)) problems.push_back("CashDoubleRewardSystem" + where + ": fillSpeed must be above 0");
}

void CashDoubleRewardSystem::Awake() {
  if (!rewardUI) CareerServices::DataError("CashDoubleRewardSystem: no rewardUI panel");
  if (!fillImage) CareerServices::DataError("CashDoubleRewardSystem: no fillImage bar");
  if (!multiplierImage) CareerServices::DataError("CashDoubleRewardSystem: no multiplierImage badge");
  if (multiplierSprites.size() != kBadges) CareerServices::DataError(kBadgeError);
}

// A drain cut off here pays nothing, because the x1 payment comes after its loop.
void CashDoubleRewardSystem::OnDisable() { StopDrain(); }

void CashDoubleRewardSystem::ShowRewardUI(int checkpointCash) {
  if (checkpointCash <= 0) {
    Debug::LogWarning("CashDoubleRewardSystem: no offer for a payment of " + std::to_string(checkpointCash));
    return;
  }
  currentCheckpointCash = checkpointCash;
  isWaitingForAd = false;
  // The flag decides only whether the panel shows; the drain runs either way and still ends in the
  // x1 payment.
  if (Services::RemoteOn("DoubleCashRewardedVideoOffroad")) CareerServices::SetShown(rewardUI, true);
  // A drain still running for the previous pick-up ends without paying it.
  StopDrain();
  fillCoroutine = StartCoroutine(Drain());
}

Coroutine CashDoubleRewardSystem::Drain() {
  fillAmount = 1;
  while (fillAmount > 0 && !isWaitingForAd) {
    // Clamped at 0 so the last step cannot overshoot: at speed 1 and 0.02 s frames the bar empties
    // in about 50 passes.
    fillAmount = std::max(0.0f, fillAmount - static_cast<float>(Time::deltaTime()) * fillSpeed);
    if (Image* bar = fillImage.get()) bar->fillAmount = fillAmount;
    UpdateBadge();
    co_await NextFrame();
  }
  if (fillAmount <= 0 && !isWaitingForAd) {
    fillCoroutine = {};  // this sequence ends here; closing must not stop it mid-step
    GiveReward(1);
    CloseRewardUI();
  }
}

void CashDoubleRewardSystem::StopDrain() {
  if (fillCoroutine) StopCoroutine(fillCoroutine);
  fillCoroutine = {};
}

// Splits the bar into five equal bands: 0.5 gives floor(2.5) + 1 = 3, and 0.1 gives 1. A full bar
// would give 6, which the clamp brings back to 5.
int CashDoubleRewardSystem::GetCurrentMultiplier() const {
  int m = static_cast<int>(std::floor(fillAmount * kBadges)) + 1;
  return std::clamp(m, 1, kBadges);
}

void CashDoubleRewardSystem::UpdateBadge() {
  Image* badge = multiplierImage.get();
  if (!badge || multiplierSprites.size() != kBadges) return;
  badge->sprite = multiplierSprites[static_cast<size_t>(std::clamp(GetCurrentMultiplier() - 1, 0, kBadges - 1))];
}

void CashDoubleRewardSystem::OnRewardButtonClick() {
  if (isWaitingForAd) return;
  StopDrain();
  isWaitingForAd = true;
  // Stored now because the payment comes later, in the ad callback.
  pendingMultiplier = GetCurrentMultiplier();
  CareerServices::SetShown(rewardUI, false);
  if (!Services::RemoteOn("DoubleCashRewardedVideoOffroad")) return;
  Ref<CashDoubleRewardSystem> self(this);
  Services::RewardedAd([self] {
    // The callback pays only if the component still exists when it runs.
    if (CashDoubleRewardSystem* s = self.get()) {
      s->GiveReward(s->pendingMultiplier);
      s->CloseRewardUI();
    }
  });
}

void CashDoubleRewardSystem::GiveReward(int multiplier) {
  // A 50-coin pick-up at x3 adds 150, the base payment included. The new balance is stored before
  // UpdateCash and the signal, so listeners that read it get the new total.
  int amount = multiplier * currentCheckpointCash;
  SharedPref::Set(SharedPref::coin, SharedPref::Get(SharedPref::coin, 0) + amount);
  if (OffroadGameplayManager* gm = OffroadGameplayManager::instance) gm->UpdateCash();
  OnRewardClaimed.Raise(amount);
}

void CashDoubleRewardSystem::CloseRewardUI() {
  CareerServices::SetShown(rewardUI, false);
  fillAmount = 0;
  isWaitingForAd = false;
  StopDrain();
}

// Does nothing once a tap has locked the multiplier, so a cancel cannot reset an offer that is
// waiting for its video.
void CashDoubleRewardSystem::CancelReward() {
  if (!isWaitingForAd) CloseRewardUI();
}
