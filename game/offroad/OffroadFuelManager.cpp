// The offroad fuel watch and the refill offer (coins or a rewarded video).
#include "game/offroad/OffroadFuelManager.h"

#include "game/career/CareerServices.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/offroad/OffroadAlertManager.h"
#include "game/offroad/OffroadGameManager.h"
#include "game/offroad/OffroadLevelManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Image.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Watches the bus's tank on the physics step and runs the refill offer. Each step redraws the
// gauge and checks the low and empty limits; an empty tank leads to AskRefill, which holds the bus
// through the level script's flag and swaps the driving HUD for the refill panel. Both ways of
// paying end in CompleteRefill, which undoes all of that. The bus and panels belong to the game
// manager, so nothing is kept here but the threshold and the warning latch.
BW_REGISTER_COMPONENT(OffroadFuelManager);

void OffroadFuelManager::Fields(FieldVisitor& v) {
  v.Field("warningThreshold", warningThreshold);
  v.Field("fuelWarnShown", fuelWarnShown);
}

void OffroadFuelManager::Operations(OperationVisitor& o) {
  o.Op("AskRefill", this, &OffroadFuelManager::AskRefill);
  o.Op("DoRefillWithCash", this, &OffroadFuelManager::DoRefillWithCash);
  o.Op("DoRefillWithAd", this, &OffroadFuelManager::DoRefillWithAd);
  o.Op("CompleteRefill", this, &OffroadFuelManager::CompleteRefill);
}

void OffroadFuelManager::Awake() { instance = this; }

void OffroadFuelManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void OffroadFuelManager::FixedUpdate() {
  OffroadGameManager* gm = OffroadGameManager::instance;
  CarController* bus = gm ? gm->myBus.get() : nullptr;
  if (!bus) return;
  // The bar takes a fraction: 12.5 units give 12.5 / 100 = 0.125 of the bar.
  if (Image* bar = gm->fuelBar.get()) bar->fillAmount = bus->fuelTank / kGaugeFull;
  // The flag latches until CompleteRefill clears it; without it the sound would start again on
  // every physics step below the threshold.
  if (bus->fuelTank < warningThreshold && !fuelWarnShown) {
    fuelWarnShown = true;
    if (Image* icon = gm->fuelIcon.get()) icon->color = Color(1, 0, 0, 1);
    if (SoundManager* s = Services::Sound()) s->FuelEnding();
  }
  // The tank stays empty while the offer is up, so the panel's own visibility keeps the offer from
  // being made again each step.
  if (bus->fuelTank <= 0 && gm->refillPanel && !gm->refillPanel->activeSelf()) AskRefill();
}

void OffroadFuelManager::AskRefill() {
  // The hold is set before the game manager is looked up, so the level script brakes the bus even
  // if there is no panel to show.
  if (OffroadLevelManager* lm = OffroadLevelManager::instance) lm->stopBus = true;
  OffroadGameManager* gm = OffroadGameManager::instance;
  if (!gm) return;
  if (CarController* bus = gm->myBus.get()) {
    bus->KillEngine();
    bus->SetInputs(0, 0, 0);
  }
  CareerServices::SetShown(gm->rccCanvas, false);
  CareerServices::SetShown(gm->mmRenderer, false);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, false);
  CareerServices::SetShown(gm->refillPanel, true);
}

void OffroadFuelManager::DoRefillWithCash() {
  int coins = SharedPref::Get(SharedPref::coin, 0);
  // Exactly 500 coins is enough and leaves 0; 499 gets the alert and changes nothing.
  if (coins < kRefillPrice) {
    if (OffroadAlertManager* a = OffroadAlertManager::instance) a->ShowAlert(kNotEnoughCash, Color(1, 0, 0, 1));
    return;
  }
  SharedPref::Set(SharedPref::coin, coins - kRefillPrice);
  // Refreshed after the store is written, because the text is read back from the store.
  if (OffroadGameManager* gm = OffroadGameManager::instance) gm->UpdateCashUI();
  CompleteRefill();
}

void OffroadFuelManager::DoRefillWithAd() {
  // The ad finishes later, when this component may be gone, so the callback holds a reference and
  // checks it instead of using a raw this.
  Ref<OffroadFuelManager> self(this);
  Services::RewardedAd([self] {
    if (OffroadFuelManager* f = self.get()) f->CompleteRefill();
  });
}

void OffroadFuelManager::CompleteRefill() {
  OffroadGameManager* gm = OffroadGameManager::instance;
  CarController* bus = gm ? gm->myBus.get() : nullptr;
  // The tank has to be above zero once the panel is hidden, or the next FixedUpdate would ask
  // again.
  if (bus) bus->fuelTank = bus->fuelTankCapacity;
  // Arms the low-fuel warning for the next time the tank runs down.
  fuelWarnShown = false;
  if (gm) {
    if (Image* icon = gm->fuelIcon.get()) icon->color = Color(1, 1, 1, 1);
    CareerServices::SetShown(gm->refillPanel, false);
  }
  if (OffroadLevelManager* lm = OffroadLevelManager::instance) {
    lm->stopBus = false;
    // Arrivals are ignored while the hold is on, so the lit stop's trigger is switched on again
    // once the hold is off.
    lm->EnableRemainingTriggers();
  }
  if (bus) bus->StartEngine();
  if (gm) {
    CareerServices::SetShown(gm->rccCanvas, true);
    CareerServices::SetShown(gm->mmRenderer, true);
  }
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, true);
}
