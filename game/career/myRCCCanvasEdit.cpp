// The driving HUD: speedometer and the brake-release hiss.
#include "game/career/myRCCCanvasEdit.h"

#include <cmath>

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Refreshes the speedometer each frame from the bus PlayerBus finds, and turns a press of the
// brake into one hiss on release. Update polls the pedal and starts BrakeRelease, which waits for
// the release; both share checking, which marks a press already being followed. The other widgets
// are only held here as fields, reached through instance.
BW_REGISTER_COMPONENT(myRCCCanvasEdit);

void myRCCCanvasEdit::Fields(FieldVisitor& v) {
  v.Field("openDoor", openDoor);
  v.Field("closeDoor", closeDoor);
  v.Field("payFineBtn", payFineBtn);
  v.Field("refillBtn", refillBtn);
  v.Field("brakeBtn", brakeBtn);
  v.Field("fuelBar", fuelBar);
  v.Field("fuelIcon", fuelIcon);
  v.Field("speedText", speedText);
  v.Field("speedNeedle", speedNeedle);
  v.Field("StartBusBtn", StartBusBtn);
  v.Field("leftTurn", leftTurn);
  v.Field("rightTurn", rightTurn);
  v.Field("tipBar", tipBar);
  v.Field("tipText", tipText);
  v.Field("checking", checking);
  v.Field("myDash", myDash);
  v.Field("camBtn", camBtn);
  v.Field("rainy", rainy);
  v.Field("gearBtn", gearBtn);
}

void myRCCCanvasEdit::Awake() { instance = this; }

void myRCCCanvasEdit::OnDestroy() {
  // Another HUD may have taken instance in its own Awake by now, and its pointer must survive this
  // one's destruction.
  if (instance == this) instance = nullptr;
}

CarController* myRCCCanvasEdit::PlayerBus() {
  // A career controller without a bus also falls through to the offroad one; the result can still
  // be null.
  if (GameplayManager* gm = GameplayManager::instance; gm && gm->myBus) return gm->myBus.get();
  return GameplayHooks::offroadBus.get();
}

bool myRCCCanvasEdit::BrakePressed() const {
  if (Selectable* b = brakeBtn.get()) return b->isPressed();
  return CarController::brakeButtonPressed();
}

void myRCCCanvasEdit::Update() {
  if (CarController* bus = PlayerBus()) {
    // Rounded to the nearest whole number: a speed of 41 gives 61.5 and shows 62.
    if (Text* t = speedText.get()) t->text = std::to_string(static_cast<long>(std::lround(bus->speed() * kSpeedTextScale)));
    if (Transform* n = speedNeedle.get()) {
      Vector3 e = n->localEulerAngles();
      // Only the roll is replaced, by an absolute angle, so no error builds up over frames: speed
      // 40 gives -101 degrees.
      n->SetLocalEulerAngles({e.x, e.y, bus->speed() * kNeedleDegrees});
    }
  }
  bool pressed = BrakePressed();
  // Without checking, each frame of a held pedal would start another waiter, and the release would
  // play a hiss for every one.
  if (pressed && !checking) StartCoroutine(BrakeRelease());
  if (!pressed) checking = false;
}

Coroutine myRCCCanvasEdit::BrakeRelease() {
  checking = true;
  co_await WaitUntil([this] { return !BrakePressed(); });
  if (SoundManager* s = Services::Sound()) s->PressureBrake();
  checking = false;
}
