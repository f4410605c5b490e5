// A small offroad scene built in code for the offroad tests: the career test's ground,
// bus and passenger templates, the driving HUD, the level script's game manager with
// its panels, stops of each type, the door, alert and fuel components, and (on demand)
// the offroad gameplay controller with its cash offer.
#pragma once

#include "game/offroad/CashDoubleRewardSystem.h"
#include "game/offroad/ItemCollect.h"
#include "game/offroad/OffroadAlertManager.h"
#include "game/offroad/OffroadBusStopTrigger.h"
#include "game/offroad/OffroadDoorController.h"
#include "game/offroad/OffroadFuelManager.h"
#include "game/offroad/OffroadGameManager.h"
#include "game/offroad/OffroadGameplayManager.h"
#include "game/offroad/OffroadLevelManager.h"
#include "tests/game/CareerTestSupport.h"

namespace offroadtest {

using namespace bw;
using careertest::Child;

// Builds a complete offroad scene in code and offers helpers that play it by moving the bus and
// pressing the door control. A test describes its route as a list of stop specs, passes it to
// MakeOffroad, and runs a few frames so that the bus exists. It can then put the bus in a stop,
// serve that stop, and read the outcome through the component pointers kept in the fixture. The
// position of a spec in the list is the stop's index everywhere: in the level script, in the
// stop's trigger and in the helpers.
struct OffroadStopSpec {
  Vector3 position;
  OffroadStopType type = OffroadStopType::PickUp;
  int waiting = 0;
  int points = -1;  // standing points; -1: as many as waiting
};

// The pointers are null until MakeOffroad fills them, and they do not own what they point to. Some
// stay null by choice of options: fuel without the fuel manager, ogp and cash without the gameplay
// controller. The HUD and the template lists come from the career fixture.
struct OffroadTest : careertest::CareerTest {
  OffroadGameManager* ogm = nullptr;
  OffroadLevelManager* olm = nullptr;
  OffroadDoorController* door = nullptr;
  OffroadAlertManager* alert = nullptr;
  OffroadFuelManager* fuel = nullptr;
  OffroadGameplayManager* ogp = nullptr;
  CashDoubleRewardSystem* cash = nullptr;
  GameObject* refillPanel = nullptr;

  struct Options {
    // One template is made per kind, and this bounds the passenger pool: with 3 kinds, a route
    // asking for more leaves later stops short.
    int passengerKinds = 6;
    bool gameplayController = false;  // the offroad gameplay controller beside the pair
    bool gameplayFirst = false;       // ...made before the game manager in scene order
    bool fuelManager = true;
  };

  // Everything is created and wired between BeginBuild and EndBuild, and WakeScene comes last, so
  // components wake with their references already assigned. A new reference must be set before
  // that point.
  void MakeOffroad(const std::vector<OffroadStopSpec>& stops, Options opt) {
    SceneManager::BeginBuild();
    MakeGround();
    busTemplates.push_back(MakeBusTemplate("BusTemplate0"));

    GameObject* canvas = Child("HUD", nullptr);
    hud = canvas->AddComponent<myRCCCanvasEdit>();
    // Both door buttons start inactive. ServeOffroadStop relies on this, as it takes an active
    // openDoor to mean that the door may be opened.
    hud->openDoor = Child("openDoor", canvas, {}, false)->AddComponent<Button>();
    hud->closeDoor = Child("closeDoor", canvas, {}, false)->AddComponent<Button>();
    hud->refillBtn = Child("refillBtn", canvas, {}, false);
    hud->myDash = Child("myDash", canvas);
    GameObject* rccCanvas = Child("rccCanvas", canvas);
    GameObject* mmRenderer = Child("mmRenderer", canvas);
    Text* cashText = Child("cashText", canvas)->AddComponent<Text>();
    refillPanel = Child("refillPanel", canvas, {}, false);

    GameObject* rig = Child("RCCCamera", nullptr);
    auto* cam = rig->AddComponent<VehicleCamera>();
    GameObject* main = Child("MainCamera", rig);
    main->tag = "MainCamera";
    main->AddComponent<Camera>();
    auto* brain = main->AddComponent<CameraBrain>();

    // Captures the canvas, camera and shared HUD objects by reference, so it must stay below their
    // declarations. It is a lambda because the place of the call decides whether this controller
    // comes before or after the game manager in scene order.
    auto makeGameplay = [&] {
      GameObject* root = Child("OffroadGameplay", nullptr);
      ogp = root->AddComponent<OffroadGameplayManager>();
      for (GameObject* b : busTemplates) ogp->buses.push_back(b);
      // The controls, the map, the cash text and the camera are the same objects the game manager
      // gets, so either component's changes show on them. The pause and complete panels are
      // separate, which lets a test tell whose panel opened.
      ogp->rccCanvas = rccCanvas;
      ogp->mmRenderer = mmRenderer;
      ogp->cashText = cashText;
      ogp->pausePanel = Child("gpPause", canvas, {}, false);
      ogp->completePanel = Child("gpComplete", canvas, {}, false);
      ogp->rccCam = cam;
      ogp->brain = brain;
      ogp->offroadStartPos = Child("offroadStart", nullptr, {0, 0.1f, 0})->transform();
      ogp->adWarningPanel = Child("adWarningPanel", canvas, {}, false);
      ogp->adWarningText = Child("adWarningText", ogp->adWarningPanel.get())->AddComponent<Text>();
      GameObject* offer = Child("CashReward", canvas);
      cash = offer->AddComponent<CashDoubleRewardSystem>();
      cash->rewardUI = Child("rewardUI", offer, {}, false);
      cash->fillImage = Child("fill", cash->rewardUI.get())->AddComponent<Image>();
      cash->multiplierImage = Child("badge", cash->rewardUI.get())->AddComponent<Image>();
      cash->multiplierSprites = {"x1", "x2", "x3", "x4", "x5"};
      ogp->cashRewardSystem = cash;
    };
    if (opt.gameplayController && opt.gameplayFirst) makeGameplay();

    GameObject* root = Child("OffroadGame", nullptr);
    ogm = root->AddComponent<OffroadGameManager>();
    for (GameObject* b : busTemplates) ogm->busPrefabs.push_back(b);
    // Same coordinates as offroadStart, so both components place a bus at the same point, slightly
    // above the ground.
    ogm->busSpawn = Child("busSpawn", root, {0, 0.1f, 0})->transform();
    ogm->rccCam = cam;
    ogm->brain = brain;
    ogm->rccCanvas = rccCanvas;
    ogm->pausePanel = Child("pausePanel", canvas, {}, false);
    ogm->completePanel = Child("completePanel", canvas, {}, false);
    ogm->failPanel = Child("failPanel", canvas, {}, false);
    ogm->cashText = cashText;
    ogm->passengerCountText = Child("passengerCountText", canvas)->AddComponent<Text>();
    ogm->mmRoutes = Child("Routes", root)->AddComponent<RouteDrawer>();
    ogm->mmRenderer = mmRenderer;
    ogm->fuelBar = Child("fuelBar", canvas)->AddComponent<Image>();
    ogm->fuelIcon = Child("fuelIcon", canvas)->AddComponent<Image>();
    ogm->refillPanel = refillPanel;
    door = root->AddComponent<OffroadDoorController>();
    alert = root->AddComponent<OffroadAlertManager>();
    alert->alertText = Child("alertText", canvas, {}, false)->AddComponent<Text>();
    if (opt.fuelManager) fuel = root->AddComponent<OffroadFuelManager>();

    GameObject* lroot = Child("OffroadLevel", nullptr);
    olm = lroot->AddComponent<OffroadLevelManager>();
    for (int i = 0; i < opt.passengerKinds; ++i) {
      passengerTemplates.push_back(MakePassengerTemplate("Pas" + std::to_string(i)));
      olm->passengerPrefabs.push_back(passengerTemplates.back());
    }
    GameObject* route = Child("Route", nullptr);
    for (size_t si = 0; si < stops.size(); ++si) {
      const OffroadStopSpec& sp = stops[si];
      GameObject* so = Child("Stop" + std::to_string(si), route, sp.position);
      auto* stop = so->AddComponent<BusStop>();
      auto* box = so->AddComponent<BoxCollider>();
      box->isTrigger = true;
      // With the centre raised by 2, the volume runs from the stop's own height to 4 m above it
      // and 4 m to each side. A stop at z = 60 covers z from 56 to 64.
      box->size = {8, 4, 8};
      box->center = {0, 2, 0};
      stop->trigger = box;
      // A drop-off stop lets everyone on board off.
      stop->removePessengers = sp.type == OffroadStopType::PickUp ? 0 : -1;
      // A negative value copies the waiting count; an explicit one may disagree on purpose. For
      // example, waiting 3 with points 1 gives a stop that asks for three passengers and has room
      // for one.
      int points = sp.points < 0 ? sp.waiting : sp.points;
      // Points stand in a row 1 m apart beside the stop: three of them get z offsets 0, 1 and 2.
      for (int p = 0; p < points; ++p)
        stop->points.push_back(Child("point" + std::to_string(p), so, {4, 0, float(p)})->transform());
      // The path hangs under the route and not under the stop, so the stop's position has to be
      // added here.
      GameObject* away = Child("away", route, sp.position + Vector3{8, 0, 0});
      Child("a0", away, {});
      Child("a1", away, {5, 0, 0});
      stop->moveAwayPath = away;
      stop->virtualCamera = Child("cam" + std::to_string(si), route, sp.position + Vector3{8, 4, -6}, false)->AddComponent<VirtualCamera>();
      auto* trig = so->AddComponent<OffroadBusStopTrigger>();
      // Must equal the place this entry takes in busStops below, because an arrival counts only
      // when its index matches the current stop.
      trig->stopIndex = static_cast<int>(si);
      OffroadBusStop entry;
      entry.stop = stop;
      entry.passengerCount = sp.waiting;
      entry.stopType = sp.type;
      olm->busStops.push_back(entry);
    }
    // The two conditions exclude each other, so the controller is made at most once.
    if (opt.gameplayController && !opt.gameplayFirst) makeGameplay();
    SceneManager::EndBuild();
    WakeScene();
  }

  // Null until the game manager has a bus, so tests run a few frames after MakeOffroad before
  // using it.
  CarController* OffroadBus() const { return ogm ? ogm->myBus.get() : nullptr; }
  // The index is not checked; it must be below the number of stops passed to MakeOffroad.
  BusStop* OStop(int i) const { return olm->busStops[size_t(i)].stop.get(); }
  // Moves the bus without driving it and runs no frame, so the caller must step before the stop's
  // volume can notice it.
  void EnterOffroadStop(int i, bool reverse = false) {
    CarController* bus = OffroadBus();
    if (bus->neutral()) bus->ToggleGear();  // the HUD gear button engages forward
    // From neutral with reverse asked for, the first toggle gives direction 1 and this one -1.
    // Without reverse, a bus already in reverse gear is left so.
    if (reverse && bus->direction() != -1) bus->ToggleGear();
    Transform* t = OStop(i)->transform();
    bus->ResetVehicle(t->position() + Vector3{0, 0.1f, 0}, t->rotation());
  }
  // Waits for the door button, opens the door, and waits until the bus is let go (or the
  // level completes).
  bool ServeOffroadStop(double maxSeconds = 90) {
    // The limit applies to each of the two waits, so a call with 90 may run for up to 180 s of
    // game time.
    if (!StepUntil([&] { return hud->openDoor->gameObject()->activeSelf(); }, maxSeconds)) return false;
    door->OpenDoor();
    // The panel check is needed for the last stop, where the bus stays held after completion and
    // stopBus alone would never end the wait.
    return StepUntil([&] { return !olm->stopBus || ogm->completePanel->activeSelf(); }, maxSeconds);
  }
  // Counts the stop's own list, which the level script fills, not the objects' active flags.
  int ActivePassengersAt(int i) const { return static_cast<int>(OStop(i)->pessengers.size()); }
};

}  // namespace offroadtest
