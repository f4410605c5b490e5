// The offroad gameplay controller: waking (the bus, the recurring interstitial), the
// hold and fuel duties, restart, and the countdown sequence.
#include "game/offroad/OffroadGameplayManager.h"

#include <charconv>

#include <fmt/format.h>

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/SharedPref.h"
#include "game/core/myRCCAI.h"
#include "game/offroad/CashDoubleRewardSystem.h"
#include "game/offroad/OffroadFuelManager.h"
#include "game/offroad/OffroadGameManager.h"
#include "game/offroad/OffroadLevelManager.h"
#include "game/services/Services.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

// Runs the career gameplay controller in the offroad scene, with a repeating interstitial on top.
// Waking takes over the game manager's bus or makes one, then reads the ad period and starts the
// countdown coroutine if the period parses. Each frame the hold and refill duties are left to the
// level script and its fuel manager where those exist, and done here otherwise. Disabling or
// destroying the component stops the countdown.
BW_REGISTER_COMPONENT(OffroadGameplayManager);

void OffroadGameplayManager::Fields(FieldVisitor& v) {
  GameplayManager::Fields(v);
  v.Field("offroadStartPos", offroadStartPos);
  v.Field("coinAttraction", coinAttraction);
  v.Field("stopBus", stopBus);
  v.Field("cashRewardSystem", cashRewardSystem);
  v.Field("OffroadAdsCounterString", OffroadAdsCounterString);
  v.Field("OffroadAdsCounter", OffroadAdsCounter);
  v.Field("adWarningText", adWarningText);
  v.Field("adWarningPanel", adWarningPanel);
}

void OffroadGameplayManager::Operations(OperationVisitor& o) {
  GameplayManager::Operations(o);
  o.Op("PlayOffroadLoopAdCoroutine", this, &OffroadGameplayManager::PlayOffroadLoopAdCoroutine);
  o.Op("StopCounterTimerCoroutine", this, &OffroadGameplayManager::StopCounterTimerCoroutine);
  o.Op("ShowAdWarningText", this, &OffroadGameplayManager::ShowAdWarningText);
  o.Op("HideAdWarningText", this, &OffroadGameplayManager::HideAdWarningText);
  o.Op("CoinAttractionParticle", this, &OffroadGameplayManager::CoinAttractionParticle);
}

// Accepts the text only if the number uses all of it: "60" gives 60, while "60s" stops at the s
// and fails. The output may already have been written in that case, so use it only when the result
// is true.
bool OffroadGameplayManager::ParseCounter(const std::string& text, int& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars does not take a leading plus sign, so it is stepped over here.
  if (b != e && *b == '+') ++b;
  auto [end, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && end == e && b != e;
}

// ---- waking -----------------------------------------------------------------------------

void OffroadGameplayManager::Awake() {
  // The base class's Awake is not called, so both instance pointers, the mode, the bus and the
  // graphics level have to be set up in this method.
  GameplayManager::instance = this;
  instance = this;
  // Kept as a copy, since restart and the step duties go by it for the rest of the level.
  modeNumberSelectedFromMenu = GameplayHooks::selectedModeNumber;
  // One bus: the level script's game manager makes it wherever it stands in the scene;
  // without one, this controller makes its own at the offroad start.
  if (OffroadGameManager* owner = FindObjectOfType<OffroadGameManager>(true)) {
    // EnsureBus rather than the manager's myBus field, because that manager may not have woken yet
    // and the field would still be null.
    AdoptBus(owner->EnsureBus());
  } else {
    MakeBus(Vector3::zero());
    if (CarController* bus = myBus.get()) {
      // The bus is made at the origin and then moved; without a start transform it stays where it
      // was made.
      if (Transform* start = offroadStartPos.get()) bus->ResetVehicle(start->position(), start->rotation());
      GameplayHooks::offroadBus = myBus;
      GameplayHooks::offroadCam = rccCam;
    }
  }
  CarController::SetControllerType(ControllerType::Mobile);
  GraphicsSelect(SharedPref::Get(SharedPref::graphics, 0));

  OffroadAdsCounterString = Services::Remote("OffroadInteritialCounter");
  if (ParseCounter(OffroadAdsCounterString, OffroadAdsCounter)) {
    PlayOffroadLoopAdCoroutine();
  } else {
    CareerServices::DataError("OffroadGameplayManager: \"OffroadInteritialCounter\" is \"" + OffroadAdsCounterString +
                              "\", not a whole number; no recurring interstitial");
  }
}

// Fills the same references that making a bus would, for a bus owned by the game manager. With
// null nothing is set, and later uses of myBus check for that.
void OffroadGameplayManager::AdoptBus(CarController* bus) {
  if (!bus) return;
  myBus = bus;
  myBusEdit = bus->GetComponent<myRCCEdit>();
  myBusAI = bus->GetComponent<myRCCAI>();
  AddMinimapTo(bus->gameObject());
}

bool OffroadGameplayManager::LevelScriptRuns() const { return OffroadLevelManager::instance != nullptr; }

bool OffroadGameplayManager::WatchesFuel() const { return OffroadFuelManager::instance == nullptr; }

// Chosen afresh on every call, so writes through the pointer reach the flag that really holds the
// bus. Don't store the pointer: it points into the level script and is only good while that lives.
bool* OffroadGameplayManager::HoldFlag() {
  if (OffroadLevelManager* lm = OffroadLevelManager::instance) return &lm->stopBus;
  return &stopBus;
}

void OffroadGameplayManager::OnDisable() {
  StopCounterTimerCoroutine();
  GameplayManager::OnDisable();
}

void OffroadGameplayManager::OnDestroy() {
  // Usually already stopped by OnDisable; a second stop does nothing because the handle was
  // emptied.
  StopCounterTimerCoroutine();
  if (instance == this) instance = nullptr;
  if (GameplayHooks::offroadBus.get() == myBus.get()) GameplayHooks::offroadBus = nullptr;
  GameplayManager::OnDestroy();
}

// ---- every frame ------------------------------------------------------------------------

void OffroadGameplayManager::Update() {
  GameplayManager::Update();
  // With the level script in the scene its flag is the hold, it brakes the bus, and its
  // fuel watch offers the refill: doing either here too would push and offer twice.
  if (LevelScriptRuns()) {
    // A one-way copy: a value written to this component's own flag is overwritten on the next
    // frame while the level script exists.
    stopBus = OffroadLevelManager::instance->stopBus;
    // A level script without a fuel manager falls through, so the empty tank is still noticed
    // below.
    if (OffroadFuelManager::instance) return;
  } else if (stopBus) {
    CareerServices::HoldBraked(myBus.get());
  }
  CarController* bus = myBus.get();
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  // The refill button being up means the offer has been made; without this test an empty tank
  // would ask again every frame.
  bool refillShown = hud && hud->refillBtn && hud->refillBtn->activeSelf();
  if (bus && bus->fuelTank <= 0 && !refillShown) AskRefill();
}

void OffroadGameplayManager::restart() {
  // Mode 2 loads the offroad scene by its fixed number; the other modes restart the way the base
  // class does.
  if (modeNumberSelectedFromMenu != 2) {
    GameplayManager::restart();
    return;
  }
  BeginNavigation();
  // LoadNext takes no argument, so the target has to be set before it is called.
  nextIndex = kOffroadScene;
  LoadNext();
}

// ---- the recurring interstitial -----------------------------------------------------------

void OffroadGameplayManager::PlayOffroadLoopAdCoroutine() {
  // Starting again replaces the running countdown, so two never show ads side by side.
  StopCounterTimerCoroutine();
  OffroadInteritialCoroutine = StartCoroutine(ShowAd());
}

void OffroadGameplayManager::StopCounterTimerCoroutine() {
  if (OffroadInteritialCoroutine) StopCoroutine(OffroadInteritialCoroutine);
  OffroadInteritialCoroutine = {};
}

Coroutine OffroadGameplayManager::ShowAd() {
  for (;;) {
    // Game time: the countdown stands still while the game is paused.
    if (OffroadAdsCounter - kCountdownSeconds > 0) co_await WaitForSeconds(OffroadAdsCounter - kCountdownSeconds);
    for (int n = kCountdownSeconds; n >= 1; --n) {
      // For n = 3 the text reads "Ad will show in 3 seconds...".
      ShowAdWarningText(fmt::format(fmt::runtime(kAdWarning), n));
      co_await WaitForSeconds(1);
    }
    HideAdWarningText();
    // Without the remote store the value reads "default": no ad.
    std::string flag = Services::Remote("OffroadInterstitial");
    if (flag == "True" || flag == "true")
      Services::Interstitial();
  }
}

void OffroadGameplayManager::ShowAdWarningText(const std::string& message) {
  if (Text* t = adWarningText.get()) {
    t->text = message;
    CareerServices::SetShown(t->gameObject(), true);
  }
  CareerServices::SetShown(adWarningPanel, true);
}

void OffroadGameplayManager::HideAdWarningText() {
  CareerServices::SetShown(adWarningText, false);
  CareerServices::SetShown(adWarningPanel, false);
}

void OffroadGameplayManager::CoinAttractionParticle() {
  if (ParticleSystem* p = coinAttraction.get()) {
    // Stopped first, so a pick-up during a running effect plays it from the beginning.
    p->Stop(true);
    p->Play();
  }
}
