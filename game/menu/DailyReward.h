// DailyReward: the seven-card daily reward of the main menu. The next card of the
// cycle can be claimed once 24 hours have passed since the last claim; claiming the
// seventh starts the cycle again. The state lives in "claimHistory" and "lastClaim".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Object.h"
#include "runtime/platform/Platform.h"

namespace bw {
class Button;
class Text;
}  // namespace bw

class DailyReward : public bw::Behaviour {
  BW_COMPONENT(DailyReward)
 public:
  static constexpr int kCards = 7;
  static constexpr std::array<int, kCards> kRewards{100, 300, 500, 700, 900, 1100, 10000};  // coins
  static constexpr const char* kDefaultHistory = "NNNNNNY";
  static constexpr int kCountdownPicture = 3, kTickPicture = 4;
  static constexpr long long kDaySeconds = 24 * 60 * 60;
  static constexpr float kRefreshDelay = 2;  // game seconds after a countdown ends
  static constexpr const char* kTitle = "Daily Reward";
  static constexpr const char* kBodyStart = "CONGRATULATIONS\nYOU GOT ";
  static constexpr const char* kBodyEnd = " COINS";
  static constexpr const char* kClaim = "CLAIM";

  static inline DailyReward* instance = nullptr;
  static inline const bool resetRegistered_ = bw::RegisterGlobalReset("DailyReward", bw::ResetStage::Values, [] { instance = nullptr; });

  std::vector<bw::Ref<bw::GameObject>> dailyRewardCards;
  bw::Ref<bw::Button> claimBtn;
  bw::Ref<bw::GameObject> dueMark;  // the dot on the menu's daily button: shown while a reward is due

  void CheckDailyReward();
  void ClaimDaily();
  int claimableCard() const { return claimable; }

  // Reward of card `index` (0 beyond the last card).
  static int RewardOf(int index);
  // "lastClaim" is local time in one fixed form, yyyy-mm-ddThh:mm:ss.
  static std::string FormatLocal(bw::Platform::Clock::time_point t);
  static std::optional<bw::Platform::Clock::time_point> ParseLocal(const std::string& text);
  // The stored history when it is seven letters of Y and N with at least one N, else
  // the default (a damaged history would lock or skip the reward).
  static std::string History();
  // Whole days from `from` to `to`, truncated toward zero.
  static long long DaysBetween(bw::Platform::Clock::time_point from, bw::Platform::Clock::time_point to);
  // hh:mm:ss of a span of whole seconds (total hours, at least two digits).
  static std::string Countdown(long long seconds);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  // The stored last claim; when absent or unreadable, now minus one day is stored.
  bw::Platform::Clock::time_point LastClaim();

  int claimable = -1;
  bw::Ref<bw::Text> activeText;
  bool refreshScheduled_ = false;
};
