// The daily reward: cards, claim, countdown, and the stored cycle.
#include "game/menu/DailyReward.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/MMReward.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuUi.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Saturate.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

using namespace bw;
using Clock = Platform::Clock;

// Runs the reward cycle from two stored values, a seven-letter history with Y for a claimed card
// and the local time of the last claim. CheckDailyReward reads both, works out which card is
// claimable or counting down, and updates the pictures. ClaimDaily pays the card, writes both
// values and calls CheckDailyReward again. Update keeps the countdown text current and schedules
// another check when it reaches zero.
BW_REGISTER_COMPONENT(DailyReward);

int DailyReward::RewardOf(int index) { return index >= 0 && index < kCards ? kRewards[index] : 0; }

// ParseLocal accepts only this form, so the two must change together.
std::string DailyReward::FormatLocal(Clock::time_point t) {
  std::time_t secs = Clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<Clock::time_point> DailyReward::ParseLocal(const std::string& text) {
  // Exactly yyyy-mm-ddThh:mm:ss, digits where digits belong.
  static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
  // `sizeof` counts the terminating zero, so the required length is 19.
  if (text.size() != sizeof kShape - 1) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto num = [&](size_t at, size_t len) { return std::atoi(text.substr(at, len).c_str()); };
  std::tm tm{};
  // `std::tm` counts years from 1900 and months from 0, so "2024-02-30" becomes 124, 1 and 30.
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(5, 2) - 1;
  tm.tm_mday = num(8, 2);
  tm.tm_hour = num(11, 2);
  tm.tm_min = num(14, 2);
  tm.tm_sec = num(17, 2);
  // A negative value lets mktime decide whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 60)
    return std::nullopt;
  // mktime corrects its argument in place, so the fields as read must be kept for comparison. 30
  // February 2024 comes back as 1 March and is refused.
  const std::tm asked = tm;
  std::time_t secs = std::mktime(&tm);
  // mktime rolls an impossible date (30 February) over into the next month.
  if (secs == static_cast<std::time_t>(-1) || tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon)
    return std::nullopt;
  return Clock::from_time_t(secs);
}

std::string DailyReward::History() {
  std::string h = SharedPref::Get(SharedPref::claimHistory, std::string(kDefaultHistory));
  // CheckDailyReward indexes all seven letters, so the length must match. "YYYYYYY" is refused
  // too, because it has no open card left to claim.
  bool ok = h.size() == static_cast<size_t>(kCards) && h.find('N') != std::string::npos;
  for (char c : h) ok = ok && (c == 'Y' || c == 'N');
  return ok ? h : std::string(kDefaultHistory);
}

long long DailyReward::DaysBetween(Clock::time_point from, Clock::time_point to) {
  long long secs = std::chrono::duration_cast<std::chrono::seconds>(to - from).count();
  // 86399 seconds give 0 days and 86400 give 1. A last claim that lies in the future gives 0 or
  // less, so no day counts as passed.
  return secs / kDaySeconds;  // truncated toward zero, as whole days
}

std::string DailyReward::Countdown(long long seconds) {
  if (seconds < 0) seconds = -seconds;
  char buf[80];
  // Hours aren't wrapped at 24: 90061 seconds read 25:01:01.
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

void DailyReward::Awake() {
  instance = this;
  if (Button* b = claimBtn.get()) b->onClick.AddListener(Services::Guard(this, [](DailyReward* d) { d->ClaimDaily(); }));
}

void DailyReward::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DailyReward::Fields(FieldVisitor& v) {
  v.Field("claimable", claimable);
  v.Field("dailyRewardCards", dailyRewardCards);
  v.Field("dueMark", dueMark);
  v.Field("activeText", activeText);
  v.Field("claimBtn", claimBtn);
}

void DailyReward::Operations(OperationVisitor& o) {
  // Awake doesn't run this check, so it has to be called from outside before the cards show their
  // state.
  o.Op("CheckDailyReward", this, &DailyReward::CheckDailyReward);
  o.Op("ClaimDaily", this, &DailyReward::ClaimDaily);
}

Clock::time_point DailyReward::LastClaim() {
  std::string stored = SharedPref::Get(SharedPref::lastClaim, std::string());
  if (SharedPref::Check(SharedPref::lastClaim))
    if (auto t = ParseLocal(stored)) return *t;
  // Absent, or not readable: as if the last claim was a day ago, so the next card
  // is claimable now and nothing of the cycle is lost.
  Clock::time_point dayAgo = Platform::Now() - std::chrono::seconds(kDaySeconds);
  const std::string text = FormatLocal(dayAgo);
  SharedPref::Set(SharedPref::lastClaim, text);
  return ParseLocal(text).value_or(dayAgo);  // whole seconds, as it will be read back
}

void DailyReward::CheckDailyReward() {
  // The scheduled check has now run, so Update may schedule the next one.
  refreshScheduled_ = false;
  const Clock::time_point last = LastClaim();
  const bool dayPassed = DaysBetween(last, Platform::Now()) > 0;
  const std::string h = History();
  claimable = -1;
  activeText = nullptr;
  for (int i = 0; i < kCards && i < static_cast<int>(dailyRewardCards.size()); ++i) {
    GameObject* card = dailyRewardCards[i].get();
    const bool open = h[i] == 'N';
    // An open card is due when the card before it is claimed; the first needs no predecessor.
    // Histories written by ClaimDaily have one such card: "YYNNNNN" gives index 2.
    if (open && (i == 0 || h[i - 1] == 'Y') && dayPassed) claimable = i;
    // Wraps round, so card 0 looks at card 6. With the default "NNNNNNY" the countdown therefore
    // appears on the first card after a finished cycle.
    const char before = h[(i + kCards - 1) % kCards];
    const bool counting = open && before == 'Y' && !dayPassed;
    // Comes after `claimable` is set, so an empty slot in the list can still be claimed; it just
    // has no pictures to update.
    if (!card) continue;
    MenuUi::ShowPicture(card, kTickPicture, h[i] == 'Y');
    MenuUi::ShowPicture(card, kCountdownPicture, counting);
    if (counting)
      if (Image* holder = MenuUi::Picture(card, kCountdownPicture))
        activeText = holder->gameObject()->GetComponentInChildren<Text>(true);
  }
  MenuUi::Show(dueMark.get(), claimable >= 0);
  if (claimable >= 0) {
    if (Button* b = claimBtn.get()) MenuUi::Shine(b->gameObject(), true);
    if (claimable < static_cast<int>(dailyRewardCards.size())) MenuUi::Shine(dailyRewardCards[claimable].get(), true);
  }
}

void DailyReward::ClaimDaily() {
  MenuManager* menu = MenuManager::Instance;
  if (claimable < 0) {
    if (SoundManager* s = Services::Sound()) s->NoMoney();
    if (menu)
      if (Button* b = claimBtn.get()) menu->ShakeFromOut(MenuUi::AnimatorOf(b->gameObject()));
    return;
  }
  if (menu) menu->PlayClick();
  // Copied because the CheckDailyReward call at the end overwrites `claimable`.
  const int card = claimable;
  const int amount = RewardOf(card);
  // The saturating sum keeps a very large balance at the limit instead of letting it overflow.
  SharedPref::Set(SharedPref::coin, AddSaturated(SharedPref::Get(SharedPref::coin, 0), amount));
  // Must be stored before the check below, which would otherwise see a full day passed and offer
  // the next card at once.
  SharedPref::Set(SharedPref::lastClaim, FormatLocal(Platform::Now()));
  std::string h = History();
  if (card == kCards - 1) {
    h = kDefaultHistory;
  } else {
    // Removes the Y that the default history carries on the last card: claiming card 0 turns
    // "NNNNNNY" into "YNNNNNN". Left in place, it would show the seventh card as claimed.
    h[kCards - 1] = 'N';
    h[card] = 'Y';
  }
  SharedPref::Set(SharedPref::claimHistory, h);
  // The shine belongs to the card just claimed; the refresh lights the next one.
  if (card < static_cast<int>(dailyRewardCards.size())) MenuUi::Shine(dailyRewardCards[card].get(), false);
  if (Button* b = claimBtn.get()) MenuUi::Shine(b->gameObject(), false);
  // The coins are already stored here; the callback only shows the change, for example from 500 to
  // 800 for a reward of 300.
  if (MMReward* r = MMReward::Instance)
    r->ShowYourSelf(kTitle, kBodyStart + std::to_string(amount) + kBodyEnd, [amount] {
      int balance = SharedPref::Get(SharedPref::coin, 0);
      if (MenuManager::Instance) MenuManager::Instance->UpdateCoin(balance - amount, balance);
    }, kClaim);
  CheckDailyReward();
}

void DailyReward::Update() {
  Text* t = activeText.get();
  // CheckDailyReward leaves `activeText` null when no card is counting down, and a hidden panel
  // needs no updates.
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  const std::string stored = SharedPref::Get(SharedPref::lastClaim, std::string());
  auto last = ParseLocal(stored);
  if (!last) return;
  long long remaining =
      std::chrono::duration_cast<std::chrono::seconds>(*last + std::chrono::seconds(kDaySeconds) - Platform::Now())
          .count();
  if (remaining < 0) remaining = -remaining;
  t->text = Countdown(remaining);
  // The flag stops every frame of that last second from scheduling its own check. The count is cut
  // to whole seconds, so it shows 0 slightly before the full day is over; the delay lets the day
  // complete first.
  if (remaining < 1 && !refreshScheduled_) {
    refreshScheduled_ = true;
    Invoke([this] { CheckDailyReward(); }, kRefreshDelay);
  }
}
