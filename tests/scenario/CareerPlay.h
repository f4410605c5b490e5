// Plays a career level in the real binary through the control protocol: the test
// driver takes the bus along the minimap route, and this harness does what the player
// does at the stops (opens the doors), at red lights (pays the fine) and on an empty
// tank (refills), recording what happened at each stop.
#pragma once

#include <string>
#include <vector>

#include "BuswayProcess.h"

namespace scenario {

struct StopVisit {
  std::string stop;         // object path of the stop
  bool fuel = false;        // a fuel stop
  int onBoardBefore = 0;    // passengers on the bus when it stopped
  int remove = 0;           // the stop's removePessengers as the bus arrived (-1 all)
  std::vector<std::string> waiting;  // passengers waiting there as the bus arrived
  int onBoardAfter = 0;
  std::vector<std::string> waitingPathsAfter;  // where those passengers are afterwards
  float fuelBefore = 0, fuelAfter = 0, capacity = 0;
  float rateAfter = -1;     // the bus's fuel-consumption rate once driving on
  bool refillAlertSeen = false;
};

struct LevelRun {
  bool completed = false;
  double completedAt = 0;   // game seconds
  std::string failure;      // why the run stopped early, empty when it completed
  std::string bus;          // object path of the player's bus
  int fines = 0, refills = 0;
  int coinsBefore = 0;
  std::vector<StopVisit> visits;
};

class CareerPlay {
 public:
  // Starts busway headless in the career scene with "Level" set to `level` and `coins`.
  CareerPlay(const std::string& dataDir, int level, int coins, const std::vector<std::string>& extraArgs = {});
  ControlSession& session() { return s_; }
  json Send(const json& request) { return s_.Send(request); }
  int Quit() { return s_.Quit(); }

  // Waits (game seconds, bounded) until the intro is over and the driving HUD is up.
  bool WaitForHud(double maxSeconds = 60);
  // Drives with the test driver until the complete panel shows or `maxSeconds` of game
  // time pass.
  LevelRun Play(double maxSeconds);

  bool Active(const std::string& path);
  json Get(const std::string& target, const std::string& path = "");
  int PrefInt(const std::string& key, int def = -1);
  std::string Text(const std::string& path);
  std::vector<std::string> EventNames();
  double time() const { return time_; }
  json Advance(double seconds);

 private:
  bool Press(const std::string& target);
  void FinishVisit(StopVisit* v, const std::string& bus);
  ControlSession s_;
  double time_ = 0;
};

}  // namespace scenario
