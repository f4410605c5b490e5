// The offroad level's game manager: the bus, HUD texts, pause, completion and failure.
#include "game/offroad/OffroadGameManager.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/myRCCEdit.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/myRCCAI.h"
#include "game/services/Services.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/core/Scene.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

// Owns the player's bus and the state of the running offroad level. The bus is made once, by
// whichever of this component's waking or an outside EnsureBus call comes first, and is then
// published through GameplayHooks. Pause, completion and failure share the isPaused flag, and
// Update keeps the clock at zero while it is set. Coins live in SharedPref, and the cash text is
// redrawn from there after a change.
BW_REGISTER_COMPONENT(OffroadGameManager);

void OffroadGameManager::Fields(FieldVisitor& v) {
  v.Field("myBus", myBus);
  v.Field("myBusEdit", myBusEdit);
  v.Field("myBusAI", myBusAI);
  v.Field("rccCam", rccCam);
  v.Field("brain", brain);
  v.Field("rccCanvas", rccCanvas);
  v.Field("pausePanel", pausePanel);
  v.Field("completePanel", completePanel);
  v.Field("failPanel", failPanel);
  v.Field("cashText", cashText);
  v.Field("passengerCountText", passengerCountText);
  v.Field("mmRoutes", mmRoutes);
  v.Field("mmRenderer", mmRenderer);
  v.Field("fuelBar", fuelBar);
  v.Field("fuelIcon", fuelIcon);
  v.Field("refillPanel", refillPanel);
  v.Field("busPrefabs", busPrefabs);
  v.Field("busSpawn", busSpawn);
  v.Field("isPaused", isPaused);
  v.Field("lastReward", lastReward);
  v.Field("rewardText", rewardText);
}

void OffroadGameManager::Operations(OperationVisitor& o) {
  o.Op("UpdateCashUI", this, &OffroadGameManager::UpdateCashUI);
  o.Op("UpdatePassengerUI", this, &OffroadGameManager::UpdatePassengerUI);
  o.Op("ShowComplete", this, &OffroadGameManager::ShowComplete);
  o.Op("ShowFail", this, &OffroadGameManager::ShowFail);
  o.Op("TogglePause", this, &OffroadGameManager::TogglePause);
  o.Op("RestartScene", this, &OffroadGameManager::RestartScene);
  o.Op("GoToMainMenu", this, &OffroadGameManager::GoToMainMenu);
}

// Reports scene data problems without changing anything. An empty template slot is listed by its
// index, which is also the bus number saved in SharedPref.
void OffroadGameManager::Validate(std::vector<std::string>& problems) {
  const std::string where = "OffroadGameManager (" + gameObject()->path() + "): ";
  if (busPrefabs.empty()) problems.push_back(where + "no bus templates");
  for (size_t i = 0; i < busPrefabs.size(); ++i)
    if (!busPrefabs[i]) problems.push_back(where + "bus template " + std::to_string(i) + " is missing");
  if (!busSpawn) problems.push_back(where + "no busSpawn");
  if (!completePanel) problems.push_back(where + "no completePanel");
  if (!pausePanel) problems.push_back(where + "no pausePanel");
}

void OffroadGameManager::Awake() {
  instance = this;
  // Returns at once if the gameplay controller woke first and already had the bus made.
  EnsureBus();
  CarController::SetControllerType(ControllerType::Mobile);
}

void OffroadGameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  // The hooks are shared, so they are cleared only while they still name this level's bus and
  // camera; values set by another owner stay.
  if (GameplayHooks::offroadBus.get() == myBus.get()) GameplayHooks::offroadBus = nullptr;
  if (GameplayHooks::offroadCam.get() == rccCam.get()) GameplayHooks::offroadCam = nullptr;
}

CarController* OffroadGameManager::EnsureBus() {
  if (!busMade_) {
    // Set before the attempt, so a failed one is not repeated: later calls return null without
    // reporting the same data error again.
    busMade_ = true;
    MakeBus();
  }
  return myBus.get();
}

void OffroadGameManager::MakeBus() {
  int index = SharedPref::Get(SharedPref::car, 0);
  // Tests the range before indexing, and also rejects a slot whose template is missing.
  auto usable = [this](int i) {
    return i >= 0 && i < static_cast<int>(busPrefabs.size()) && busPrefabs[static_cast<size_t>(i)];
  };
  // With 3 templates and a saved index of 7, the error is logged and bus 0 is made instead. If
  // slot 0 is unusable as well, no bus is made and myBus stays null, which callers have to allow
  // for.
  if (!usable(index)) {
    if (!usable(0)) {
      CareerServices::DataError("OffroadGameManager: the scene has no bus templates; no bus to drive");
      return;
    }
    CareerServices::DataError("OffroadGameManager: no bus template " + std::to_string(index) + " among " +
                              std::to_string(busPrefabs.size()) + "; making bus 0");
    index = 0;
  }
  GameObject* bus = Instantiate(busPrefabs[static_cast<size_t>(index)].get());
  if (!bus) return;
  Vector3 at = busSpawn ? busSpawn->position() : Vector3::zero();
  Quaternion rot = busSpawn ? busSpawn->rotation() : Quaternion::identity();
  // The templates are inactive, so the copy is put in place before it is switched on and never
  // runs at the template's position.
  bus->transform()->SetPositionAndRotation(at, rot);
  bus->SetActive(true);
  myBus = bus->GetComponent<CarController>();
  // Everything below dereferences myBus, so an object without a controller is neither registered
  // nor published.
  if (!myBus) {
    CareerServices::DataError("OffroadGameManager: bus template " + std::to_string(index) + " has no CarController");
    return;
  }
  CarController::RegisterPlayerVehicle(myBus.get());
  myBusEdit = bus->GetComponent<myRCCEdit>();
  myBusAI = bus->GetComponent<myRCCAI>();
  myBus->SetSemiAutomaticGear(true);
  // 100 units is also what the fuel gauge counts as full, so the level opens with a full bar.
  myBus->fuelTank = kStartFuel;
  // The HUD, the weather and the traffic emojis find the bus and camera here.
  GameplayHooks::offroadBus = myBus;
  GameplayHooks::offroadCam = rccCam;
}

void OffroadGameManager::Start() {
  // Pause, completion and failure stop the clock, and the restart and menu buttons do not start it
  // again, so a new level does it here.
  Time::SetTimeScale(1);
  if (VehicleCamera* cam = rccCam.get(); cam && myBus) {
    cam->SetTarget(myBus.get());
    cam->Snap();
  }
  if (CameraBrain* b = brain.get()) b->SetEnabled(false);
  UpdateCashUI();
  UpdatePassengerUI(0);
  CareerServices::SetShown(rccCanvas, false);
}

void OffroadGameManager::Update() {
  // ShowComplete and ShowFail only set the flag; this line is what stops the clock for them. It
  // also puts the clock back to zero if other code raises it during a pause.
  if (isPaused && Time::timeScale() != 0) Time::SetTimeScale(0);
}

void OffroadGameManager::UpdateCashUI() {
  if (Text* t = cashText.get()) t->text = std::to_string(SharedPref::Get(SharedPref::coin, 0));
}

void OffroadGameManager::UpdatePassengerUI(int count) {
  if (Text* t = passengerCountText.get()) t->text = std::to_string(count);
}

// Call it once per completed level, since every call draws and pays a new reward.
void OffroadGameManager::ShowComplete() {
  isPaused = true;
  // Kinematic, so that physics no longer moves the bus behind the panel.
  if (CarController* bus = myBus.get())
    if (Rigidbody* rb = bus->rigid()) rb->SetKinematic(true);
  CareerServices::SetShown(completePanel, true);
  // The upper bound of Range is exclusive, hence the + 1. The smallest reward is 300 + 50 = 350
  // and the largest 300 + 199 = 499.
  lastReward = kRewardBase + Random::Range(kBonusMin, kBonusMax + 1);
  // Added to the stored balance, so 1000 coins and a reward of 420 leave 1420. It must come before
  // UpdateCashUI, which reads the store.
  SharedPref::Set(SharedPref::coin, SharedPref::Get(SharedPref::coin, 0) + lastReward);
  if (Text* t = rewardText.get()) t->text = std::to_string(lastReward);
  UpdateCashUI();
  Services::LogEvent(kCompleteEvent);
}

void OffroadGameManager::ShowFail() {
  isPaused = true;
  CareerServices::SetShown(failPanel, true);
  Services::LogEvent(kFailEvent);
}

void OffroadGameManager::TogglePause() {
  isPaused = !isPaused;
  // Set directly in both directions, because Update only ever stops the clock and would not
  // restart it on resume.
  Time::SetTimeScale(isPaused ? 0 : 1);
  CareerServices::SetShown(pausePanel, isPaused);
  // Clears the last driving inputs, so a pedal held when the pause began does not stay pressed.
  if (isPaused)
    if (CarController* bus = myBus.get()) bus->SetInputs(0, 0, 0);
}

void OffroadGameManager::RestartScene() {
  // Reloads whichever scene is active by its build index. Without a loading screen the button does
  // nothing.
  if (Loading* l = Services::LoadingScreen())
    if (Scene* s = SceneManager::GetActiveScene()) l->SceneLoad(s->buildIndex);
}

void OffroadGameManager::GoToMainMenu() {
  if (Loading* l = Services::LoadingScreen()) l->SceneLoad(kMenuScene);
}
