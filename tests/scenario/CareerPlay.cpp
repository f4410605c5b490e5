// The career-level harness: the player's part of a level, done through the protocol.
#include "CareerPlay.h"

namespace scenario {

namespace {

// An entry that is not a string becomes an empty path, so the size still equals the number of
// passengers; anything but an array gives an empty list.
std::vector<std::string> Paths(const json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const json& p : list) out.push_back(p.is_string() ? p.get<std::string>() : std::string());
  return out;
}

}  // namespace

// The arguments are built in a lambda because s_ starts the process in its constructor and needs
// the full list by then.
CareerPlay::CareerPlay(const std::string& dataDir, int level, int coins, const std::vector<std::string>& extraArgs)
    : s_([&] {
        // 20 frames a second of game time: the physics still steps every 0.02 s.
        std::vector<std::string> a = {"--data-dir", dataDir, "--scene", "2", "--frame-dt", "0.05"};
        a.insert(a.end(), extraArgs.begin(), extraArgs.end());
        return a;
      }()) {
  // The splash loads the career scene after 8 s: "Level" and the coins are read there.
  s_.Send({{"cmd", "setpref"}, {"key", "Level"}, {"type", "int"}, {"value", level}});
  s_.Send({{"cmd", "setpref"}, {"key", "Coin"}, {"type", "int"}, {"value", coins}});
}

json CareerPlay::Advance(double seconds) {
  json a = s_.Send({{"cmd", "advance"}, {"seconds", seconds}});
  // time_ follows the clock the game reports, so limits measured with it are in game time, not
  // real time. A refused request leaves it unchanged.
  if (a.value("ok", false)) time_ = a.value("time", time_);
  return a;
}

bool CareerPlay::Active(const std::string& path) {
  json f = s_.Send({{"cmd", "find"}, {"path", path}});
  // An object that cannot be found counts as inactive.
  return f.value("ok", false) && f.value("activeInHierarchy", false);
}

json CareerPlay::Get(const std::string& target, const std::string& path) {
  json req = {{"cmd", "get"}, {"target", target}};
  if (!path.empty()) req["path"] = path;
  json a = s_.Send(req);
  // A refusal gives a null value; converting that to a number or bool throws, so callers that do
  // so rely on the target existing.
  return a.value("ok", false) ? a["value"] : json();
}

int CareerPlay::PrefInt(const std::string& key, int def) {
  json p = s_.Send({{"cmd", "prefs"}});
  if (!p.value("ok", false) || !p["prefs"].contains(key)) return def;
  return p["prefs"][key]["value"].get<int>();
}

std::string CareerPlay::Text(const std::string& path) {
  json f = s_.Send({{"cmd", "find"}, {"path", path}});
  return f.value("text", std::string());
}

std::vector<std::string> CareerPlay::EventNames() {
  std::vector<std::string> out;
  json e = s_.Send({{"cmd", "events"}});
  for (const json& ev : e.value("events", json::array()))
    if (ev.value("service", "") == "firebase") out.push_back(ev.value("name", ""));
  return out;
}

bool CareerPlay::Press(const std::string& target) {
  // A button under the short flash curtain cannot be pressed yet: try again shortly.
  for (int i = 0; i < 20; ++i) {
    // Each failed try is followed by 0.1 s of game time, so 20 tries cover about 2 s before giving
    // up.
    json a = s_.Send({{"cmd", "press"}, {"target", target}});
    if (a.value("ok", false)) return true;
    Advance(0.1);
  }
  return false;
}

bool CareerPlay::WaitForHud(double maxSeconds) {
  // This time comes on top of maxSeconds, which limits only the polling below.
  Advance(8.5);  // the splash
  for (double t = 0; t < maxSeconds; t += 0.5) {
    if (Active("HUD/myCanvas")) return true;
    Advance(0.5);
  }
  return false;
}

void CareerPlay::FinishVisit(StopVisit* v, const std::string& bus) {
  v->onBoardAfter = Get("myRCCEdit.pesCount", bus).get<int>();
  // Those who boarded sit under the bus's seats now.
  v->waitingPathsAfter = Paths(Get("BusStop.pessengers", v->stop));
  json car = s_.Send({{"cmd", "vehicle"}});
  v->fuelAfter = car.value("fuel", 0.0f);
  // -1 marks a missing rate, since 0 is a real value: the bus uses no fuel.
  v->rateAfter = car.value("rate", -1.0f);
}

// Samples the game every half second and acts on what it sees. A visit opens when the bus enters a
// stop and closes when another target is lit or the level completes. Every early return except
// completion sets `failure` and leaves `completed` false.
LevelRun CareerPlay::Play(double maxSeconds) {
  LevelRun run;
  json car = s_.Send({{"cmd", "vehicle"}});
  if (!car.value("ok", false)) {
    run.failure = "no player vehicle: " + car.dump();
    return run;
  }
  run.bus = car.value("path", std::string());
  run.coinsBefore = PrefInt("Coin", 0);
  json ap = s_.Send({{"cmd", "autopilot"}, {"enabled", true}});
  if (!ap.value("ok", false)) {
    run.failure = "autopilot refused: " + ap.dump();
    return run;
  }
  const double end = time_ + maxSeconds;
  // Points into run.visits, which may move its elements when it grows; a visit is added only while
  // this is null.
  StopVisit* open = nullptr;  // the stop being served
  while (time_ < end) {
    Advance(0.5);
    // Checked before the target, because no further stop lights up after the last one: its visit
    // is closed here.
    if (Active("HUD/completePanel")) {
      if (open) FinishVisit(open, run.bus);
      run.completed = true;
      run.completedAt = time_;
      return run;
    }
    json a = s_.Send({{"cmd", "autopilot"}});
    // A target that is missing or not a string becomes empty, which neither closes the open visit
    // nor starts a new one.
    std::string target = a.value("target", json()).is_string() ? a["target"].get<std::string>() : std::string();
    if (open && !target.empty() && target != open->stop) {
      // The next stop is lit: this one is served.
      FinishVisit(open, run.bus);
      open = nullptr;
    }
    // The bus counts the stop volumes it enters: a new one means it reached the lit stop.
    int entered = Get("myRCCEdit.busStopIndex", run.bus).get<int>();
    // With one visit recorded, a count of 2 starts the second; the count alone does not tell which
    // stop it is, so the name comes from the target.
    if (!open && entered > static_cast<int>(run.visits.size()) && !target.empty()) {
      StopVisit v;
      v.stop = target;
      v.fuel = Get("BusStop.gasStation", target).get<bool>();
      // The "before" values must be read ahead of the door press further down, which lets
      // passengers move.
      v.onBoardBefore = Get("myRCCEdit.pesCount", run.bus).get<int>();
      v.remove = Get("BusStop.removePessengers", target).get<int>();
      v.waiting = Paths(Get("BusStop.pessengers", target));
      json c = s_.Send({{"cmd", "vehicle"}});
      v.fuelBefore = c.value("fuel", 0.0f);
      v.capacity = c.value("capacity", 0.0f);
      run.visits.push_back(v);
      open = &run.visits.back();
    }
    // The text is compared as well because the label being active does not say which message it
    // shows. Once seen, the flag stays set.
    if (open && open->fuel && Active("HUD/myCanvas/alertText") &&
        Text("HUD/myCanvas/alertText") == "Please Wait while Refilling")
      open->refillAlertSeen = true;
    if (Active("HUD/myCanvas/openDoor") && !Press("LevelManager.OpenDoor")) {
      run.failure = "the open-door button could not be pressed";
      return run;
    }
    if (Active("HUD/myCanvas/payFineBtn")) {
      if (!Press("GameplayManager.PayWithCash")) {
        run.failure = "the fine could not be paid";
        return run;
      }
      // Counted only after a successful press, since the tests work out the expected coins from
      // the number of fines and refills.
      ++run.fines;
    }
    if (Active("HUD/myCanvas/refillBtn")) {
      if (!Press("GameplayManager.DoRefill")) {
        run.failure = "the tank could not be refilled";
        return run;
      }
      ++run.refills;
    }
  }
  // Read again so that the message shows the bus at the time limit, not at the start.
  car = s_.Send({{"cmd", "vehicle"}});
  run.failure = "not completed after " + std::to_string(maxSeconds) + " s; the bus: " + car.dump();
  return run;
}

}  // namespace scenario
