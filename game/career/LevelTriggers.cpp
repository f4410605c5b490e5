// Turn, stop-ahead and welcome hints, and the level acts, on the bus's entry.
#include "game/career/LevelTriggers.h"

#include "game/career/CareerServices.h"
#include "game/career/LevelManager.h"
#include "game/career/myRCCCanvasEdit.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/physics/Collider.h"

using namespace bw;

// Reacts to the bus entering and leaving the volume, with triggerType choosing between a spoken
// hint, a HUD arrow and a scripted act. Entry starts the cue and sets inside_; exit takes down a
// turn arrow and then deactivates the object. Sound, HUD and level manager are each optional, so a
// missing one drops only its own part.
BW_REGISTER_COMPONENT(LevelTriggers);

void LevelTriggers::Fields(FieldVisitor& v) {
  v.Field("triggerType", triggerType);
  v.Field("objectToOff", objectToOff);
  v.Field("actObjects", actObjects);
}

void LevelTriggers::OnTriggerEnter(Collider* other) {
  if (!CareerServices::IsPlayer(other) || inside_) return;
  inside_ = true;
  SoundManager* sound = Services::Sound();
  myRCCCanvasEdit* hud = myRCCCanvasEdit::instance;
  switch (triggerType) {
    case TriggerType::leftTurn:
      if (sound) sound->LeftTurn();
      if (hud) CareerServices::SetShown(hud->leftTurn, true);
      return;
    case TriggerType::rightTurn:
      if (sound) sound->RightTurn();
      if (hud) CareerServices::SetShown(hud->rightTurn, true);
      return;
    case TriggerType::aboutToReach:
      if (sound) sound->AboutToReach();
      break;
    case TriggerType::welcome:
      if (sound) sound->Welcome();
      break;
    case TriggerType::customScene:
      if (LevelManager* lm = LevelManager::instance) lm->LevelAct(actObjects);
      break;
  }
  // Reached by the non-turn types only. A turn returns above and keeps objectToOff until the bus
  // leaves, together with its arrow.
  CareerServices::SetShown(objectToOff, false);
}

void LevelTriggers::OnTriggerExit(Collider* other) {
  // The first player collider to leave counts as the exit. inside_ stays true, so even a volume
  // that is switched on again ignores new entries.
  if (!CareerServices::IsPlayer(other) || !inside_) return;
  if (triggerType == TriggerType::leftTurn || triggerType == TriggerType::rightTurn) {
    if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance)
      CareerServices::SetShown(triggerType == TriggerType::leftTurn ? hud->leftTurn : hud->rightTurn, false);
    CareerServices::SetShown(objectToOff, false);
  }
  // Used: it never fires again in this level.
  gameObject()->SetActive(false);
}
