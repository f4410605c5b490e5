// The store: offer progress, the ad per step, the grants.
#include "game/menu/StoreManager.h"

#include "game/core/SharedPref.h"
#include "game/menu/MMReward.h"
#include "game/menu/MenuManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Saturate.h"
#include "runtime/core/Operations.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Text.h"

using namespace bw;

// Takes an offer from the button press through a question and a rewarded ad to Pass, which counts
// the ad and pays out when the offer's target is reached. An offer is known by its index
// throughout: the same position in `storeItems`, `targetClaims`, `currentClaims`, the grant table
// and the stored text. After a payout the counter starts again from 0, so an offer can be earned
// repeatedly.
BW_REGISTER_COMPONENT(StoreManager);

namespace {
// What each offer grants: coins, or an unlock type.
struct Grant {
  int coins;
  const char* type;
};
// The order must match `targetClaims` and the indices 3, 4 and 5 tested in WatchVideo. Offer 2,
// for instance, pays 5000 coins after two ads. Coins above 0 decide the kind of grant; otherwise
// the type is used.
constexpr Grant kGrants[StoreManager::kOffers] = {{1000, ""},     {3000, ""},  {5000, ""},  {0, "levels"},
                                                  {0, "buses"},   {0, "all"},  {10000, ""}};
}  // namespace

void StoreManager::Fields(FieldVisitor& v) {
  v.Field("storeItems", storeItems);
  v.Field("targetClaims", targetClaims);
  v.Field("currentClaims", currentClaims);
}

void StoreManager::Operations(OperationVisitor& o) {
  o.Op("UpdateStore", this, &StoreManager::UpdateStore);
  o.Op("WatchVideo", this, &StoreManager::WatchVideo);
  o.Op("StoreRewardAsk", this, &StoreManager::StoreRewardAsk);
  o.Op("WatchAdForStore", this, &StoreManager::WatchAdForStore);
  o.Op("Pass", this, &StoreManager::Pass);
  o.Op("ClaimCoins", this, &StoreManager::ClaimCoins);
  o.Op("ClaimNotCoins", this, &StoreManager::ClaimNotCoins);
}

std::vector<int> StoreManager::ParseCounts(const std::string& text) const {
  std::vector<int> counts(targetClaims.size(), 0);
  // With the default targets, "0120000" reads as 0, 1, 0 and zeros: the 1 is below its target of
  // 2, the 2 is not. Missing digits stay 0 and surplus ones are ignored.
  for (size_t i = 0; i < counts.size() && i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') continue;
    int n = c - '0';
    if (n < targetClaims[i]) counts[i] = n;
  }
  return counts;
}

std::string StoreManager::CountsText() const {
  std::string out;
  // The text has no separators, so each count must stay a single digit. That holds for targets up
  // to 10, because Pass resets a count on reaching its target.
  for (int c : currentClaims) out += std::to_string(c);
  return out;
}

void StoreManager::Start() {
  currentClaims = ParseCounts(PrefStore::GetString(SharedPref::storeCount, kDefaultCount));
  UpdateStore();
}

void StoreManager::ShowProgress(int index) {
  if (index < 0 || index >= static_cast<int>(storeItems.size()) || !storeItems[index]) return;
  if (Text* t = storeItems[index]->GetComponentInChildren<Text>(true))
    t->text = std::to_string(currentClaims[index]) + "/" + std::to_string(targetClaims[index]);
}

void StoreManager::UpdateStore() {
  // ShowProgress indexes `currentClaims` without a check of its own, so the sizes must agree
  // first; added counters start at 0.
  currentClaims.resize(targetClaims.size(), 0);
  for (size_t i = 0; i < targetClaims.size(); ++i) ShowProgress(static_cast<int>(i));
}

void StoreManager::WatchVideo(int index) {
  if (!ValidOffer(index)) return;
  MenuManager* m = MenuManager::Instance;
  MMReward* r = MMReward::Instance;
  if (m && r) {
    // Offer 5 is refused only when buses and levels are both unlocked; with one of them still
    // locked it goes ahead. Coin offers are never refused here, and without a menu or pop-up these
    // checks are skipped.
    if (index == 5 && m->CheckCars() && m->CheckLevels()) {
      r->ShowYourSelf(kAlertTitle, kAllUnlocked, kOk);
      return;
    }
    if (index == 4 && m->CheckCars()) {
      r->ShowYourSelf(kAlertTitle, kBusesUnlocked, kOk);
      return;
    }
    if (index == 3 && m->CheckLevels()) {
      r->ShowYourSelf(kAlertTitle, kLevelsUnlocked, kOk);
      return;
    }
  }
  StoreRewardAsk(index);
}

void StoreManager::StoreRewardAsk(int index) {
  Services::RewardAsk(Services::Guard(this, [index](StoreManager* s) { s->WatchAdForStore(index); }));
}

void StoreManager::WatchAdForStore(int index) {
  Services::Curtain();
  Services::RewardedAd(Services::Guard(this, [index](StoreManager* s) { s->Pass(index); }));
}

void StoreManager::Pass(int index) {
  Services::HideRewardPanel();
  if (!ValidOffer(index)) return;
  currentClaims.resize(targetClaims.size(), 0);
  currentClaims[index] += 1;
  // With a target of 2 the first ad shows 1/2, and the second pays out and shows 0/2. The text is
  // saved after the reset, so a full count is not written.
  if (currentClaims[index] >= targetClaims[index]) {
    if (index < kOffers) {
      const Grant& g = kGrants[index];
      if (g.coins > 0) ClaimCoins(g.coins);
      else ClaimNotCoins(g.type);
    }
    currentClaims[index] = 0;
  }
  ShowProgress(index);
  PrefStore::SetString(SharedPref::storeCount, CountsText());
}

void StoreManager::ClaimCoins(int coins) {
  SharedPref::Set(SharedPref::coin, AddSaturated(SharedPref::Get(SharedPref::coin, 0), coins));
  if (MMReward* r = MMReward::Instance)
    r->ShowYourSelf(kCoinsTitle, kCoinsBody + std::to_string(coins) + kCoinsEnd, [coins] {
      int balance = SharedPref::Get(SharedPref::coin, 0);
      if (MenuManager::Instance) MenuManager::Instance->UpdateCoin(balance - coins, balance);
    }, kClaim);
}

// The unlock itself sits in the pop-up's callback, whereas ClaimCoins stores its coins first. An
// unknown type opens no pop-up.
void StoreManager::ClaimNotCoins(std::string type) {
  MMReward* r = MMReward::Instance;
  if (!r) return;
  if (type == "levels") {
    r->ShowYourSelf(kRewardTitle, kLevelsBody, [] {
      if (MenuManager::Instance) MenuManager::Instance->UnlockAllLevels();
    }, kClaim);
  } else if (type == "buses") {
    r->ShowYourSelf(kRewardTitle, kBusesBody, [] {
      if (MenuManager::Instance) MenuManager::Instance->UnlockAllBus();
    }, kClaim);
  } else if (type == "all") {
    r->ShowYourSelf(kRewardTitle, kEverythingBody, [] {
      if (MenuManager::Instance) MenuManager::Instance->UnlockEverything();
    }, kClaim);
  }
}
