// StoreManager: the store panel's seven offers, each earned by watching a number of
// rewarded ads. The counters survive restarts in "storeCount", one digit per offer.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class StoreManager : public bw::Behaviour {
  BW_COMPONENT(StoreManager)
 public:
  static constexpr int kOffers = 7;
  static constexpr const char* kDefaultCount = "0000000";
  static constexpr const char* kAlertTitle = "STORE ALERT";
  static constexpr const char* kAllUnlocked = "ALL BUSSES AND LEVELS ARE ALREADY UNLOCKED";
  static constexpr const char* kBusesUnlocked = "ALL BUSSES ARE ALREADY UNLOCKED";
  static constexpr const char* kLevelsUnlocked = "ALL LEVELS ARE ALREADY UNLOCKED";
  static constexpr const char* kOk = "OK";
  static constexpr const char* kCoinsTitle = "SPIN REWARD";
  static constexpr const char* kCoinsBody = "CONGRATULATIONS\nYOU GOT ";
  static constexpr const char* kCoinsEnd = " COINS";
  static constexpr const char* kRewardTitle = "STORE REWARD";
  static constexpr const char* kLevelsBody = "CONGRATULATIONS\nYOU UNLOCKED ALL LEVELS";
  static constexpr const char* kBusesBody = "CONGRATULATIONS\nYOU UNLOCKED ALL BUSES";
  static constexpr const char* kEverythingBody = "CONGRATULATIONS\n YOU UNLOCKED ALL LEVELS AND BUSSES";
  static constexpr const char* kClaim = "CLAIM";

  std::vector<bw::Ref<bw::GameObject>> storeItems;  // the first text inside each shows progress
  std::vector<int> targetClaims{1, 2, 2, 3, 3, 4, 4};
  std::vector<int> currentClaims;

  void UpdateStore();
  void WatchVideo(int index);
  void StoreRewardAsk(int index);
  void WatchAdForStore(int index);
  void Pass(int index);
  void ClaimCoins(int coins);
  void ClaimNotCoins(std::string type);

  // The counters stored in `text`: a digit below its offer's target counts, anything
  // else (a wrong length, letters, a count at or past the target) reads as 0 for that
  // offer only.
  std::vector<int> ParseCounts(const std::string& text) const;
  std::string CountsText() const;

  void Start() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  void ShowProgress(int index);
  bool ValidOffer(int index) const { return index >= 0 && index < static_cast<int>(targetClaims.size()); }
};
