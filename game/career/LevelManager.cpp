// The career level script: level start, the per-frame holds and blinks, doors, alerts,
// tips and the stop triggers. The stop sequences and the scripted acts have files of
// their own.
#include "game/career/LevelManager.h"

#include <cmath>

#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/Level.h"
#include "game/career/Pessenger.h"
#include "game/career/TimeLineManager.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/core/myRCCAI.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

BW_REGISTER_COMPONENT(LevelManager);

void LevelManager::Fields(FieldVisitor& v) {
  v.Field("Levels", Levels);
  v.Field("pessengerPrefabs", pessengerPrefabs);
  v.Field("specialPessenger", specialPessenger);
  v.Field("pessengers", pessengers);
  v.Field("level", level);
  v.Field("scene", scene);
  v.Field("levelNoText", levelNoText);
  v.Field("stopBus", stopBus);
  v.Field("isopen", isopen);
  v.Field("pumpLerp", pumpLerp);
  v.Field("a_color", a_color);
  v.Field("alertText", alertText);
  v.Field("aiBus", aiBus);
  v.Field("pumpPos", pumpPos);
  v.Field("pump", pump);
  v.Field("nxt", nxt);
}

void LevelManager::Operations(OperationVisitor& o) {
  o.Op("StopBus", this, &LevelManager::StopBus);
  o.Op("Refill", this, &LevelManager::Refill);
  o.Op("OpenDoor", this, &LevelManager::OpenDoor);
  o.Op("CloseDoor", this, &LevelManager::CloseDoor);
  // The cast picks the one-argument overload. StartAlert has two, so its bare address would be
  // ambiguous here.
  o.Op("StartAlert", this, static_cast<void (LevelManager::*)(std::string)>(&LevelManager::StartAlert));
  o.Op("StopAlert", this, &LevelManager::StopAlert);
  o.Op("ShowTip", this, &LevelManager::ShowTip);
  o.Op("HideTip", this, &LevelManager::HideTip);
  o.Op("DisabelTriggers", this, &LevelManager::DisabelTriggers);
  o.Op("EnabelTriggers", this, &LevelManager::EnabelTriggers);
  o.Op("AfterCutScene", this, &LevelManager::AfterCutScene);
  o.Op("ValidateLevels", this, &LevelManager::ValidateLevels);
}

void LevelManager::Awake() { instance = this; }

void LevelManager::OnDestroy() {
  // The pointer is cleared when it still names this object, so destroying an older LevelManager
  // after a newer one has woken does not wipe the newer one's entry.
  if (instance == this) instance = nullptr;
}

CarController* LevelManager::Bus() const {
  GameplayManager* gm = GameplayManager::instance;
  return gm ? gm->myBus.get() : nullptr;
}

// Null for an index outside Levels and also for a slot whose reference is empty. The index comes
// from saved preferences, so neither case can be ruled out before Start has checked it.
Level* LevelManager::CurrentLevel() const {
  if (level < 0 || level >= static_cast<int>(Levels.size())) return nullptr;
  return Levels[static_cast<size_t>(level)].get();
}

int LevelManager::StopCount() const {
  Level* l = CurrentLevel();
  return l ? static_cast<int>(l->busStops.size()) : 0;
}

// Takes any index: -1 or StopCount() gives null, as does an empty stop slot. The stop sequences
// rely on this when they pass next or next - 1 without a range test of their own.
BusStop* LevelManager::StopAt(int index) const {
  Level* l = CurrentLevel();
  if (!l || index < 0 || index >= static_cast<int>(l->busStops.size())) return nullptr;
  return l->busStops[static_cast<size_t>(index)].stop.get();
}

void LevelManager::Validate(std::vector<std::string>& problems) {
  for (std::string& p : ValidateLevels()) problems.push_back(std::move(p));
}

// Collects problems as text and changes nothing. Start reports each one as a data error and then
// goes on, so a level with a problem listed here can still be played.
std::vector<std::string> LevelManager::ValidateLevels() {
  std::vector<std::string> out;
  const std::string where = "LevelManager (" + gameObject()->path() + "): ";
  if (Levels.empty()) out.push_back(where + "no levels");
  for (size_t i = 0; i < Levels.size(); ++i) {
    const std::string lv = where + "level " + std::to_string(i);
    Level* l = Levels[i].get();
    if (!l) {
      out.push_back(lv + " is missing");
      continue;
    }
    if (l->busStops.empty()) out.push_back(lv + " has no stops");
    if (!l->spawn) out.push_back(lv + " has no spawn");
    // Must match what MakePool builds: with 10 templates the level at index 4 has a pool of 13,
    // the others 10. A change to the pool there needs the same change here.
    int pool = static_cast<int>(pessengerPrefabs.size()) + (static_cast<int>(i) == kSpecialLevel ? kSpecialCount : 0);
    int wanted = 0;
    for (size_t j = 0; j < l->busStops.size(); ++j) {
      const std::string st = lv + ", stop " + std::to_string(j);
      BusStop* s = l->busStops[j].stop.get();
      if (!s) {
        out.push_back(st + " is missing");
        continue;
      }
      if (!s->trigger) out.push_back(st + " (" + s->gameObject()->path() + ") has no trigger");
      if (!s->virtualCamera) out.push_back(st + " (" + s->gameObject()->path() + ") has no camera");
      if (s->gasStation && (!s->init || !s->hand || !s->pump))
        out.push_back(st + " (" + s->gameObject()->path() + ") is a fuel stop without pump, init or hand");
      // Distribute leaves the terminal out too, so its count must not add to the total. Waiting
      // counts of 4, 5 and 2 make wanted 9, not 11. The skip stands below the trigger and camera
      // checks because the terminal needs both.
      if (j + 1 == l->busStops.size()) continue;  // the terminal's count is not used
      int n = l->busStops[j].pessengerCount;
      wanted += n;
      // Being short of points is reported but does not stop play: Distribute puts the surplus
      // passengers at the stop's own transform.
      if (n > static_cast<int>(s->points.size()))
        out.push_back(st + " waits for " + std::to_string(n) + " passengers but has " +
                      std::to_string(s->points.size()) + " points");
    }
    if (wanted > pool)
      out.push_back(lv + " places " + std::to_string(wanted) + " passengers but the pool holds " +
                    std::to_string(pool));
  }
  return out;
}

// ---- level start -------------------------------------------------------------------

void LevelManager::Start() {
  GameplayManager* gm = GameplayManager::instance;
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  // Runs before the saved level is read, so problems of all the levels are reported, not just
  // those of the level about to be played.
  for (const std::string& p : ValidateLevels()) CareerServices::DataError(p);

  level = SharedPref::Get(SharedPref::Level, 0);
  if (Levels.empty()) {
    CareerServices::DataError("LevelManager: the scene has no career levels; nothing to play");
    return;
  }
  // A saved index can lie outside the list, for example 7 with five levels, or name an empty slot.
  // Both fall back to index 0. The empty-list test has to come first, since the fallback needs a
  // Levels[0].
  if (!CurrentLevel()) {
    CareerServices::DataError("LevelManager: \"Level\" " + std::to_string(level) + " is not one of the " +
                              std::to_string(Levels.size()) + " levels; playing the first level");
    level = 0;
    // Reward and next-level flow read the key: keep them on the level actually played.
    SharedPref::Set(SharedPref::Level, 0);
    // Slot 0 may itself be an empty reference. From here on CurrentLevel() is dereferenced without
    // a test, here and in Distribute, so Start must not pass this point with a null level.
    if (!CurrentLevel()) {
      CareerServices::DataError("LevelManager: the first level is missing; nothing to play");
      return;
    }
  }
  CareerServices::SetShown(CurrentLevel()->gameObject(), true);
  if (Text* t = levelNoText.get()) t->text = kLevelLabel + std::to_string(level + 1);

  // Both stop sequences steer the bus through this component. They test it for null, so without it
  // they give no inputs.
  if (CarController* bus = Bus()) aiBus = bus->GetComponent<myRCCAI>();

  // The pool has to exist before it is handed out: Distribute takes passengers from the front of
  // the list that MakePool fills.
  MakePool();
  Distribute();

  // Stop 0 is made visible here; the later ones are shown by the stop sequences as each stop is
  // finished. A stop without a trigger has its own object shown instead.
  if (BusStop* first = StopAt(0)) {
    GameObject* trig = first->trigger ? first->trigger->gameObject() : first->gameObject();
    CareerServices::SetShown(trig, true);
  }

  // The driving controls, camera and start button are hidden before the cut-scene is started.
  // Hiding them afterwards would undo AfterCutScene when the branch without a cut-scene player
  // calls it at once.
  if (gm) {
    CareerServices::SetShown(gm->rccCanvas, false);
    CareerServices::SetShown(gm->rccCam, false);
  }
  if (hud) CareerServices::SetShown(hud->StartBusBtn, false);

  if (TimeLineManager* tl = TimeLineManager::instance) {
    tl->StartCutScene(level, scene);
  } else {
    // Without a cut-scene player the level starts at once.
    AfterCutScene(scene);
  }

  Services::LogEvent(kStartedEvent + std::to_string(level + 1));
}

void LevelManager::MakePool() {
  auto make = [this](Pessenger* tmpl) {
    // An empty template slot adds nothing to the pool.
    if (!tmpl) return;
    GameObject* copy = Instantiate(tmpl->gameObject());
    if (!copy) return;
    // Copies stay inactive until Distribute gives them a place, so passengers left over at the end
    // of the pool remain hidden.
    copy->SetActive(false);
    if (Pessenger* p = copy->GetComponent<Pessenger>()) pessengers.push_back(p);
  };
  // The special passengers go in first, so the earliest stops get them. If stop 0 asks for 2, it
  // takes two specials and stop 1 starts with the third.
  if (level == kSpecialLevel)
    for (int i = 0; i < kSpecialCount; ++i) make(specialPessenger.get());
  for (auto& t : pessengerPrefabs) make(t.get());
}

void LevelManager::Distribute() {
  Level* l = CurrentLevel();
  size_t next = 0;
  // Written as i + 1 < size so that an empty stop list ends the loop at once; size() - 1 would
  // wrap round to a huge unsigned number. The bound also leaves out the last stop, where nobody
  // waits.
  for (size_t i = 0; i + 1 < l->busStops.size(); ++i) {
    BusStop* s = l->busStops[i].stop.get();
    if (!s) continue;
    int count = l->busStops[i].pessengerCount;
    for (int j = 0; j < count; ++j) {
      // An empty pool ends the whole distribution, not just this stop. With 6 passengers and
      // counts of 4 and 5, stop 0 gets 4, stop 1 gets 2, and any later stop gets none.
      if (next >= pessengers.size()) {
        CareerServices::DataError("LevelManager: level " + std::to_string(level) + ", stop " + std::to_string(i) +
                                  " asks for more passengers than the pool holds; it gets " + std::to_string(j));
        return;
      }
      Pessenger* p = pessengers[next++].get();
      if (!p) continue;
      s->pessengers.push_back(p);
      Transform* spot = j < static_cast<int>(s->points.size()) ? s->points[static_cast<size_t>(j)].get() : nullptr;
      if (!spot) spot = s->transform();  // too few points: wait at the stop itself
      // Placed while still inactive, so the passenger is first seen at its spot and not where the
      // copy was made.
      p->transform()->SetPositionAndRotation(spot->position(), spot->rotation());
      p->gameObject()->SetActive(true);
    }
  }
}

// Ends the intro and gives the player the bus. It is called straight from Start when there is no
// cut-scene player, and is also registered as an operation. The argument, not the scene field,
// decides whether the start button appears.
void LevelManager::AfterCutScene(int scn) {
  GameplayManager* gm = GameplayManager::instance;
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  CarController* bus = Bus();
  if (gm) {
    CareerServices::SetShown(gm->rccCanvas, true);
    CareerServices::SetShown(gm->myCanvas, true);
    CareerServices::SetShown(gm->rccCam, true);
    if (VehicleCamera* cam = gm->rccCam.get(); cam && bus) {
      // The target is set before the snap, so the camera snaps to this bus. PlaceBus below snaps
      // it again once the bus stands at the spawn.
      cam->SetTarget(bus);
      cam->Snap();
    }
  }
  if (hud) CareerServices::SetShown(hud->StartBusBtn, scn == 0);
  if (Level* l = CurrentLevel(); l && l->spawn) PlaceBus(l->spawn->position(), l->spawn->rotation());
  if (gm) CareerServices::SetShown(gm->mmRenderer, true);
  // Comes after PlaceBus because the route starts from the bus, which has to be at its spawn by
  // then.
  LightStop(0);
  if (SoundManager* s = Services::Sound()) s->AlwaysFollwSignal();
}

// ---- shared pieces of the sequences ---------------------------------------------------

void LevelManager::PlaceBus(Vector3 position, Quaternion rotation) {
  CarController* bus = Bus();
  if (!bus) return;
  bus->ResetVehicle(position, rotation);
  // Snapped after the move, so the driving camera takes up the new pose instead of the one the bus
  // has just left.
  if (GameplayManager* gm = GameplayManager::instance; gm && gm->rccCam) gm->rccCam->Snap();
}

// Points the minimap route and marker at a stop. With no stop at that index it returns early and
// leaves the current route as it is.
void LevelManager::LightStop(int index) {
  GameplayManager* gm = GameplayManager::instance;
  CarController* bus = Bus();
  BusStop* stop = StopAt(index);
  if (!stop) return;
  if (gm && gm->mmRoutes && bus) {
    if (!gm->mmRoutes->route().empty()) gm->mmRoutes->Clear();
    gm->mmRoutes->Restart(bus->transform(), stop->transform());
  }
  if (MinimapMarker* m = stop->gameObject()->GetComponentInChildren<MinimapMarker>(true)) {
    m->SetEnabled(true);
    m->rotateWithTarget = true;
  }
}

// The level at index 0 burns no fuel; the others use a rate of 1. Both stop sequences call this as
// they hand the bus back for driving.
void LevelManager::SetRunningRate() {
  if (CarController* bus = Bus()) bus->fuelConsumptionRate = level == 0 ? 0.0f : 1.0f;
}

// Undoes the switch-on in PlaceBehind once a stop sequence has finished with the stop's camera.
void LevelManager::ResetBrain() {
  GameplayManager* gm = GameplayManager::instance;
  if (!gm || !gm->brain) return;
  gm->brain->SetEnabled(false);
  gm->brain->ResetLocalPose();
}

void LevelManager::ShowDrivingHud() {
  GameplayManager* gm = GameplayManager::instance;
  if (gm) {
    CareerServices::SetShown(gm->mmRenderer, true);
    CareerServices::SetShown(gm->rccCanvas, true);
  }
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, true);
}

// The gear call is a toggle, hence the direction test: a bus that is not in reverse must be left
// alone.
void LevelManager::ReleaseReverse() {
  // The HUD gear button, pressed once: reverse -> forward.
  if (CarController* bus = Bus(); bus && bus->direction() == -1) bus->ToggleGear();
}

// ---- per frame ------------------------------------------------------------------------

void LevelManager::Update() {
  // The hold is renewed each frame while the flag is set. Sequences therefore clear stopBus before
  // the scripted driver moves the bus, and set it again when the bus has arrived.
  if (stopBus) HoldBus();
  Blink();
  // The pump is set straight onto pumpPos each frame, with no easing. Refill_Corot moves it
  // between places by assigning another transform to pumpPos.
  if (pumpLerp && pump && pumpPos)
    pump->transform()->SetPositionAndRotation(pumpPos->position(), pumpPos->rotation());
  CarController* bus = Bus();
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  // An empty tank stays empty from frame to frame. Without this test AskRefill would be called
  // again on each frame while the refill button is already showing.
  bool refillShown = hud && hud->refillBtn && hud->refillBtn->activeSelf();
  if (bus && bus->fuelTank <= 0 && !refillShown)
    if (GameplayManager* gm = GameplayManager::instance) gm->AskRefill();
}

void LevelManager::HoldBus() { CareerServices::HoldBraked(Bus()); }

void LevelManager::Blink() {
  Text* t = alertText.get();
  // A hidden text is skipped, so the blink costs nothing while no alert is up.
  if (!t || !t->gameObject()->activeInHierarchy()) return;
  // Ping-pong of 2 x game time between 0 and 1: one full blink a second.
  float x = std::fmod(static_cast<float>(Time::time()) * 2.0f, 2.0f);
  // At 0 s x is 0 and p is 0, the full alert colour. At 0.25 s x is 0.5 and p is 0.5; at 0.5 s x
  // is 1 and p is 1, fully clear; at 0.75 s p is back to 0.5.
  float p = 1.0f - std::fabs(x - 1.0f);
  t->color = Color::Lerp(a_color, Color::clear(), p);
}

// ---- doors, alerts, tips, triggers -------------------------------------------------

void LevelManager::OpenDoor() {
  GameplayManager* gm = GameplayManager::instance;
  if (gm && gm->myBusEdit && gm->myBusEdit->doorAnim) gm->myBusEdit->doorAnim->SetBool("open", true);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->openDoor, false);
  if (SoundManager* s = Services::Sound()) s->DoorSound();
  // ParkBus waits for this flag before it lets passengers off. It is set even if the bus has no
  // door animator, so the sequence cannot hang on a missing animation.
  isopen = true;
}

void LevelManager::CloseDoor() {
  GameplayManager* gm = GameplayManager::instance;
  if (gm && gm->myBusEdit && gm->myBusEdit->doorAnim) gm->myBusEdit->doorAnim->SetBool("open", false);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->closeDoor, false);
  if (SoundManager* s = Services::Sound()) s->DoorSound();
  // Cleared so that the wait in ParkBus holds again at the next stop.
  isopen = false;
}

// A red alert that hides itself after kAlertSeconds. The overload with a colour sets no timer and
// stays up until StopAlert is called, which is how the refuelling message uses it.
void LevelManager::StartAlert(std::string msg) {
  StartAlert(msg, Color(1, 0, 0, 1));
  Invoke([this] { StopAlert(); }, kAlertSeconds);
}

void LevelManager::StartAlert(const std::string& msg, Color color) {
  // The text's own colour is not touched here: Blink writes it from a_color on the next frame that
  // the text is active.
  a_color = color;
  if (Text* t = alertText.get()) {
    t->text = msg;
    CareerServices::SetShown(t->gameObject(), true);
  }
}

void LevelManager::StopAlert() {
  CareerServices::SetShown(alertText, false);
  a_color = Color(0, 0, 0, 0);
}

void LevelManager::ShowTip(std::string tip) {
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  if (!hud) return;
  if (hud->tipText) hud->tipText->text = tip;
  CareerServices::SetShown(hud->tipBar, true);
}

void LevelManager::HideTip() {
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->tipBar, false);
}

// Switches off the trigger components and leaves the stop objects themselves as they are.
void LevelManager::DisabelTriggers() {
  Level* l = CurrentLevel();
  if (!l) return;
  for (auto& e : l->busStops)
    if (e.stop && e.stop->trigger) e.stop->trigger->SetEnabled(false);
}

void LevelManager::EnabelTriggers(int nx) {
  Level* l = CurrentLevel();
  if (!l) return;
  // A negative nx starts at 0. Stops before nx keep their present state: with five stops, nx 2
  // enables 2, 3 and 4.
  for (int i = std::max(nx, 0); i < static_cast<int>(l->busStops.size()); ++i) {
    BusStop* s = l->busStops[static_cast<size_t>(i)].stop.get();
    if (s && s->trigger) s->trigger->SetEnabled(true);
  }
}
