// The gameplay controller's traffic-fine scene with its two ways of paying, and the
// out-of-fuel stop with its two ways of refilling.
#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/LevelManager.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/Loading.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/core/myRCCAI.h"
#include "game/services/Services.h"
#include "runtime/components/CameraBrain.h"
#include "runtime/core/Content.h"
#include "runtime/core/Saturate.h"
#include "runtime/physics/Physics.h"
#include "runtime/ui/Image.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

namespace {

// Figures are grounded by a ray from this high above them, this long.
constexpr float kGroundRayLift = 10, kGroundRayLength = 30;

void Flash() {
  if (Loading* l = Services::LoadingScreen()) l->ShortLoad();
}

// Puts the bus back on its normal fuel burn: rate 0 on level 0 of the level script, and 1 on other
// levels or when the scene has no LevelManager. PayFine_Corot calls it to undo the zero rate that
// Violation sets.
void SetRunningRate(CarController* bus) {
  if (!bus) return;
  LevelManager* lm = LevelManager::instance;
  bus->fuelConsumptionRate = lm && lm->level == 0 ? 0.0f : 1.0f;
}

void ShowMapAndDash(GameplayManager* gm, bool on) {
  CareerServices::SetShown(gm->mmRenderer, on);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, on);
}

int NextStop() { return LevelManager::instance ? LevelManager::instance->nxt : 0; }

}  // namespace

// ---- traffic fine ----------------------------------------------------------------------

void GameplayManager::TrafficViolation() {
  // One fine at a time, and none while the level script holds or parks the bus.
  LevelManager* lm = LevelManager::instance;
  if (fineRunning_ || (lm && lm->stopBus) || (myBusAI && myBusAI->enabled())) return;
  // Set before the coroutine starts, so a second violation reported during the scene's first wait
  // is already turned away.
  fineRunning_ = true;
  finePaid_ = false;
  StartCoroutine(Violation());
}

Coroutine GameplayManager::Violation() {
  if (CarController* bus = myBus.get()) bus->fuelConsumptionRate = 0;
  if (LevelManager* lm = LevelManager::instance) lm->DisabelTriggers();
  co_await WaitForSeconds(0.1);
  CareerServices::SetShown(rccCanvas, false);
  if (SoundManager* s = Services::Sound()) s->PoliceSiren();
  co_await WaitForSeconds(0.25);
  // Looked up again after the waits, because the instance may have changed while the coroutine was
  // suspended. While this flag is up, TrafficViolation also refuses new fines.
  if (LevelManager* lm = LevelManager::instance) lm->stopBus = true;
  HoldBusInputs();
  co_await WaitForSeconds(2);
  Flash();
  co_await WaitForSeconds(0.5);
  if (CameraBrain* b = brain.get()) b->SetEnabled(true);
  if (myBusEdit) CareerServices::SetShown(myBusEdit->violationCam, true);
  PlaceFigure(warden.get(), kWardenOffset, kWardenYaw);
  PlaceFigure(driver.get(), kDriverOffset, kDriverYaw);
  co_await WaitForSeconds(0.5);
  if (SoundManager* s = Services::Sound()) s->PoliceManSound();
  co_await WaitForSeconds(4.5);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->payFineBtn, true);
}

// Places a figure relative to the bus, then drops it onto the ground. With an unrotated bus at
// (100, 2, 50), the warden offset (3.4, 0, 5) gives (103.4, 2, 55). The ray then runs from y 12
// down to y -18, and a hit at y 0.5 puts the feet there.
void GameplayManager::PlaceFigure(GameObject* figure, Vector3 offset, float yaw) {
  CarController* bus = myBus.get();
  if (!figure || !bus) return;
  Transform* b = bus->transform();
  Transform* f = figure->transform();
  f->SetPositionAndRotation(b->position() + b->rotation() * offset, b->rotation() * Quaternion::Euler(0, yaw, 0));
  RaycastHit hit;
  Vector3 up = f->up();
  const int ground = NameToLayer("Ground");  // named by the content (layers.json)
  // A missing layer gives a negative index, which must not reach the shift. Only the height is
  // taken from the hit; with no hit the figure stays level with the bus origin.
  if (ground >= 0 && Physics::Raycast(f->position() + up * kGroundRayLift, -up, &hit, kGroundRayLength, 1 << ground)) {
    Vector3 p = f->position();
    f->SetPosition({p.x, hit.point.y, p.z});
  }
  CareerServices::SetShown(figure, true);
}

void GameplayManager::PayWithCash() {
  // fineRunning_ stays true through the half-second wait in PayFine_Corot, so finePaid_ is what
  // stops a second tap from charging again.
  if (!fineRunning_ || finePaid_) return;
  // Exactly 500 coins is enough. PayFine_Corot later adds 100 back, so a balance of 600 goes to
  // 100 and ends at 200.
  if (SharedPref::Get(SharedPref::coin, 0) < kFinePrice) {
    if (LevelManager* lm = LevelManager::instance) lm->StartAlert(kNoCash);
    return;
  }
  finePaid_ = true;
  SharedPref::Set(SharedPref::coin, SharedPref::Get(SharedPref::coin, 0) - kFinePrice);
  UpdateCash();
  StartCoroutine(PayFine_Corot());
}

// Shares the one-payment guard with PayWithCash but takes no coins and has no balance check.
void GameplayManager::ViolationAd() {
  if (!fineRunning_ || finePaid_) return;
  finePaid_ = true;
  LongLoad();
  StartCoroutine(PayFine_Corot());
}

// Common end of both ways of paying. It undoes what Violation set up: cameras, figures, canvas,
// triggers, the hold on the bus and the fuel rate.
Coroutine GameplayManager::PayFine_Corot() {
  if (SoundManager* s = Services::Sound()) s->PoliceManSound2();
  Flash();
  co_await WaitForSeconds(0.5);
  if (myBusEdit) CareerServices::SetShown(myBusEdit->violationCam, false);
  if (CameraBrain* b = brain.get()) {
    b->SetEnabled(false);
    b->ResetLocalPose();
  }
  CareerServices::SetShown(rccCanvas, true);
  CareerServices::SetShown(driver, false);
  CareerServices::SetShown(warden, false);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->payFineBtn, false);
  // Saturated, so a balance near the int limit stays at the limit instead of wrapping negative.
  SharedPref::Set(SharedPref::coin, AddSaturated(SharedPref::Get(SharedPref::coin, 0), kFineRefund));
  UpdateCash();
  if (LevelManager* lm = LevelManager::instance) {
    lm->stopBus = false;
    lm->EnabelTriggers(lm->nxt);
  }
  SetRunningRate(myBus.get());
  ShowMapAndDash(this, true);
  // Cleared last, with no wait since the bus was released, so no new fine can begin while this one
  // is half undone. finePaid_ may stay true, as the next TrafficViolation resets it.
  fineRunning_ = false;
}

// ---- fuel ---------------------------------------------------------------------------------

void GameplayManager::AskRefill() {
  LevelManager* lm = LevelManager::instance;
  if (lm) lm->DisabelTriggers();
  if (CarController* bus = myBus.get()) bus->KillEngine();
  CareerServices::SetShown(rccCanvas, false);
  // The flag comes from a virtual method and may be null, hence the test. Refill must clear the
  // same flag, or the bus stays braked.
  if (bool* hold = HoldFlag()) *hold = true;
  HoldBusInputs();
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->refillBtn, true);
  ShowMapAndDash(this, false);
}

void GameplayManager::DoRefill() {
  if (SharedPref::Get(SharedPref::coin, 0) < kRefillPrice) {
    if (LevelManager* lm = LevelManager::instance) lm->StartAlert(kNoCash);
    return;
  }
  SharedPref::Set(SharedPref::coin, SharedPref::Get(SharedPref::coin, 0) - kRefillPrice);
  UpdateCash();
  Refill();
}

// The reward may arrive after this controller is gone, so the callback holds a Ref and does
// nothing if it no longer resolves.
void GameplayManager::RefillAd() {
  Ref<GameplayManager> self(this);
  Services::RewardedAd([self] {
    if (GameplayManager* gm = self.get()) gm->ActualAdRefill();
  });
}

void GameplayManager::ActualAdRefill() {
  LongLoad();
  Refill();
}

// Undoes AskRefill for both ways of refilling. Payment is the caller's job; nothing is charged
// here.
void GameplayManager::Refill() {
  CarController* bus = myBus.get();
  if (bus) bus->Refuel();
  fuelWarn = false;
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  if (hud && hud->fuelIcon) hud->fuelIcon->color = Color::white();
  LevelManager* lm = LevelManager::instance;
  if (lm) lm->EnabelTriggers(NextStop());
  CareerServices::SetShown(rccCanvas, true);
  if (bool* hold = HoldFlag()) *hold = false;
  if (hud) CareerServices::SetShown(hud->refillBtn, false);
  // Comes after Refuel and after the hold is released, so the engine that AskRefill killed
  // restarts with fuel and a bus free to move.
  if (bus) bus->StartEngine();
  ShowMapAndDash(this, true);
}
