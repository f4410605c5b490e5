// The career gameplay controller: its fields, waking (the bus and its minimap), the
// first frame (radio, banners, ad badges), and the per-frame and per-step duties.
#include "game/career/GameplayManager.h"

#include <cmath>

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/LevelManager.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/FirstRunHandOff.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/core/myRCCAI.h"
#include "game/services/Services.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/components/Animator.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/components/Minimap.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/render/Camera.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

// Runs a gameplay scene from waking to its per-step duties. Awake fixes the mode and, when
// driving, builds the bus with its minimap; Start then sets up music, banners and the fuel button
// for that mode. FixedUpdate watches the bus's fuel and the seat belt, while Update keeps a pause
// in force. Other systems are reached through static instances and Services, and those may be
// absent, so they are checked before use. Awake must come first, since the later steps depend on
// the mode and the bus it stores.
BW_REGISTER_COMPONENT(GameplayManager);

// The strings are the keys the fields are stored under, so odd spellings such as "mapPanle" have
// to stay even if a member is renamed. Running state such as isPaused and seatbeltTime is listed
// beside the scene references.
void GameplayManager::Fields(FieldVisitor& v) {
  v.Field("buses", buses);
  v.Field("mmRoutes", mmRoutes);
  v.Field("mmRenderer", mmRenderer);
  v.Field("mmRendererFull", mmRendererFull);
  v.Field("fullScreenPoint", fullScreenPoint);
  v.Field("mmCam", mmCam);
  v.Field("mmPlayerSprite", mmPlayerSprite);
  v.Field("delta", delta);
  v.Field("targetPos", targetPos);
  v.Field("minX", minX);
  v.Field("maxX", maxX);
  v.Field("minZ", minZ);
  v.Field("maxZ", maxZ);
  v.Field("myBus", myBus);
  v.Field("myBusEdit", myBusEdit);
  v.Field("rccCam", rccCam);
  v.Field("brain", brain);
  v.Field("rccCanvas", rccCanvas);
  v.Field("myCanvas", myCanvas);
  v.Field("pausePanel", pausePanel);
  v.Field("completePanel", completePanel);
  v.Field("mapPanle", mapPanle);
  v.Field("winrewardText1", winrewardText1);
  v.Field("winrewardText2", winrewardText2);
  v.Field("winrewardText3", winrewardText3);
  v.Field("seatbeltTime", seatbeltTime);
  v.Field("seatbeltBtn", seatbeltBtn);
  v.Field("seatbeltSprite", seatbeltSprite);
  v.Field("isSeatbelt", isSeatbelt);
  v.Field("allAudios", allAudios);
  v.Field("current", current);
  v.Field("isPaused", isPaused);
  v.Field("musicToggle", musicToggle);
  v.Field("musicIndex", musicIndex);
  v.Field("nextIndex", nextIndex);
  v.Field("fan", fan);
  v.Field("wifi", wifi);
  v.Field("wiper", wiper);
  v.Field("warden", warden);
  v.Field("driver", driver);
  v.Field("cashText", cashText);
  v.Field("pessengerText", pessengerText);
  v.Field("musicSlider", musicSlider);
  v.Field("soundSlider", soundSlider);
  v.Field("graphics", graphics);
  v.Field("fuelWarn", fuelWarn);
  v.Field("isDraged", isDraged);
  v.Field("FuelPayWithAdButton", FuelPayWithAdButton);
  v.Field("FuelPayWithAdIcon", FuelPayWithAdIcon);
  v.Field("StartEngineAdIcon", StartEngineAdIcon);
  v.Field("RadioBtnAdIcon", RadioBtnAdIcon);
  v.Field("modeNumberSelectedFromMenu", modeNumberSelectedFromMenu);
  v.Field("failPanel", failPanel);
  v.Field("failrewardText1", failrewardText1);
  v.Field("failrewardText2", failrewardText2);
  v.Field("failrewardText3", failrewardText3);
  v.Field("controlBtns", controlBtns);
  v.Field("hornBtns", hornBtns);
  v.Field("playerTapMarker", playerTapMarker);
  v.Field("lastWorldPosClickInMinimap", lastWorldPosClickInMinimap);
  v.Field("myBusAI", myBusAI);
  v.Field("touch0", touch0);
  v.Field("touch1", touch1);
}

void GameplayManager::Operations(OperationVisitor& o) {
  o.Op("StartMyBus", this, &GameplayManager::StartMyBus);
  o.Op("ControlChange", this, &GameplayManager::ControlChange);
  o.Op("Horn", this, &GameplayManager::Horn);
  o.Op("SeatBelt", this, &GameplayManager::SeatBelt);
  o.Op("Cam", this, &GameplayManager::Cam);
  o.Op("Fan", this, &GameplayManager::Fan);
  o.Op("Wifi", this, &GameplayManager::Wifi);
  o.Op("Wipers", this, &GameplayManager::Wipers);
  o.Op("NextMusic", this, &GameplayManager::NextMusic);
  o.Op("ActualNextMusic", this, &GameplayManager::ActualNextMusic);
  o.Op("SaveAudio", this, &GameplayManager::SaveAudio);
  o.Op("MusicBar", this, &GameplayManager::MusicBar);
  o.Op("SoundBar", this, &GameplayManager::SoundBar);
  o.Op("GraphicsSelect", this, &GameplayManager::GraphicsSelect);
  o.Op("MapOn", this, &GameplayManager::MapOn);
  o.Op("MapOff", this, &GameplayManager::MapOff);
  o.Op("pausefun", this, &GameplayManager::pausefun);
  o.Op("restart", this, &GameplayManager::restart);
  o.Op("next", this, &GameplayManager::next);
  o.Op("mainmenu", this, &GameplayManager::mainmenu);
  o.Op("PayWithCash", this, &GameplayManager::PayWithCash);
  o.Op("ViolationAd", this, &GameplayManager::ViolationAd);
  o.Op("PayWithAd", this, &GameplayManager::PayWithAd);
  o.Op("DoRefill", this, &GameplayManager::DoRefill);
  o.Op("RefillAd", this, &GameplayManager::RefillAd);
  o.Op("ActualAdRefill", this, &GameplayManager::ActualAdRefill);
  o.Op("CheckHorn", this, &GameplayManager::CheckHorn);
  o.Op("vibeOff", this, &GameplayManager::vibeOff);
  o.Op("CompleteFun", this, &GameplayManager::CompleteFun);
  o.Op("TrafficViolation", this, &GameplayManager::TrafficViolation);
  o.Op("AskRefill", this, &GameplayManager::AskRefill);
  o.Op("UpdatePesCount", this, &GameplayManager::UpdatePesCount);
  o.Op("UpdateCash", this, &GameplayManager::UpdateCash);
  o.Op("LongLoad", this, &GameplayManager::LongLoad);
  o.Op("WarnRefill", this, &GameplayManager::WarnRefill);
  o.Op("PlayClick", this, &GameplayManager::PlayClick);
}

// The mode number is the copy taken in Awake, but the mission flag is read afresh on each call. In
// mode 1, clearing gamplayMissionOn therefore turns DrivingMode false and FreeRoam true within the
// same scene.
bool GameplayManager::DrivingMode() const { return GameplayHooks::DrivingMode(modeNumberSelectedFromMenu); }
bool GameplayManager::FreeRoam() const { return GameplayHooks::FreeRoam(modeNumberSelectedFromMenu); }

// Points straight at the level manager's stopBus, so writing through it changes the level's own
// flag. It is null without a level manager and must not be kept longer than that manager lives.
bool* GameplayManager::HoldFlag() { return LevelManager::instance ? &LevelManager::instance->stopBus : nullptr; }

int GameplayManager::LevelCount() const {
  return LevelManager::instance ? static_cast<int>(LevelManager::instance->Levels.size()) : 0;
}

// ---- waking -----------------------------------------------------------------------------

void GameplayManager::Awake() {
  instance = this;
  // Must be copied before the DrivingMode call below, which tests this member rather than the
  // menu's number.
  modeNumberSelectedFromMenu = GameplayHooks::selectedModeNumber;
  if (DrivingMode()) {
    if (CameraBrain* b = brain.get()) b->SetEnabled(false);
    MakeBus();
  }
  CarController::SetControllerType(ControllerType::Mobile);
  GraphicsSelect(SharedPref::Get(SharedPref::graphics, 0));
}

void GameplayManager::OnDestroy() {
  UnsubscribeMap();
  // If another controller has already taken over as instance, this one's end must not clear the
  // newcomer's entry.
  if (instance == this) instance = nullptr;
}

// Chooses the mission's bus during a mission and the saved one otherwise. An unusable choice is
// reported and replaced by bus 0: with 5 templates, a saved 7 makes bus 0. If slot 0 is unusable
// too, no bus is made and myBus stays as it was, so users of myBus check it for null.
void GameplayManager::MakeBus(Vector3 at) {
  int index = GameplayHooks::gamplayMissionOn ? GameplayHooks::activeUnlockBusNumber : SharedPref::Get(SharedPref::car, 0);
  // The range is tested before the slot is read, so a negative or too large index never reaches
  // the vector. An empty slot within range also counts as unusable.
  auto usable = [this](int i) { return i >= 0 && i < static_cast<int>(buses.size()) && buses[static_cast<size_t>(i)]; };
  if (!usable(index)) {
    if (!usable(0)) {
      CareerServices::DataError("GameplayManager: the scene has no bus templates; no bus to drive");
      return;
    }
    CareerServices::DataError("GameplayManager: no bus template " + std::to_string(index) + " among " +
                              std::to_string(buses.size()) + "; making bus 0");
    index = 0;
  }
  GameObject* tmpl = buses[static_cast<size_t>(index)].get();
  GameObject* bus = Instantiate(tmpl);
  if (!bus) return;
  // The pose is set before SetActive, so a copy that arrives inactive is switched on already in
  // place.
  bus->transform()->SetPositionAndRotation(at, Quaternion::identity());
  bus->SetActive(true);
  myBus = bus->GetComponent<CarController>();
  // Without a controller there is nothing to register, fuel or track, so the remaining setup is
  // skipped.
  if (!myBus) {
    CareerServices::DataError("GameplayManager: bus template " + tmpl->path() + " has no CarController");
    return;
  }
  // Makes this bus the one activePlayerVehicle returns. OffroadLookAtPlayer looks it up in Start
  // and does not try again, so the registration belongs in waking.
  CarController::RegisterPlayerVehicle(myBus.get());
  AddMinimapTo(bus);
  myBusEdit = bus->GetComponent<myRCCEdit>();
  myBusAI = bus->GetComponent<myRCCAI>();
  myBus->SetSemiAutomaticGear(true);
  myBus->fuelTank = kStartFuel;
}

namespace {

// The render texture a minimap view shows ("rt:<path>" on its image), or null.
RenderTexture* TextureShownBy(GameObject* view) {
  if (!view) return nullptr;
  // rfind with position 0 is a prefix test: only a sprite starting with "rt:" matches, and
  // substr(3) drops those three characters, so "rt:map" looks up "map". The first matching image
  // decides, even if its texture is not found.
  for (Image* img : view->GetComponentsInChildren<Image>(true))
    if (img->sprite.rfind("rt:", 0) == 0) return RenderTexture::Find(img->sprite.substr(3));
  return nullptr;
}

}  // namespace

// Gives the bus a map marker and its own map camera. The camera is a child of the bus, so it
// follows and turns with it without per-frame code.
void GameplayManager::AddMinimapTo(GameObject* bus) {
  MinimapMarker* marker = bus->GetComponent<MinimapMarker>();
  // A marker already on the template is reused, so the bus does not get a second one.
  if (!marker) marker = bus->AddComponent<MinimapMarker>();
  marker->sprite = mmPlayerSprite;
  marker->size = kMarkerSize;
  marker->color = Color(0, 0, 1, 1);
  marker->order = kMarkerOrder;

  // A top-down map camera riding on the bus; its "field of view" is the half-height of
  // the map view in metres (orthographic).
  GameObject* camGo = GameObject::Create("mmCam", bus->transform());
  camGo->transform()->SetLocalPosition({0, 150, 0});
  camGo->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  Camera* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = kMinimapFieldOfView;
  cam->fieldOfView = kMinimapFieldOfView;
  // From 150 above the bus, a far plane of 400 reaches about 250 below it, which keeps lower
  // ground on the map.
  cam->farClipPlane = 400;
  cam->clearFlags = Camera::ClearFlags::SolidColor;
  // Clears one bit out of all layers: if "UI" were layer 5, the mask would be every bit except 32.
  cam->cullingMask = ~(1 << NameToLayer("UI"));
  cam->targetTexture = TextureShownBy(mmRenderer.get());
  mmCam = cam;
  // Fills the full-screen camera's texture only when it has none, so one set beforehand is kept.
  if (Camera* full = fullScreenPoint.get(); full && !full->targetTexture)
    full->targetTexture = TextureShownBy(mmRendererFull.get());
}

// ---- first frame, every frame, every step ---------------------------------------------------

void GameplayManager::Start() {
  // The time scale is global and a pause holds it at 0, so play is set back to normal speed before
  // anything else.
  Time::SetTimeScale(1);
  // Only the career level that the menu's first-run hand-off launched (or its restart)
  // keeps the first-run mark.
  if (modeNumberSelectedFromMenu == 0) FirstRunHandOff::LevelStarting(SharedPref::Get(SharedPref::Level, 0));
  else FirstRunHandOff::Clear();
  SoundManager* sound = Services::Sound();
  // Mode 0, or mode 1 with a mission, takes the first branch; mode 1 without a mission takes the
  // second. Mode 2 takes neither, so its music and banners are left untouched here.
  if (DrivingMode()) {
    if (CarController* bus = myBus.get()) bus->ToggleGear();
    musicIndex = Random::Range(1, 3);
    if (sound) sound->SwitchMusic(musicIndex);
    // Rebuilt from the scene after Awake has made the bus, so the bus's sources can be included.
    // Sources created later are not added here.
    allAudios.clear();
    for (AudioSource* a : FindObjectsOfType<AudioSource>()) allAudios.push_back(a);
    SharedPref::Set(SharedPref::garage, 0);
    // Hiding comes first; after the show call it would take the new banner away again.
    Services::HideAllBanners();
    if (Services::RemoteOn("TopBannerAdmobGameplay")) Services::ShowBannerAdmob(0);
  } else if (FreeRoam()) {
    musicIndex = Random::Range(1, 3);
    if (sound) sound->SwitchMusic(musicIndex);
    Services::HideAllBanners();
    if (Services::RemoteOn("TopLeftBanner")) Services::ShowBannerMax(0);
    if (Services::RemoteOn("TopRightBannerAdmob")) Services::ShowBannerAdmob(1);
  }
  UpdateCash();
  // The remote switch is read once, here. It decides both the icon and which single handler the
  // button gets, RefillAd or ActualAdRefill, so the two agree for the whole scene.
  if (Services::RemoteOn("FuelRewardedInterstital")) {
    CareerServices::SetShown(FuelPayWithAdIcon, true);
    if (Button* b = FuelPayWithAdButton.get()) b->onClick.AddListener([this] { RefillAd(); });
  } else {
    CareerServices::SetShown(FuelPayWithAdIcon, false);
    if (Button* b = FuelPayWithAdButton.get()) b->onClick.AddListener([this] { ActualAdRefill(); });
  }
  CareerServices::SetShown(StartEngineAdIcon, Services::RemoteOn("StartEngineInterstitial"));
  CareerServices::SetShown(RadioBtnAdIcon, Services::RemoteOn("RadioGameplayInterstitial"));
}

// Only forces the scale down. Clearing isPaused does not bring the speed back by itself; whoever
// ends the pause must also set the scale.
void GameplayManager::Update() {
  // A pause holds whatever else sets the time scale (the weather apply step, ads).
  if (isPaused && Time::timeScale() != 0) Time::SetTimeScale(0);
}

void GameplayManager::FixedUpdate() {
  if (!StepDutiesOn()) return;
  CarController* bus = myBus.get();
  // Free roam makes no bus in Awake, and MakeBus can fail, so an empty myBus is a normal case.
  if (!bus) return;
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  if (WatchesFuel()) {
    if (hud && hud->fuelBar) hud->fuelBar->fillAmount = bus->fuelTank / kGaugeFull;
    // fuelWarn works as a latch: WarnRefill sets it, so the warning sounds once instead of on
    // every step below the limit. It has to be cleared before another warning can come.
    if (bus->fuelTank < kLowFuel && !fuelWarn) {
      WarnRefill();
      if (hud && hud->fuelIcon) hud->fuelIcon->color = Color(1, 0, 0, 1);
    }
  }
  // Must stay below the fuel block, because fuel is watched whether or not the belt is on.
  if (isSeatbelt) return;
  // Counts only while the bus is above the speed limit. Slowing down pauses the countdown without
  // resetting it; with steps of 0.02 s, one remaining second lasts 50 fast steps.
  if (bus->speed() > kSeatbeltSpeed && seatbeltTime > 0) seatbeltTime -= Time::fixedDeltaTime();
  // Catches the step in which the countdown runs out: 0.01 less a 0.02 step gives -0.01, inside
  // the window from -1 to 0. The value -3 then lies outside both this window and the countdown's
  // condition, so neither runs again.
  if (seatbeltTime > -1 && seatbeltTime <= 0) {
    seatbeltTime = -3;  // the alarm starts once
    if (SoundManager* s = Services::Sound()) s->SeatbeltStart();
  }
  // The -3 set above also passes this test, so blinking begins in the same step as the alarm and
  // goes on until isSeatbelt is set.
  if (seatbeltTime < -2) {
    if (Image* icon = seatbeltSprite.get()) {
      // x climbs from 0 to 2 once a second and p folds it into a triangle from 0 to 1 and back. At
      // 0.25 s, x is 0.5 and p is 0.5, giving pink; at 0.5 s, p is 1, full red; at 1 s it is white
      // again.
      float x = std::fmod(static_cast<float>(Time::time()) * 2.0f, 2.0f);
      float p = 1.0f - std::fabs(x - 1.0f);
      icon->color = Color(1, 1 - p, 1 - p, 1);  // white to red once a second
    }
  }
}

// ---- small services -------------------------------------------------------------------------

void GameplayManager::UpdatePesCount(int n) {
  if (Text* t = pessengerText.get()) t->text = std::to_string(n);
}

// Shows the stored coin count, so a changed balance must be saved before this is called.
void GameplayManager::UpdateCash() {
  if (Text* t = cashText.get()) t->text = std::to_string(SharedPref::Get(SharedPref::coin, 0));
}

void GameplayManager::LongLoad() {
  if (Loading* l = Services::LoadingScreen()) {
    l->allowOff = true;
    l->LongLoad();
  }
}

void GameplayManager::WarnRefill() {
  // Set even when there is no sound service; otherwise FixedUpdate would call this again on every
  // step with low fuel.
  fuelWarn = true;
  if (SoundManager* s = Services::Sound()) s->FuelEnding();
}

void GameplayManager::PlayClick() {
  if (SoundManager* s = Services::Sound()) s->PlayClick();
}
