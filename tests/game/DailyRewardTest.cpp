// The daily reward: the 24-hour rule (not midnight), the cycle and its reset, the
// countdown, a clock set back, and damaged stored state.
#include "game/menu/DailyReward.h"
#include "tests/game/MenuTestSupport.h"

using namespace menutest;

namespace {
// Local wall-clock seconds of a date and time.
double LocalEpoch(int y, int mo, int d, int h, int mi, int s) {
  // mktime counts years from 1900 and months from 0, so 2024-03-05 goes in as tm_year 124 and
  // tm_mon 2.
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value makes mktime work out whether daylight saving applies on that date. The 0
  // left by the braces above would state standard time and could shift a summer date by an hour.
  tm.tm_isdst = -1;
  return static_cast<double>(std::mktime(&tm));
}

// The raw pointers refer to objects of the scene that the last Make built. After an engine reset
// they are stale until Make runs again, and `cards` has to be emptied by hand because Make only
// appends to it.
struct DailyRewardTest : MenuTest {
  DailyReward* daily = nullptr;
  GameObject* dot = nullptr;  // the daily button's "reward due" dot
  std::vector<GameObject*> cards;
  Button* claim = nullptr;

  // Tests set the pinned clock and stored values before calling this, since the component first
  // runs inside it.
  void Make() {
    rig.Build();
    GameObject* panel = rig.panel("dailyRewardPanel");
    panel->SetActive(true);
    rig.canvas->SetActive(true);
    // Created switched off, and switched on only once the cards, the claim button and the dot are
    // wired, so that DailyReward does not start with empty references.
    GameObject* holder = Child("DailyReward", panel, false);
    daily = holder->AddComponent<DailyReward>();
    for (int i = 0; i < 7; ++i) {
      GameObject* card = Entry(Name("Card", i), holder, 5, 0);
      card->AddComponent<ShineEffect>();
      // Picture 3 of a card carries the countdown text and picture 4 is the tick; CountdownShown
      // and Ticked depend on these positions.
      Child("countdown", Pic(card, 3)->gameObject())->AddComponent<Text>();
      cards.push_back(card);
      daily->dailyRewardCards.push_back(card);
    }
    GameObject* b = Child("claimBtn", holder);
    b->AddComponent<Image>();
    b->AddComponent<ShineEffect>();
    WithAnimator(b);
    claim = b->AddComponent<Button>();
    daily->claimBtn = claim;
    dot = Child("Dot", rig.panel("mainMenu"));
    daily->dueMark = dot;
    holder->SetActive(true);
    Step();
  }
  // The pinned clock still moves on with the frames: pinned with two seconds left, the countdown
  // reads "00:00:01" one frame later.
  static void At(int y, int mo, int d, int h, int mi, int s) { Platform::PinClock(LocalEpoch(y, mo, d, h, mi, s)); }
  Text* Countdown(int card) { return cards[card]->GetComponentInChildren<Text>(true); }
  bool CountdownShown(int card) { return PicShown(cards[card], 3); }
  bool Ticked(int card) { return PicShown(cards[card], 4); }
  // The "absent" default tells a missing key apart from a stored empty history.
  static std::string History() { return SharedPref::Get("claimHistory", std::string("absent")); }
};
}  // namespace

TEST_F(DailyRewardTest, FreshInstallPaysCardZeroAtOnceAndCountsDownFrom24Hours) {
  At(2024, 3, 5, 10, 0, 0);
  SetCoins(500);
  Make();
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), 0);
  // With no stored claim, the check writes one dated exactly 24 hours before the pinned time,
  // which makes card 0 due at once.
  EXPECT_EQ(SharedPref::Get("lastClaim", std::string()), "2024-03-04T10:00:00");
  EXPECT_TRUE(claim->GetComponent<ShineEffect>()->isPlaying());
  EXPECT_TRUE(cards[0]->GetComponent<ShineEffect>()->isPlaying());
  EXPECT_FALSE(CountdownShown(0));
  EXPECT_TRUE(Ticked(6));  // the default history "NNNNNNY"

  claim->Press();
  EXPECT_EQ(Coins(), 600);
  // The first claim of a cycle also clears the Y of card 6: "NNNNNNY" becomes "YNNNNNN", so the
  // tick moves from card 6 to card 0.
  EXPECT_EQ(History(), "YNNNNNN");
  EXPECT_EQ(SharedPref::Get("lastClaim", std::string()), "2024-03-05T10:00:00");
  EXPECT_EQ(rig.popupTitle->text, "Daily Reward");
  EXPECT_EQ(rig.popupBody->text, "CONGRATULATIONS\nYOU GOT 100 COINS");
  EXPECT_EQ(rig.popupLabel->text, "CLAIM");
  EXPECT_EQ(daily->claimableCard(), -1);
  EXPECT_TRUE(Ticked(0));
  EXPECT_FALSE(Ticked(6));
  EXPECT_TRUE(CountdownShown(1));
  Step();
  EXPECT_EQ(Countdown(1)->text, "23:59:59");
  Claim();
  // The stored balance was already 600 at the press; the number on screen is compared only after
  // these further steps.
  Step(150);
  EXPECT_EQ(rig.coinText->text, "600");
}

TEST_F(DailyRewardTest, NextCardComesTwentyFourHoursAfterTheClaimNotAtMidnight) {
  // Three Y letters make card 3 the next one, and the last claim is 25 hours old, so it is due.
  // Claiming at 10:00 on the 5th moves the next due time to 10:00 on the 6th.
  SharedPref::Set("claimHistory", std::string("YYYNNNN"));
  SharedPref::Set("lastClaim", std::string("2024-03-04T09:00:00"));
  At(2024, 3, 5, 10, 0, 0);
  Make();
  daily->CheckDailyReward();
  ASSERT_EQ(daily->claimableCard(), 3);
  daily->ClaimDaily();
  EXPECT_EQ(History(), "YYYYNNN");

  struct Check {
    int d, h, mi, s;
    int claimable;
    const char* countdown;  // one frame later (whole seconds, cut); nullptr: hidden
  };
  // One second past midnight on the 6th, 9:59:59 remain, and one frame later the cut text is
  // 09:59:58. At exactly 10:00:00 card 4 is due, and it is still card 4 on the 9th: waiting longer
  // skips no card.
  for (Check c : {Check{6, 0, 0, 1, -1, "09:59:58"}, Check{6, 9, 59, 58, -1, "00:00:01"}, Check{6, 10, 0, 0, 4, nullptr},
                  Check{9, 18, 30, 0, 4, nullptr}}) {
    At(2024, 3, c.d, c.h, c.mi, c.s);
    daily->CheckDailyReward();
    EXPECT_EQ(daily->claimableCard(), c.claimable) << c.d << " " << c.h;
    EXPECT_EQ(dot->activeSelf(), c.claimable >= 0) << c.d << " " << c.h;
    EXPECT_EQ(CountdownShown(4), c.countdown != nullptr);
    if (c.countdown) {
      Step();
      EXPECT_EQ(Countdown(4)->text, c.countdown);
    }
  }
}

TEST_F(DailyRewardTest, SeventhCardPaysTenThousandAndRestartsTheCycle) {
  SetCoins(0);
  SharedPref::Set("claimHistory", std::string("YYYYYYN"));
  SharedPref::Set("lastClaim", std::string("2024-03-01T08:00:00"));
  At(2024, 3, 5, 10, 0, 0);
  Make();
  daily->CheckDailyReward();
  ASSERT_EQ(daily->claimableCard(), 6);
  daily->ClaimDaily();
  EXPECT_EQ(Coins(), 10000);
  // The finished cycle is stored as only the last card claimed, the same string a fresh install
  // starts from, so card 0 comes next. An all-Y history would leave no card to claim.
  EXPECT_EQ(History(), "NNNNNNY");
  EXPECT_EQ(daily->claimableCard(), -1);
  EXPECT_TRUE(CountdownShown(0));
  // 23 hours after the claim card 0 is still closed; an hour later, at exactly 24, it opens. The
  // restarted cycle gets no free first card.
  At(2024, 3, 6, 9, 0, 0);
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), -1);
  At(2024, 3, 6, 10, 0, 0);
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), 0);
}

TEST_F(DailyRewardTest, ClockSetBackShowsNothingClaimableUntilADayAfterTheFutureClaim) {
  SharedPref::Set("claimHistory", std::string("YNNNNNN"));
  SharedPref::Set("lastClaim", std::string("2024-03-05T15:00:00"));
  At(2024, 3, 5, 10, 0, 0);  // five hours before the stored claim
  Make();
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), -1);
  Step();
  // The next claim is due on the 6th at 15:00, 29 hours from the pinned 10:00 on the 5th. One
  // frame later the cut text is 28:59:59, with hours that do not wrap at 24.
  EXPECT_EQ(Countdown(1)->text, "28:59:59");  // more than a day: total hours
  At(2024, 3, 3, 10, 0, 0);  // two days back
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), -1);
  // One second before the due time and then exactly on it, to fix the edge of the 24-hour rule
  // after the clock has jumped.
  At(2024, 3, 6, 14, 59, 59);
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), -1);
  At(2024, 3, 6, 15, 0, 0);
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), 1);
}

TEST_F(DailyRewardTest, MissedDaysLoseNothingAndAnEmptyClaimOnlyRefuses) {
  SetCoins(50);
  SharedPref::Set("claimHistory", std::string("YYNNNNN"));
  // Fourteen days have passed, yet the cycle goes on at card 2, which pays 500: 50 becomes 550.
  SharedPref::Set("lastClaim", std::string("2024-02-20T10:00:00"));
  At(2024, 3, 5, 10, 0, 0);
  Make();
  daily->CheckDailyReward();
  EXPECT_EQ(daily->claimableCard(), 2);
  daily->ClaimDaily();
  EXPECT_EQ(Coins(), 550);
  daily->ClaimDaily();  // nothing claimable now
  EXPECT_EQ(Coins(), 550);
  EXPECT_EQ(History(), "YYYNNNN");
  // A refused claim leaves coins and history as they were and only sets the button's "shake" flag.
  EXPECT_TRUE(claim->GetComponent<Animator>()->GetBool("shake"));
}

TEST_F(DailyRewardTest, CountdownReachingZeroRefreshesTwoSecondsLater) {
  SharedPref::Set("claimHistory", std::string("YNNNNNN"));
  // This claim turns 24 hours old three seconds after the pinned time.
  SharedPref::Set("lastClaim", std::string("2024-03-04T10:00:03"));
  At(2024, 3, 5, 10, 0, 0);
  Make();
  daily->CheckDailyReward();
  ASSERT_EQ(daily->claimableCard(), -1);
  Step();
  EXPECT_EQ(Countdown(1)->text, "00:00:02");
  // About 2.5 s in, less than a second remains, which is cut to 00:00:00 although the card is not
  // yet due.
  Seconds(2.5);
  EXPECT_EQ(Countdown(1)->text, "00:00:00");
  EXPECT_EQ(daily->claimableCard(), -1);
  // CheckDailyReward is not called again here: the component has to refresh itself for card 1 to
  // become claimable.
  Seconds(2);
  EXPECT_EQ(daily->claimableCard(), 1);
  EXPECT_FALSE(CountdownShown(1));
}

TEST_F(DailyRewardTest, DamagedStoredStateReadsAsAFreshCycleAndKeepsTheCoins) {
  struct Case {
    const char* history;
    const char* lastClaim;
    int claimable;
  };
  // The damaged histories come with a valid claim four days old, so only the history decides and
  // card 0 is due. The damaged times come with a valid history, so card 1 is due if the time is
  // read as a day ago.
  const Case cases[] = {
      {"YYY", "2024-03-01T10:00:00", 0},           // too short
      {"NNNNNNNNN", "2024-03-01T10:00:00", 0},     // too long
      {"abcdefg", "2024-03-01T10:00:00", 0},       // wrong letters
      {"YYYYYYY", "2024-03-01T10:00:00", 0},       // nothing left to claim: would lock
      {"YNNNNNN", "garbage", 1},                   // unreadable time: as if a day ago
      {"YNNNNNN", "05/03/2024 10:00:00", 1},       // another format
      {"YNNNNNN", "2024-02-30T10:00:00", 1},       // no such day
      {"YNNNNNN", "", 1},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    PrefStore::ResetForTests();
    // Make appends seven cards, so without this cards[0] would still point into the previous
    // case's scene.
    cards.clear();
    rig = MenuRig{};
    SetCoins(1234);
    SharedPref::Set("claimHistory", std::string(c.history));
    SharedPref::Set("lastClaim", std::string(c.lastClaim));
    At(2024, 3, 5, 10, 0, 0);
    Make();
    daily->CheckDailyReward();
    EXPECT_EQ(daily->claimableCard(), c.claimable) << c.history << " " << c.lastClaim;
    EXPECT_EQ(Coins(), 1234);
    // The check must leave a readable time in the store, whatever text it found there.
    EXPECT_TRUE(DailyReward::ParseLocal(SharedPref::Get("lastClaim", std::string())).has_value());
  }
}
