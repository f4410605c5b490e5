// Career levels played from start to the coin reward in the real binary: the test
// driver follows the minimap route in the driving lane and stops for red lights, the
// harness opens the doors (and would pay a fine or refill); passengers leave and board
// at every stop, the fuel stop fills the tank, no red light is run, and completion
// pays level x 100 + 100 plus a bonus of 100..999 and unlocks the next.
#include <gtest/gtest.h>

#include <algorithm>

#include "CareerPlay.h"

using namespace scenario;

namespace {

constexpr int kStartCoins = 5000;  // enough for a refill or a fine, were one due
constexpr int kNetFine = 400;      // 500 paid, 100 back when the fine scene ends
constexpr int kRefillPrice = 500;

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// What every completed level must show, whatever its stops.
void ExpectCompletion(CareerPlay& play, const LevelRun& run, int level) {
  const std::string dialog = "HUD/completePanel/Dialog/";
  int base = std::stoi(play.Text(dialog + "winrewardText1"));
  int bonus = std::stoi(play.Text(dialog + "winrewardText2"));
  int total = std::stoi(play.Text(dialog + "winrewardText3"));
  EXPECT_EQ(base, level * 100 + 100);
  EXPECT_GE(bonus, 100);
  EXPECT_LE(bonus, 999);
  EXPECT_EQ(total, base + bonus);
  // A careful driver never runs a red light.
  EXPECT_EQ(run.fines, 0) << "fined for a red light";
  EXPECT_EQ(play.PrefInt("Coin"), run.coinsBefore + total - kNetFine * run.fines - kRefillPrice * run.refills)
      << run.fines << " fines, " << run.refills << " refills";
  EXPECT_EQ(play.PrefInt("0Level" + std::to_string(level)), 2) << "completed";
  EXPECT_EQ(play.PrefInt("0Level" + std::to_string(level + 1)), 1) << "the next level unlocked";
  std::vector<std::string> events = play.EventNames();
  EXPECT_TRUE(Has(events, "STARTED LEVEL" + std::to_string(level + 1)));
  EXPECT_TRUE(Has(events, "LEVEL COMPLETE"));
  // The complete screen sits over a paused game.
  EXPECT_EQ(play.Send({{"cmd", "state"}})["timeScale"], 0.0);
}

// Passengers at a passenger stop: the stop's leavers get off (all at the terminal),
// everyone waiting boards and ends up in a seat of the bus.
void ExpectPassengersServed(const StopVisit& v, const std::string& bus) {
  SCOPED_TRACE(v.stop);
  int leaving = v.remove < 0 ? v.onBoardBefore : std::min(v.remove, v.onBoardBefore);
  EXPECT_EQ(v.onBoardAfter, v.onBoardBefore - leaving + static_cast<int>(v.waiting.size()));
  ASSERT_EQ(v.waitingPathsAfter.size(), v.waiting.size());
  for (const std::string& p : v.waitingPathsAfter)
    EXPECT_EQ(p.rfind(bus + "/Seats/", 0), 0u) << p << " is not in a seat";
}

// The level's stops as the scene lists them.
std::vector<std::string> LevelStops(CareerPlay& play, int level) {
  std::vector<std::string> stops;
  json list = play.Get("Level.busStops", "Levels/Level" + std::to_string(level));
  for (const json& e : list) stops.push_back(e.value("stop", std::string()));
  return stops;
}

}  // namespace

TEST(CareerLevelScenario, FirstLevelPlaysFromTheIntroToTheCoinReward) {
  TempDir data;
  CareerPlay play(data.path(), 0, kStartCoins);
  ASSERT_TRUE(play.WaitForHud()) << "the intro never handed over";
  std::vector<std::string> stops = LevelStops(play, 0);
  ASSERT_GE(stops.size(), 2u);
  // Every stop waits with its passengers before the bus comes.
  json first = play.Get("BusStop.pessengers", stops[0]);
  EXPECT_FALSE(first.empty());

  LevelRun run = play.Play(900);
  ASSERT_TRUE(run.completed) << run.failure;
  ASSERT_EQ(run.visits.size(), stops.size()) << "every stop, in order";
  for (size_t i = 0; i < stops.size(); ++i) {
    const StopVisit& v = run.visits[i];
    EXPECT_EQ(v.stop, stops[i]);
    EXPECT_FALSE(v.fuel);
    ExpectPassengersServed(v, run.bus);
    // The first level drives on without using fuel after each stop.
    if (i + 1 < stops.size()) {
      EXPECT_EQ(v.rateAfter, 0.0f) << v.stop;
    }
  }
  EXPECT_GT(run.visits.front().waiting.size(), 0u);
  EXPECT_EQ(run.visits.back().onBoardAfter, 0) << "everyone gets off at the terminal";
  ExpectCompletion(play, run, 0);
  EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
}

TEST(CareerLevelScenario, LevelWithAFuelStopFillsTheTankOnTheWayToTheTerminal) {
  TempDir data;
  constexpr int kLevel = 1;  // the second level refuels before its terminal
  CareerPlay play(data.path(), kLevel, kStartCoins);
  ASSERT_TRUE(play.WaitForHud()) << "the intro never handed over";
  std::vector<std::string> stops = LevelStops(play, kLevel);
  LevelRun run = play.Play(900);
  ASSERT_TRUE(run.completed) << run.failure;
  ASSERT_EQ(run.visits.size(), stops.size());
  int fuelStops = 0;
  for (const StopVisit& v : run.visits) {
    if (!v.fuel) {
      ExpectPassengersServed(v, run.bus);
      continue;
    }
    ++fuelStops;
    SCOPED_TRACE(v.stop);
    EXPECT_LT(v.fuelBefore, v.capacity);
    // Full, less the little used pulling away before the stop counts as served.
    EXPECT_NEAR(v.fuelAfter, v.capacity, 0.5) << "the attendant fills the tank";
    EXPECT_TRUE(v.refillAlertSeen);
    EXPECT_EQ(v.onBoardAfter, v.onBoardBefore) << "nobody gets on or off at the pumps";
    EXPECT_EQ(v.rateAfter, 1.0f) << "past the first level the bus uses fuel again";
  }
  EXPECT_EQ(fuelStops, 1);
  ExpectCompletion(play, run, kLevel);
  EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
}

TEST(CareerLevelScenario, TheOtherLevelsPlayToTheRewardWithoutAFine) {
  for (int level : {2, 3, 4}) {
    SCOPED_TRACE("level index " + std::to_string(level));
    TempDir data;
    CareerPlay play(data.path(), level, kStartCoins);
    ASSERT_TRUE(play.WaitForHud()) << "the intro never handed over";
    std::vector<std::string> stops = LevelStops(play, level);
    LevelRun run = play.Play(900);
    ASSERT_TRUE(run.completed) << run.failure;
    ASSERT_EQ(run.visits.size(), stops.size()) << "every stop, in order";
    for (size_t i = 0; i < stops.size(); ++i) {
      EXPECT_EQ(run.visits[i].stop, stops[i]);
      if (!run.visits[i].fuel) ExpectPassengersServed(run.visits[i], run.bus);
    }
    ExpectCompletion(play, run, level);
    EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
  }
}

// Fuel matters: on the levels with a fuel stop the gauge is in its warning zone (below
// 12.5 of the 30 a level starts with) by the time the stop comes; the levels without one
// are driven to the end on a tank, with so little left that a detour of a quarter of the
// route would run it dry (and bring up the refill choice).
TEST(CareerLevelScenario, FuelRunsLowBeforeTheFuelStopAndOutForAWanderer) {
  constexpr float kStart = 30, kWarning = 12.5f;
  for (int level : {1, 2, 3, 4}) {
    SCOPED_TRACE("level index " + std::to_string(level));
    TempDir data;
    CareerPlay play(data.path(), level, kStartCoins);
    ASSERT_TRUE(play.WaitForHud());
    LevelRun run = play.Play(900);
    ASSERT_TRUE(run.completed) << run.failure;
    EXPECT_EQ(run.refills, 0) << "the route itself is driven on a tank";
    int fuelStops = 0;
    for (const StopVisit& v : run.visits) {
      if (!v.fuel) continue;
      ++fuelStops;
      EXPECT_LT(v.fuelBefore, kWarning) << v.stop << ": the gauge is not in its warning zone at the fuel stop";
    }
    EXPECT_EQ(fuelStops, level == 1 || level == 3 ? 1 : 0);
    if (fuelStops == 0) {
      const float left = play.Send({{"cmd", "vehicle"}})["fuel"].get<float>();
      EXPECT_LT(left, (kStart - left) / 4) << "a wanderer would still reach the terminal";
    }
    EXPECT_EQ(play.Quit(), 0) << play.session().stderrText();
  }
}
