// The offroad bus door: the door animator's "open", the HUD door buttons, the sound.
#include "game/offroad/OffroadDoorController.h"

#include "game/career/CareerServices.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/career/myRCCEdit.h"
#include "game/core/SoundManager.h"
#include "game/offroad/OffroadGameManager.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/ui/Button.h"

using namespace bw;

// Moves the bus door for the offroad level. Both button operations run through one setter, which
// sets the animator flag, hides the HUD button of the requested action, plays the sound and
// records the state. The bus, HUD and sound are looked up again on each call, so a missing one is
// skipped.
BW_REGISTER_COMPONENT(OffroadDoorController);

void OffroadDoorController::Fields(FieldVisitor& v) { v.Field("IsDoorOpen", IsDoorOpen); }

void OffroadDoorController::Operations(OperationVisitor& o) {
  o.Op("OpenDoor", this, &OffroadDoorController::OpenDoor);
  o.Op("CloseDoor", this, &OffroadDoorController::CloseDoor);
}

void OffroadDoorController::Awake() { instance = this; }

void OffroadDoorController::OnDestroy() {
  // A component destroyed after a newer one has woken must not clear the newer one's pointer.
  if (instance == this) instance = nullptr;
}

void OffroadDoorController::OpenDoor() { SetDoor(true); }
void OffroadDoorController::CloseDoor() { SetDoor(false); }

void OffroadDoorController::SetDoor(bool open) {
  OffroadGameManager* gm = OffroadGameManager::instance;
  if (gm && gm->myBusEdit && gm->myBusEdit->doorAnim) gm->myBusEdit->doorAnim->SetBool("open", open);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(open ? hud->openDoor : hud->closeDoor, false);
  if (SoundManager* s = Services::Sound()) s->DoorSound();
  // Set even when the animator or HUD was absent, so whoever waits on the flag is not left
  // waiting.
  IsDoorOpen = open;
}
