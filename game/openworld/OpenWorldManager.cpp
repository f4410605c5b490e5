// Start-up, entering and leaving buses and the control switches of the open world.
#include "game/services/Services.h"
#include "game/openworld/OpenWorldManager.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/myRCCEdit.h"
#include "game/core/SharedPref.h"
#include "game/menu/MenuManager.h"
#include "game/openworld/SpawnBusController.h"
#include "runtime/character/ThirdPersonCamera.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/ui/CanvasGroup.h"
#include "runtime/ui/Text.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

BW_REGISTER_COMPONENT(OpenWorldManager);

namespace {

using S = CareerServices;

void ShowButton(const Ref<Button>& b, bool on) { S::SetShown(b, on); }

// The render texture a minimap view shows ("rt:<path>" on one of its images), or null.
RenderTexture* TextureShownBy(GameObject* view) {
  if (!view) return nullptr;
  for (Image* img : view->GetComponentsInChildren<Image>(true))
    if (img->sprite.rfind("rt:", 0) == 0) return RenderTexture::Find(img->sprite.substr(3));
  return nullptr;
}

// The top-down (orthographic) camera riding on a character or a bus, or null.
Camera* MinimapCameraOf(GameObject* owner) {
  if (!owner) return nullptr;
  for (Camera* c : owner->GetComponentsInChildren<Camera>(true))
    if (c->orthographic) return c;
  return nullptr;
}

}  // namespace

void OpenWorldManager::Fields(FieldVisitor& v) {
  v.Field("Buses", Buses);
  v.Field("playerBusSpawnPoint", playerBusSpawnPoint);
  v.Field("otherSpawnPoints", otherSpawnPoints);
  v.Field("oRccCamera", oRccCamera);
  v.Field("oRccCanvas", oRccCanvas);
  v.Field("DashBoardRcc", DashBoardRcc);
  v.Field("activeBus", activeBus);
  v.Field("Characters", Characters);
  v.Field("dummyCharacters", dummyCharacters);
  v.Field("activeCharacter", activeCharacter);
  v.Field("characterUI", characterUI);
  v.Field("characterCamera", characterCamera);
  v.Field("characterCanvasGroup", characterCanvasGroup);
  v.Field("carInButton", carInButton);
  v.Field("carInWithAdButton", carInWithAdButton);
  v.Field("carOutButton", carOutButton);
  v.Field("engineStartButton", engineStartButton);
  v.Field("characterSwapButton", characterSwapButton);
  v.Field("currentTriggerBus", currentTriggerBus);
  v.Field("levelAskPanel", levelAskPanel);
  v.Field("countdownText", countdownText);
  v.Field("OpenWorldMissionCounter", OpenWorldMissionCounter);
  v.Field("targetCharacterIndex", targetCharacterIndex);
  v.Field("faderUI", faderUI);
  v.Field("animationAudioSource", animationAudioSource);
  v.Field("animationAudioClips", animationAudioClips);
}

void OpenWorldManager::Operations(OperationVisitor& o) {
  o.Op("EngineStart", this, &OpenWorldManager::EngineStart);
  o.Op("CarInDataHandling", this, &OpenWorldManager::CarInDataHandling);
  o.Op("CarInDataWithAdHandling", this, &OpenWorldManager::CarInDataWithAdHandling);
  o.Op("CarOutDataHandling", this, &OpenWorldManager::CarOutDataHandling);
  o.Op("OnAccept", this, &OpenWorldManager::OnAccept);
  o.Op("OnDecline", this, &OpenWorldManager::OnDecline);
  o.Op("ShowRewardedAdForCharacterSwap", this, &OpenWorldManager::ShowRewardedAdForCharacterSwap);
  o.Op("OnPlayCharacterAnimation", this, &OpenWorldManager::OnPlayCharacterAnimation);
  o.Op("OnStopCharacterAnimation", this, &OpenWorldManager::OnStopCharacterAnimation);
  o.Op("PlayFirstEmoteAd", this, &OpenWorldManager::PlayFirstEmoteAd);
  o.Op("PlayAllEmoteAd", this, &OpenWorldManager::PlayAllEmoteAd);
  o.Op("EmoteInterstitial", this, &OpenWorldManager::EmoteInterstitial);
}

// ---- waking and start-up -----------------------------------------------------------------

void OpenWorldManager::Awake() {
  // A second manager leaves Instance and the hooks alone, and OnDestroy makes the same test, so
  // its removal does not unhook the live one.
  if (Instance && Instance != this) return;  // a live manager keeps the role
  Instance = this;
  // The open world is free roam however it was reached (the menu's open-world mode, a
  // development start straight into the scene, the return from a mission): the scene's
  // GameplayManager, listed after this object, reads the mode as it wakes.
  GameplayHooks::selectedModeNumber = kFreeRoamMode;
  // The career controller's pause toggle stops and restarts the offer timer.
  GameplayHooks::PlayCounterTimerCoroutine = [] {
    if (Instance) Instance->PlayCounterTimerCoroutine();
  };
  GameplayHooks::StopCounterTimerCoroutine = [] {
    if (Instance) Instance->StopCounterTimerCoroutine();
  };
}

void OpenWorldManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  GameplayHooks::PlayCounterTimerCoroutine = nullptr;
  GameplayHooks::StopCounterTimerCoroutine = nullptr;
}

void OpenWorldManager::Start() {
  // A manager that is already set is kept. The minimap steps below need it and are skipped without
  // one.
  if (!gManager) gManager = GameplayManager::instance;

  // 1. The menu's character.
  int c = MenuManager::selectedCharacterNumber;
  if (c < 0 || c >= static_cast<int>(Characters.size()) || !Characters[static_cast<size_t>(c)]) {
    S::DataError("OpenWorldManager: character " + std::to_string(c) + " is not among the " +
                 std::to_string(Characters.size()) + " characters; playing character 0");
    c = 0;
  }
  // Tested again after the fallback, because the list may be empty or its entry 0 unset. In that
  // case start-up goes on without an active character.
  if (c < static_cast<int>(Characters.size()) && Characters[static_cast<size_t>(c)]) {
    // The idle copy with the same index is hidden, or the chosen character would be in the scene
    // twice.
    if (c < static_cast<int>(dummyCharacters.size())) S::SetShown(dummyCharacters[static_cast<size_t>(c)], false);
    activeCharacter = Characters[static_cast<size_t>(c)];
    S::SetShown(activeCharacter, true);
  } else {
    S::DataError("OpenWorldManager: the scene has no playable character");
  }

  // 2. On foot.
  rccControl = false, characterControl = true;
  S::SetShown(DashBoardRcc, false);
  if (gManager) S::SetShown(gManager->mmRenderer, false);
  FollowOnMinimap(activeCharacter.get());
  CameraFollow(activeCharacter.get());

  // 3 to 5.
  activeUnlockBusNumber = SharedPref::Get(SharedPref::car, 0);
  if (Button* b = engineStartButton.get()) b->onClick.AddListener([this] { EngineStart(); });
  ParkBuses();

  // 6. The offers.
  OpenWorldMissionCounterString = Services::Remote("OpenWorldMissionCounter");
  // The interval is parsed before the offer timer is started below.
  OpenWorldMissionCounter = ParseMissionCounter(OpenWorldMissionCounterString);
  S::SetShown(levelAskPanel, false);
  PlayCounterTimerCoroutine();

  // 7 to 9.
  if (Button* b = characterSwapButton.get()) {
    S::SetShown(characterSwapButton, false);
    // Earlier listeners are dropped here, so a press makes one swap request.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { ShowRewardedAdForCharacterSwap(); });
  }
  // The button's first child follows the same remote switch that CarInDataWithAdHandling tests, so
  // it is shown exactly when a press leads to a rewarded ad.
  if (Button* b = carInWithAdButton.get(); b && b->transform()->childCount() > 0)
    S::SetShown(b->transform()->GetChild(0)->gameObject(), Services::RemoteOn("BusInRewardedVideo"));
  Services::LogEvent(kStartEvent);
}

// Reads a whole number of seconds by hand, so that stray characters are refused rather than
// ignored. " 90 " gives 90, while an empty text, "90s", "-5" and "0" are reported and give the
// fallback. The result is therefore always positive.
int OpenWorldManager::ParseMissionCounter(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t j = text.size();
  while (j > i && (text[j - 1] == ' ' || text[j - 1] == '\t')) --j;
  long value = 0;
  bool ok = j > i;
  for (size_t k = i; ok && k < j; ++k) {
    if (text[k] < '0' || text[k] > '9') ok = false;
    else value = value * 10 + (text[k] - '0');
    // Leaving the loop at the first value above the limit also prevents overflow: value is at most
    // 1000000 before a digit is added, so it cannot pass 10000009.
    if (value > 1000000) ok = false;  // a day and more between offers is no interval
  }
  if (!ok || value <= 0) {
    S::DataError("OpenWorldManager: \"OpenWorldMissionCounter\" is \"" + text + "\", not a whole number of seconds; offering a mission every " +
                 std::to_string(kFallbackMissionCounter) + " s");
    return kFallbackMissionCounter;
  }
  return static_cast<int>(value);
}

// Gives the player's bus its own point and hands the other points out in list order. With four
// buses and number 2 active, buses 0, 1 and 3 take points 0, 1 and 2. Unset buses use up no point
// and unset points are passed over. A bus left without a point is still shown where it stands.
void OpenWorldManager::ParkBuses() {
  size_t next = 0;
  for (size_t j = 0; j < Buses.size(); ++j) {
    GameObject* bus = Buses[j].get();
    if (!bus) continue;
    Transform* point = nullptr;
    if (static_cast<int>(j) == activeUnlockBusNumber) {
      point = playerBusSpawnPoint.get();
      if (!point) S::DataError("OpenWorldManager: no playerBusSpawnPoint; bus " + std::to_string(j) + " stays where it stands");
    } else {
      while (next < otherSpawnPoints.size() && !otherSpawnPoints[next]) ++next;
      if (next < otherSpawnPoints.size()) point = otherSpawnPoints[next++].get();
      else S::DataError("OpenWorldManager: too few otherSpawnPoints for the buses; bus " + std::to_string(j) + " stays where it stands");
    }
    if (point) bus->transform()->SetPositionAndRotation(point->position(), point->rotation());
    S::SetShown(bus, true);
  }
}

// ---- driving -------------------------------------------------------------------------------

void OpenWorldManager::EngineStart() {
  if (GameObject* bus = activeBus.get())
    if (CarController* car = bus->GetComponent<CarController>()) car->StartEngine();
  // Hidden even when there is no active bus or it has no controller.
  ShowButton(engineStartButton, false);
}

void OpenWorldManager::CarInDataHandling() {
  // Entering comes first in the condition, so the interstitial is asked for after a successful
  // entry and not after a refused one.
  if (CarInReward(/*semiAutomatic=*/true) && Services::RemoteOn("BusInButtonInterstitial"))
    Services::Interstitial();
}

void OpenWorldManager::CarInDataWithAdHandling() {
  if (!Services::RemoteOn("BusInRewardedVideo")) return CarInDataHandling();
  // The reward may arrive after this manager has been destroyed, so the callback holds a Ref and
  // does nothing once it is empty.
  Services::RewardedAd([ref = Ref<OpenWorldManager>(this)] {
    if (OpenWorldManager* m = ref.get()) m->CarInReward(/*semiAutomatic=*/false);
  });
}

// Exchanges the parked bus, which carries the trigger, for the one that is driven, in the same
// pose. The checks come before any change, so a false result leaves the player on foot with
// buttons and buses as they were.
bool OpenWorldManager::CarInReward(bool semiAutomatic) {
  GameObject* trigger = currentTriggerBus.get();
  SpawnBusController* spawn = trigger ? trigger->GetComponent<SpawnBusController>() : nullptr;
  if (!spawn || !spawn->busPrefab) {
    S::DataError("OpenWorldManager: entering a bus without a SpawnBusController and its busPrefab; staying on foot");
    return false;
  }
  ShowButton(carInButton, false);
  ShowButton(carOutButton, true);
  ShowButton(engineStartButton, true);

  triggerBusSpawnPos = trigger->transform()->position();
  triggerBusSpawnRot = trigger->transform()->rotation();
  // Despite its name, busPrefab is used as the object itself: it is moved and shown below, and no
  // copy is made.
  triggerBusSpawnObject = spawn->busPrefab;
  activeUnlockBusNumber = spawn->busNumber;
  activeBus = triggerBusSpawnObject;

  // The parked bus goes before the driven one appears in the same place, so the two do not
  // overlap.
  S::SetShown(trigger, false);
  GameObject* bus = activeBus.get();
  bus->transform()->SetPositionAndRotation(triggerBusSpawnPos, triggerBusSpawnRot);
  S::SetShown(bus, true);

  FollowOnMinimap(bus);
  CarController* car = bus->GetComponent<CarController>();
  if (gManager) {
    // Other code finds the driven bus through these two references. CharacterDie, for one, reads
    // the speed from myBus and ignores hits while it is empty.
    gManager->myBusEdit = bus->GetComponent<myRCCEdit>();
    gManager->myBus = car;
  }
  // False leaves the gearbox setting as it is; it does not switch semi-automatic off.
  if (car && semiAutomatic) car->SetSemiAutomaticGear(true);
  if (VehicleCamera* cam = oRccCamera ? oRccCamera->GetComponent<VehicleCamera>() : nullptr) cam->SetTarget(car);

  // The character rides along hidden, keeping its place beside the bus.
  if (GameObject* ch = activeCharacter.get()) ch->transform()->SetParent(bus->transform(), true);
  SwitchControlToRcc();
  return true;
}

void OpenWorldManager::SwitchControlToRcc() {
  S::SetShown(faderUI, true);
  S::SetShown(activeCharacter, false);
  if (characterCamera) S::SetShown(characterCamera, false);
  S::SetShown(characterUI, false);
  S::SetShown(oRccCamera, true);
  S::SetShown(oRccCanvas, true);
  // Clearing characterControl also stops the idle copies from greeting and offering a swap.
  rccControl = true, characterControl = false;
  S::SetShown(DashBoardRcc, true);
  if (gManager) S::SetShown(gManager->mmRenderer, true);
  // Banners from walking are cleared first, so what remains is decided by the driving switch
  // alone.
  Services::HideAllBanners();
  if (Services::RemoteOn("TopBannerAdmobGameplay")) Services::ShowBannerAdmob(0);
}

void OpenWorldManager::CarOutDataHandling() {
  GameObject* driven = activeBus.get();
  // The driven bus has a SpawnBusController too, and its busPrefab is the parked counterpart. As
  // on entry, a missing link is caught before anything changes.
  SpawnBusController* spawn = driven ? driven->GetComponent<SpawnBusController>() : nullptr;
  if (!spawn || !spawn->busPrefab) {
    S::DataError("OpenWorldManager: leaving a bus without a SpawnBusController and its busPrefab; staying in it");
    return;
  }
  ShowButton(carOutButton, false);
  ShowButton(carInButton, false);
  ShowButton(engineStartButton, false);

  currentTriggerBus = activeBus;
  CarController* car = driven->GetComponent<CarController>();
  if (car) car->KillEngine();
  // The pose is taken from where the bus was driven to, so the parked one appears there and not at
  // its old place.
  triggerBusSpawnPos = driven->transform()->position();
  triggerBusSpawnRot = driven->transform()->rotation();
  triggerBusSpawnObject = spawn->busPrefab;

  // Entering had set this to the number of the bus entered; leaving puts back the saved choice.
  activeUnlockBusNumber = SharedPref::Get(SharedPref::car, 0);
  activeBus = triggerBusSpawnObject;
  if (gManager) {
    gManager->myBusEdit = Ref<myRCCEdit>();
    gManager->myBus = Ref<CarController>();
  }

  // Un-parent first: the character must not vanish with the driven bus.
  if (GameObject* ch = activeCharacter.get()) {
    ch->transform()->SetParent(nullptr, true);
    // Upright again (the bus may have tilted it) and standing still.
    ch->transform()->SetRotation(Quaternion::Euler(0, ch->transform()->eulerAngles().y, 0));
    if (auto* walker = ch->GetComponent<ThirdPersonController>()) walker->Teleport(ch->transform()->position());
  }
  S::SetShown(driven, false);
  if (GameObject* parked = activeBus.get()) {
    // The parked bus takes the same x, z and rotation, lowered by kLeaveDrop.
    parked->transform()->SetPositionAndRotation(triggerBusSpawnPos - Vector3{0, kLeaveDrop, 0}, triggerBusSpawnRot);
    S::SetShown(parked, true);
  }
  SwitchControlToCharacter();
}

// The reverse of SwitchControlToRcc. CarOutDataHandling calls it after un-parenting the character,
// since showing a child of the hidden bus would not make it visible.
void OpenWorldManager::SwitchControlToCharacter() {
  S::SetShown(faderUI, true);
  FollowOnMinimap(activeCharacter.get());
  S::SetShown(oRccCamera, false);
  S::SetShown(oRccCanvas, false);
  S::SetShown(activeCharacter, true);
  if (characterCamera) S::SetShown(characterCamera, true);
  S::SetShown(characterUI, true);
  rccControl = false, characterControl = true;
  S::SetShown(DashBoardRcc, false);
  if (gManager) S::SetShown(gManager->mmRenderer, false);
  Services::HideAllBanners();
  // The two banners have separate switches, so either, both or neither may show on foot.
  if (Services::RemoteOn("TopLeftBanner")) Services::ShowBannerMax(0);
  if (Services::RemoteOn("TopRightBannerAdmob")) Services::ShowBannerAdmob(1);
}

void OpenWorldManager::FollowOnMinimap(GameObject* owner) {
  if (!gManager) return;
  Camera* cam = MinimapCameraOf(owner);
  // An owner without a top-down camera leaves the minimap on the camera it had.
  if (!cam) return;
  // A camera that already has a texture keeps it. One without is given the texture the minimap
  // view displays, otherwise its picture would not reach the map.
  if (!cam->targetTexture) cam->targetTexture = TextureShownBy(gManager->mmRenderer.get());
  gManager->mmCam = cam;
}

void OpenWorldManager::CameraFollow(GameObject* character) {
  ThirdPersonCamera* cam = characterCamera.get();
  if (!cam || !character) return;
  cam->target = character->transform();
  // Snap follows the change of target, so the camera jumps to the new character and not to the
  // previous one.
  cam->Snap();
  // The walking input is read in the camera's frame.
  if (auto* walker = character->GetComponent<ThirdPersonController>()) walker->cameraTransform = cam->transform();
}
