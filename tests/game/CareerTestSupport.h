// A small career scene built in code for the career tests: ground, a bus template
// (body, wheels, controller, seats, door path, scripted driver), the driving HUD, the
// gameplay controller, passenger templates and levels of stops; plus frame helpers
// and the services (store, remote flags, analytics, loading screen, sound) on demand.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/career/BusStop.h"
#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/career/Level.h"
#include "game/career/LevelManager.h"
#include "game/career/Pessenger.h"
#include "game/core/myRCCAI.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/analytics/FirebaseAnalyticsHandler.h"
#include "game/core/FirstRunHandOff.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/remote/FirebaseRemoteConfigHandler.h"
#include "runtime/core/GlobalReset.h"
#include "tests/game/RemoteFlagsSupport.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/components/Animator.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/components/PathMover.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/render/Camera.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"
#include "sdk/firebase/Analytics.h"
#include "sdk/firebase/AnalyticsLog.h"
#include "sdk/firebase/Settings.h"

namespace careertest {

using namespace bw;

// Frame time passed to the engine by Step, so 50 frames make one second and Seconds(2.1) runs 105
// of them.
constexpr double kDt = 0.02;  // one fixed step a frame

// Without a parent the object becomes a scene root, and `local` is then its world position. An
// object asked for as inactive is switched off here, before the caller adds components to it.
inline GameObject* Child(const std::string& name, GameObject* parent, Vector3 local = {}, bool active = true) {
  GameObject* g = GameObject::Create(name, parent ? parent->transform() : nullptr);
  g->transform()->SetLocalPosition(local);
  if (!active) g->SetActive(false);
  return g;
}

// One stop of a test level.
struct StopSpec {
  // Relative to the level object, which MakeLevels leaves at the origin, so it is the world
  // position too.
  Vector3 position;
  float yaw = 0;
  int waiting = 0;            // pessengerCount
  // -1 stands for a terminal, where everyone aboard gets off.
  int leaving = 0;            // removePessengers
  bool gas = false;
  int points = -1;            // standing spots; -1: as many as waiting
  // False leaves the stop's virtualCamera unset, for a stop that has no camera of its own.
  bool camera = true;
};

// Base fixture. SetUp only resets global state, so a derived test calls MakeScene itself and
// passes a callback that calls MakeLevels; it then steps a few frames before reading anything. The
// raw pointers are plain shortcuts to objects in the scene: gm and hud are null until MakeScene
// has run, lm until MakeLevels has.
struct CareerTest : ::testing::Test {
  GameplayManager* gm = nullptr;
  LevelManager* lm = nullptr;
  myRCCCanvasEdit* hud = nullptr;
  // Inactive sources, in the same order as gm->buses. The bus a test drives is gm->myBus, which
  // Bus() returns.
  std::vector<GameObject*> busTemplates;
  std::vector<Pessenger*> passengerTemplates;
  Pessenger* specialTemplate = nullptr;

  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  // Runs before and after the test, so neither leftovers from an earlier test nor this one's own
  // reach the next. ResetGlobals comes first so that whatever it clears cannot take away the seed
  // and the paths set after it.
  static void ResetAll() {
    ResetGlobals();
    // A fixed seed gives random choices the same sequence on every run, which keeps timing and
    // passenger picks repeatable.
    Random::InitState(20240501);
    Content::SetRoot(std::string(BUSWAY_SOURCE_DIR) + "/content");  // the game's layer names
    // The process id in the name keeps test processes running in parallel out of each other's
    // files. Tests within one process share the directory, and create_directories accepts one that
    // already exists.
    sdk::firebase::Settings::SetDataDir(
        (std::filesystem::temp_directory_path() / ("busway-career-" + std::to_string(::getpid()))).string());
    std::filesystem::create_directories(sdk::firebase::Settings::dataDirectory());
  }

  // ---- time -------------------------------------------------------------------------
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(kDt);
  }
  // Rounds to the nearest frame instead of cutting off: if 1.9 / 0.02 comes out a hair under 95,
  // it still gives 95 frames. A time shorter than half a frame runs none.
  static void Seconds(double s) { Step(static_cast<int>(std::lround(s / kDt))); }
  // Steps until `done` or `maxSeconds` of real time; true when done.
  template <class F>
  static bool StepUntil(F done, double maxSeconds) {
    // Time is counted in frames of kDt, not read from the game clock, so the limit still runs out
    // while the time scale is 0. `done` is tested before the step, so a condition that already
    // holds costs no frame.
    for (double t = 0; t < maxSeconds; t += kDt) {
      if (done()) return true;
      Step();
    }
    // One last look after the final step, for a condition that came true in that very frame. With
    // maxSeconds at 0 this is the only check.
    return done();
  }

  // ---- services -------------------------------------------------------------------------
  // The remote store answering these values (an idle object: no start-up fetch).
  static FirebaseRemoteConfigHandler* RemoteFlags(std::vector<std::pair<std::string, std::string>> values) {
    return UseRemoteFlags(values);
  }
  // The analytics facade, switched on.
  static FirebaseAnalyticsHandler* Analytics() {
    auto* a = GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsHandler>();
    a->InitializeFirebase_Analytics();
    return a;
  }
  // Names in the order they were logged, repeats included; records of other services are left out.
  static std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (auto& r : sdk::AnalyticsLog::Get().Records())
      if (r.service == "firebase") out.push_back(r.name);
    return out;
  }
  static bool HasEvent(const std::string& name) {
    for (auto& n : EventNames())
      if (n == name) return true;
    return false;
  }
  // The loading screen with its panels, its splash wait stopped (the menu must not load).
  static Loading* MakeLoading() {
    // The object is built between BeginBuild and EndBuild so that Loading wakes only in
    // ActivateHierarchy, when its panels and button are already assigned.
    GameObject* root = GameObject::Create("Loading");
    GameObject* longPanel = Child("longPanel", root, {}, false);
    GameObject* shortPanel = Child("shortPanel", root, {}, false);
    GameObject* reward = Child("RewardPanel", root, {}, false);
    GameObject* agree = Child("RewardAgreeButton", reward);
    SceneManager::BeginBuild();
    auto* l = root->AddComponent<Loading>();
    l->longPanel = longPanel;
    l->shortPanel = shortPanel->AddComponent<Image>();
    l->RewardPanel = reward;
    l->RewardAgreeButton = agree->AddComponent<Button>();
    SceneManager::EndBuild();
    Engine::Get().ActivateHierarchy(root);
    // The frame has to come before StopAllCoroutines, which can end only coroutines that have
    // already started. Without it the splash wait could begin later and load the menu in the
    // middle of a test.
    Step();
    l->StopAllCoroutines();
    return l;
  }
  // The sound manager from its prefab on the null audio backend.
  static SoundManager* MakeSound() {
    Content::SetRoot(std::string(BUSWAY_SOURCE_DIR) + "/content");
    AudioClip::ClearLibrary();
    AudioSystem::Init(/*headless=*/true);
    GameObject* go = Content::InstantiatePrefab("prefabs/SoundManager.json");
    // EXPECT and not ASSERT, because the ASSERT macros need a function returning void. A missing
    // prefab is recorded as a failure and the code runs on.
    EXPECT_NE(go, nullptr);
    Step();
    return SoundManager::instance;
  }
  // True when `part` occurs anywhere within one line; text split over two lines is not found.
  static bool Captured(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // ---- the scene -------------------------------------------------------------------------
  static GameObject* MakeGround() {
    // A slab, not a plane: the bus is made far off it, below its height, and falls
    // freely until the level puts it at its start.
    GameObject* g = Child("Ground", nullptr, {0, -0.5f, 0});
    // The slab is 1 m thick and centred at -0.5, so its top lies at y = 0. The layer is looked up
    // by name, which relies on the content root set in ResetAll.
    g->layer = NameToLayer("Ground");
    g->AddComponent<BoxCollider>()->size = {800, 1, 800};
    return g;
  }

  // An 8 t, 11 m bus facing +z with four seats, a door path and a scripted driver.
  static GameObject* MakeBusTemplate(const std::string& name, int seats = 4) {
    // Created inactive, because it serves as a source for the gameplay controller and should not
    // run by itself.
    GameObject* bus = Child(name, nullptr, {}, false);
    bus->tag = "Player";
    auto* rb = bus->AddComponent<Rigidbody>();
    rb->mass = 8000;
    rb->angularDrag = 0.5f;
    // Automatic placement is turned off so that the centre of mass stays at 0.9 m, well below the
    // middle of the body box at 1.75 m, which makes the bus harder to tip over.
    rb->automaticCenterOfMass = false;
    rb->centerOfMass = {0, 0.9f, 0};
    auto* body = bus->AddComponent<BoxCollider>();
    // With its centre at 1.75 m and a height of 2.6 m, the box starts 0.45 m above the bus origin,
    // leaving room for the wheels to carry the bus. Along z it reaches 5.5 m each way.
    body->size = {2.5f, 2.6f, 11};
    body->center = {0, 1.75f, 0};
    auto* car = bus->AddComponent<CarController>();
    // Weight on one wheel at rest: 8000 * 9.81 / 4 = 19620 N.
    const float load = 8000 * 9.81f / 4;
    for (int i = 0; i < 4; ++i) {
      bool front = i < 2;
      // Indices 0 to 3 are front left, front right, rear left and rear right; odd ones sit on the
      // +x side.
      GameObject* w = Child(std::string(front ? "WheelF" : "WheelR") + (i % 2 ? "R" : "L"), bus,
                            {i % 2 ? 1.05f : -1.05f, 0.56f, front ? 3.6f : -3.2f});
      auto* wc = w->AddComponent<WheelCollider>();
      wc->radius = 0.5f;
      wc->suspensionDistance = 0.3f;
      // The spring is chosen so that the resting load presses it in by 0.15 * 0.6 = 0.09 m, which
      // gives 19620 / 0.09 = 218000 N/m. That is under a third of the 0.3 m travel.
      wc->suspensionSpring.spring = load / (0.15f * 0.6f);
      // 35% of critical damping, 2 * sqrt(k * m), for the 2000 kg one wheel carries: about 14600.
      // Spring and damper both follow from the mass, so a change of mass has to be made in `load`
      // and here as well.
      wc->suspensionSpring.damper = 0.35f * 2 * std::sqrt(wc->suspensionSpring.spring * 2000);
    }
    car->engineForce = 8000 * 1.5f;
    car->brakeForce = 8000 * 6.5f;

    auto* edit = bus->AddComponent<myRCCEdit>();
    GameObject* path = Child("swsPath", bus);
    // Child order matters: the door is point 0 and the aisle point 1. The boarding test looks up
    // GetChild(1) as the place where a passenger without a seat ends up.
    Child("door", path, {1.6f, 0, 3});
    Child("aisle", path, {0, 0.8f, 2});
    for (int i = 0; i < seats; ++i) {
      SitPoints s;
      // Seats alternate left and right and go back 1 m at a time: seat 0 is at (-0.7, 1.2, 1.5),
      // seat 3 at (0.7, 1.2, -1.5). The list therefore runs front to back, the order in which
      // passengers board and leave.
      s.point = Child("seat" + std::to_string(i), bus, {i % 2 ? 0.7f : -0.7f, 1.2f, 1.5f - i})->transform();
      edit->seats.push_back(s);
    }
    edit->swsPath = path;
    edit->doorAnim = Child("door", bus)->AddComponent<Animator>();
    edit->fuelPos = Child("filler", bus, {-1.3f, 1, -3})->transform();
    edit->violationCam = Child("violationCam", bus, {3, 3, 8}, false)->AddComponent<VirtualCamera>();
    auto* ai = bus->AddComponent<myRCCAI>();
    // Off from the start, since the driver being enabled is how tests recognise that a stop
    // sequence has taken over the bus.
    ai->SetEnabled(false);
    return bus;
  }

  // Inactive like the bus template; whoever instantiates it has to switch the copy on.
  static Pessenger* MakePassengerTemplate(const std::string& name) {
    GameObject* p = Child(name, nullptr, {}, false);
    auto* mover = p->AddComponent<PathMover>();
    mover->speed = 25;  // quick walkers: the 2 s steps of the sequences dominate
    p->AddComponent<Animator>();
    return p->AddComponent<Pessenger>();
  }

  // The driving HUD, the camera rig and the gameplay controller, built awake together.
  // `buildLevel` adds the level script and levels in the same build.
  template <class F>
  void MakeScene(F buildLevel, int busCount = 1) {
    // Nothing built up to EndBuild wakes before WakeScene, so references can be filled in freely
    // and the controllers find them complete when they wake.
    SceneManager::BeginBuild();
    MakeGround();
    for (int i = 0; i < busCount; ++i) busTemplates.push_back(MakeBusTemplate("BusTemplate" + std::to_string(i)));

    GameObject* canvas = Child("HUD", nullptr);
    hud = canvas->AddComponent<myRCCCanvasEdit>();
    // Must start hidden: ServeStop takes this button becoming active as the sign that the bus is
    // ready at the stop.
    hud->openDoor = Child("openDoor", canvas, {}, false)->AddComponent<Button>();
    hud->closeDoor = Child("closeDoor", canvas, {}, false)->AddComponent<Button>();
    hud->payFineBtn = Child("payFineBtn", canvas, {}, false);
    hud->refillBtn = Child("refillBtn", canvas, {}, false);
    hud->fuelBar = Child("fuelBar", canvas)->AddComponent<Image>();
    hud->fuelIcon = Child("fuelIcon", canvas)->AddComponent<Image>();
    hud->speedText = Child("speedText", canvas)->AddComponent<Text>();
    hud->speedNeedle = Child("speedNeedle", canvas)->transform();
    hud->StartBusBtn = Child("StartBusBtn", canvas)->AddComponent<Button>();
    hud->leftTurn = Child("leftTurn", canvas, {}, false);
    hud->rightTurn = Child("rightTurn", canvas, {}, false);
    hud->tipBar = Child("tipBar", canvas, {}, false);
    hud->tipText = Child("tipText", hud->tipBar.get())->AddComponent<Text>();
    hud->myDash = Child("myDash", canvas);

    GameObject* root = Child("Gameplay", nullptr);
    gm = root->AddComponent<GameplayManager>();
    for (GameObject* b : busTemplates) gm->buses.push_back(b);
    gm->rccCanvas = Child("rccCanvas", canvas);
    gm->myCanvas = Child("myCanvas", canvas);
    gm->pausePanel = Child("pausePanel", canvas, {}, false);
    gm->completePanel = Child("completePanel", canvas, {}, false);
    gm->mapPanle = Child("mapPanle", canvas, {}, false);
    gm->winrewardText1 = Child("win1", gm->completePanel.get())->AddComponent<Text>();
    gm->winrewardText2 = Child("win2", gm->completePanel.get())->AddComponent<Text>();
    gm->winrewardText3 = Child("win3", gm->completePanel.get())->AddComponent<Text>();
    gm->cashText = Child("cashText", canvas)->AddComponent<Text>();
    gm->pessengerText = Child("pessengerText", canvas)->AddComponent<Text>();
    gm->mmRenderer = Child("mmRenderer", canvas);
    gm->mmRoutes = Child("Routes", root)->AddComponent<RouteDrawer>();
    gm->seatbeltBtn = Child("seatbeltBtn", canvas)->AddComponent<Button>();
    gm->seatbeltSprite = gm->seatbeltBtn->gameObject()->AddComponent<Image>();
    gm->musicSlider = Child("musicSlider", gm->pausePanel.get())->AddComponent<Slider>();
    gm->soundSlider = Child("soundSlider", gm->pausePanel.get())->AddComponent<Slider>();
    gm->warden = Child("warden", root, {}, false);
    gm->driver = Child("driver", root, {}, false);
    gm->FuelPayWithAdButton = Child("FuelPayWithAdButton", hud->refillBtn.get())->AddComponent<Button>();
    gm->FuelPayWithAdIcon = Child("FuelPayWithAdIcon", gm->FuelPayWithAdButton->gameObject());
    gm->StartEngineAdIcon = Child("StartEngineAdIcon", canvas);
    gm->RadioBtnAdIcon = Child("RadioBtnAdIcon", canvas);
    GameObject* rig = Child("RCCCamera", nullptr);
    gm->rccCam = rig->AddComponent<VehicleCamera>();
    GameObject* main = Child("MainCamera", rig);
    main->AddComponent<Camera>();
    gm->brain = main->AddComponent<CameraBrain>();

    // Called while the build is still open and after gm and hud exist, so the callback can use
    // both and what it adds wakes with the rest.
    buildLevel();
    SceneManager::EndBuild();
    WakeScene();
  }

  // Wakes what was built between BeginBuild and EndBuild, all together, as a load does.
  static void WakeScene() {
    // The roots are copied first because waking an object can create or remove roots, which would
    // upset a loop over the scene's own list.
    std::vector<GameObject*> roots;
    for (Transform* t : SceneManager::GetActiveScene()->roots) roots.push_back(t->gameObject());
    // Inactive roots, such as the templates and the levels, stay asleep.
    for (GameObject* g : roots)
      if (g->activeSelf()) Engine::Get().ActivateHierarchy(g);
  }

  // The level script with `levels` of stops, passenger templates and the special one.
  void MakeLevels(const std::vector<std::vector<StopSpec>>& levels, int passengerKinds = 6) {
    GameObject* root = Child("LevelManager", nullptr);
    lm = root->AddComponent<LevelManager>();
    for (int i = 0; i < passengerKinds; ++i) {
      passengerTemplates.push_back(MakePassengerTemplate("Pas" + std::to_string(i)));
      lm->pessengerPrefabs.push_back(passengerTemplates.back());
    }
    specialTemplate = MakePassengerTemplate("Special");
    lm->specialPessenger = specialTemplate;
    lm->levelNoText = Child("levelNoText", nullptr)->AddComponent<Text>();
    lm->alertText = Child("alertText", nullptr, {}, false)->AddComponent<Text>();
    for (size_t li = 0; li < levels.size(); ++li) {
      GameObject* lo = Child("Level" + std::to_string(li), nullptr, {}, false);
      auto* level = lo->AddComponent<Level>();
      level->spawn = Child("spawn", lo, {0, 0.1f, 0})->transform();
      level->actionCam = Child("actionCam", lo, {0, 10, -10}, false)->AddComponent<VirtualCamera>();
      for (size_t si = 0; si < levels[li].size(); ++si) {
        const StopSpec& sp = levels[li][si];
        // Stops start inactive, like the level that holds them; a test that uses a stop directly
        // has to activate it.
        GameObject* so = Child("Stop" + std::to_string(si), lo, sp.position, false);
        so->transform()->SetLocalRotation(Quaternion::Euler(0, sp.yaw, 0));
        so->tag = "Checkpoint";
        auto* stop = so->AddComponent<BusStop>();
        auto* box = so->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // Centred 2 m up, the 4 m high volume stands on the ground and reaches 4 m from the stop
        // along x and z.
        box->size = {8, 4, 8};
        box->center = {0, 2, 0};
        stop->trigger = box;
        stop->gasStation = sp.gas;
        stop->removePessengers = sp.leaving;
        // With 3 waiting and points at -1 there are three standing spots; points at 0 gives none,
        // however many wait.
        int points = sp.points < 0 ? sp.waiting : sp.points;
        for (int p = 0; p < points; ++p) stop->points.push_back(Child("point" + std::to_string(p), so, {4, 0, float(p)})->transform());
        // A child of the level and not of the stop, so it is neither turned by the stop's yaw nor
        // switched off with it. For a stop at (0, 0, 80) the walk goes from (8, 0, 80) to (13, 0,
        // 80).
        GameObject* away = Child("away", lo, sp.position + Vector3{8, 0, 0});
        Child("a0", away, {});
        Child("a1", away, {5, 0, 0});
        stop->moveAwayPath = away;
        if (sp.camera)
          stop->virtualCamera = Child("cam" + std::to_string(si), lo, sp.position + Vector3{8, 4, -6}, false)->AddComponent<VirtualCamera>();
        if (sp.gas) {
          Child("attendant", so, {3, 0, 0})->AddComponent<Animator>();
          stop->pump = Child("pump", lo, sp.position + Vector3{3, 1, 0});
          stop->init = Child("pumpInit", lo, sp.position + Vector3{3, 1, 0})->transform();
          stop->hand = Child("pumpHand", lo, sp.position + Vector3{3, 1.2f, 1})->transform();
        }
        BusStops entry;
        entry.stop = stop;
        // The waiting count belongs to the level's entry, while the leaving count is kept on the
        // stop itself.
        entry.pessengerCount = sp.waiting;
        level->busStops.push_back(entry);
      }
      lm->Levels.push_back(level);
    }
  }

  CarController* Bus() const { return gm ? gm->myBus.get() : nullptr; }
  // Both indices count from 0 in the order given to MakeLevels, which must have run; they are not
  // range-checked.
  BusStop* StopOf(int levelIndex, int stop) const {
    return lm->Levels[size_t(levelIndex)]->busStops[size_t(stop)].stop.get();
  }
  // Drives the bus into a stop's entry volume by placing it there, at rest.
  void EnterStop(BusStop* stop, bool reverse = false) {
    // Runs no frame itself, so the caller has to step before the trigger can notice the bus. The
    // gear changes only when `reverse` is set and the bus is not already reversing; otherwise it
    // stays as it was.
    CarController* bus = Bus();
    if (reverse && bus->direction() != -1) bus->ToggleGear();
    Transform* t = stop->transform();
    bus->ResetVehicle(t->position() + Vector3{0, 0.1f, 0}, t->rotation());
  }
  // Runs a passenger stop to its end: waits for the door button, opens the door, and
  // waits until the level script lets go of the bus again.
  bool ServeStop(double maxSeconds = 90) {
    // maxSeconds applies to this wait and again to the one after the door opens, so a call can
    // take up to twice that long. False means that one of them ran out.
    if (!StepUntil([&] { return hud->openDoor->gameObject()->activeSelf(); }, maxSeconds)) return false;
    lm->OpenDoor();
    // Either sign ends the wait, so a stop that finishes the level counts as served once the
    // complete panel shows.
    return StepUntil([&] { return !lm->stopBus || gm->completePanel->activeSelf(); }, maxSeconds);
  }
};

}  // namespace careertest
