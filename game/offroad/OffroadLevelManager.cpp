// The offroad level script: start (pool, placement, first stop), lighting a stop,
// arrivals, the hold, and the level data check. The park-and-service sequence has a
// file of its own.
#include "game/offroad/OffroadLevelManager.h"

#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/Pessenger.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/offroad/OffroadGameManager.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Drives the level from stop to stop. Start checks the data, builds the passenger pool, places the
// passengers at the stops and lights stop 0. Lighting a stop leaves its trigger as the only one
// enabled; the bus entering it comes back through OnBusArrived, which holds the bus and starts the
// service coroutine. The stopBus flag is shared with the fuel manager and the gameplay controller,
// and Update brakes the bus for as long as it is set.
BW_REGISTER_COMPONENT(OffroadLevelManager);

void OffroadLevelManager::Fields(FieldVisitor& v) {
  v.Field("busStops", busStops);
  v.Field("passengerPrefabs", passengerPrefabs);
  v.Field("stopBus", stopBus);
  v.Field("currentStopIndex", currentStopIndex);
  v.Field("passengersOnBus", passengersOnBus);
  v.Field("allPassengers", allPassengers);
}

void OffroadLevelManager::Operations(OperationVisitor& o) {
  o.Op("ActivateStop", this, &OffroadLevelManager::ActivateStop);
  o.Op("OnBusArrived", this, &OffroadLevelManager::OnBusArrived);
  o.Op("EnableRemainingTriggers", this, &OffroadLevelManager::EnableRemainingTriggers);
}

void OffroadLevelManager::Awake() { instance = this; }

void OffroadLevelManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Looked up on each call instead of cached, so the result is null until the game manager exists
// and has made a bus.
CarController* OffroadLevelManager::Bus() const {
  OffroadGameManager* gm = OffroadGameManager::instance;
  return gm ? gm->myBus.get() : nullptr;
}

// Null both for an index outside the list and for an entry whose stop is missing; callers treat
// the two alike.
BusStop* OffroadLevelManager::StopAt(int idx) const {
  if (idx < 0 || idx >= StopCount()) return nullptr;
  return busStops[static_cast<size_t>(idx)].stop.get();
}

// Collects every problem instead of stopping at the first, and serves both the data check and the
// log at level start.
std::vector<std::string> OffroadLevelManager::ValidateStops() const {
  std::vector<std::string> out;
  const std::string where = "OffroadLevelManager (" + gameObject()->path() + "): ";
  if (busStops.empty()) out.push_back(where + "no stops");
  for (size_t i = 0; i < busStops.size(); ++i) {
    const OffroadBusStop& e = busStops[i];
    const std::string st = where + "stop " + std::to_string(i);
    int type = static_cast<int>(e.stopType);
    if (type < 0 || type > 2) out.push_back(st + " has stopType " + std::to_string(type) + " (0 PickUp, 1 DropOff, 2 Both)");
    BusStop* s = e.stop.get();
    if (!s) {
      out.push_back(st + " is missing");
      // The remaining checks read through the stop, so a missing one ends its entry here.
      continue;
    }
    if (!s->virtualCamera) out.push_back(st + " (" + s->gameObject()->path() + ") has no camera");
    if (e.passengerCount < 0) out.push_back(st + " waits for a negative number of passengers");
    // A stop with 2 standing points and a passengerCount of 3 is reported, and Distribute then
    // places only 2.
    if (e.passengerCount > static_cast<int>(s->points.size()))
      out.push_back(st + " waits for " + std::to_string(e.passengerCount) + " passengers but has " +
                    std::to_string(s->points.size()) + " standing points");
  }
  return out;
}

void OffroadLevelManager::Validate(std::vector<std::string>& problems) {
  for (std::string& p : ValidateStops()) problems.push_back(std::move(p));
}

// ---- level start -------------------------------------------------------------------

void OffroadLevelManager::Start() {
  // Problems are only logged; the level starts anyway, and the code below copes with missing stops
  // and passengers.
  for (const std::string& p : ValidateStops()) CareerServices::DataError(p);
  // The order matters: Distribute takes from the pool that MakePool fills, and ActivateStop draws
  // its route from the bus, which the game manager makes on waking.
  MakePool();
  Distribute();
  if (OffroadGameManager* gm = OffroadGameManager::instance) CareerServices::SetShown(gm->rccCanvas, true);
  if (CarController* bus = Bus()) bus->StartEngine();
  ActivateStop(0);
}

void OffroadLevelManager::MakePool() {
  for (auto& t : passengerPrefabs) {
    Pessenger* tmpl = t.get();
    if (!tmpl) continue;
    GameObject* copy = Instantiate(tmpl->gameObject());
    if (!copy) continue;
    // Copies stay hidden until Distribute gives them a spot, so passengers left over in the pool
    // are not seen.
    copy->SetActive(false);
    if (Pessenger* p = copy->GetComponent<Pessenger>()) allPassengers.push_back(p);
  }
}

// Hands out the pool in order across the stops that pick up. With 5 passengers, a first stop
// taking 2 gets entries 0 and 1, and the next begins at entry 2. When the pool runs out, later
// stops get fewer or none.
void OffroadLevelManager::Distribute() {
  size_t a = 0;  // running pool index
  for (size_t i = 0; i < busStops.size(); ++i) {
    const OffroadBusStop& e = busStops[i];
    BusStop* s = e.stop.get();
    if (!s || e.stopType == OffroadStopType::DropOff) continue;
    // Never more than the stop's standing points (the data check reports the rest).
    int count = std::min(e.passengerCount, static_cast<int>(s->points.size()));
    int placed = 0;
    for (int j = 0; j < count && a + static_cast<size_t>(j) < allPassengers.size(); ++j) {
      Pessenger* p = allPassengers[a + static_cast<size_t>(j)].get();
      // Counted before the null check because it measures entries used up, not passengers shown.
      // If entry 0 is gone and entry 1 is placed, the next stop must begin at 2; counting only the
      // one shown would hand out entry 1 twice.
      ++placed;
      if (!p) continue;
      Transform* spot = s->points[static_cast<size_t>(j)].get();
      // A missing standing point falls back to the stop's own position.
      if (!spot) spot = s->transform();
      p->transform()->SetPositionAndRotation(spot->position(), spot->rotation());
      p->gameObject()->SetActive(true);
      s->pessengers.push_back(p);
    }
    a += static_cast<size_t>(placed);
  }
}

// ---- stops ----------------------------------------------------------------------------

void OffroadLevelManager::ActivateStop(int idx) {
  // Stored even when the index is past the last stop. In that case the triggers go off below, no
  // stop is found, and nothing new is lit.
  currentStopIndex = idx;
  // All triggers go off before one goes on, so the previously lit stop can no longer report an
  // arrival.
  for (auto& e : busStops)
    if (e.stop && e.stop->trigger) e.stop->trigger->SetEnabled(false);
  BusStop* stop = StopAt(idx);
  if (!stop) return;
  CareerServices::SetShown(stop->gameObject(), true);
  if (stop->trigger) stop->trigger->SetEnabled(true);
  OffroadGameManager* gm = OffroadGameManager::instance;
  CarController* bus = Bus();
  if (gm && gm->mmRoutes && bus) {
    // The route to the previous stop is removed before the new one is drawn from the bus's current
    // place.
    if (!gm->mmRoutes->route().empty()) gm->mmRoutes->Clear();
    gm->mmRoutes->Restart(bus->transform(), stop->transform());
  }
  if (gm) CareerServices::SetShown(gm->mmRenderer, true);
  if (MinimapMarker* m = stop->gameObject()->GetComponentInChildren<MinimapMarker>(true)) {
    m->SetEnabled(true);
    m->rotateWithTarget = true;
  }
}

// Despite the plural, this enables just the current stop's trigger. The fuel manager calls it
// after a refill.
void OffroadLevelManager::EnableRemainingTriggers() {
  if (BusStop* s = StopAt(currentStopIndex); s && s->trigger) s->trigger->SetEnabled(true);
}

void OffroadLevelManager::OnBusArrived(BusStop* arrivedStop, int idx) {
  // Arrivals count only for the lit stop: with stop 2 lit, entering stop 1 does nothing. They are
  // also ignored during a hold, such as a refill offer. servicing_ is tested separately because a
  // refill clears stopBus, and that must not let a second service start.
  if (idx != currentStopIndex || stopBus || servicing_) return;
  servicing_ = true;
  stopBus = true;
  if (OffroadGameManager* gm = OffroadGameManager::instance) CareerServices::SetShown(gm->rccCanvas, false);
  // The HUD gear button, pressed once: reverse -> forward.
  if (CarController* bus = Bus(); bus && bus->direction() == -1) bus->ToggleGear();
  // Started last, so the flags are already set when the sequence begins.
  StartCoroutine(OffroadParkAndService(arrivedStop, idx));
}

// ---- per frame ------------------------------------------------------------------------

void OffroadLevelManager::Update() {
  // The brake is applied anew each frame, so whoever clears the flag ends the hold without any
  // further call.
  if (stopBus) HoldBus();
}

void OffroadLevelManager::HoldBus() { CareerServices::HoldBraked(Bus()); }
