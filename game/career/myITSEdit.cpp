// Traffic car extension: emoji reactions and being switched off for a stop sequence.
#include "game/career/myITSEdit.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/GameplayManager.h"
#include "game/core/SoundManager.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/vehicle/VehicleCamera.h"

using namespace bw;

// Plays one emoji reaction at a time above a car. EmojiReaction starts the Reaction coroutine,
// which raises look, shows one emoji, waits, then hides them all and moves index on. While look is
// true, Update turns the panel towards the camera that Start picked.
BW_REGISTER_COMPONENT(myITSEdit);

void myITSEdit::Fields(FieldVisitor& v) {
  v.Field("myRoot", myRoot);
  v.Field("myCanvas", myCanvas);
  v.Field("emojies", emojies);
  v.Field("index", index);
  v.Field("look", look);
}

void myITSEdit::Operations(OperationVisitor& o) {
  o.Op("TurnOff", this, &myITSEdit::TurnOff);
  o.Op("EmojiReaction", this, &myITSEdit::EmojiReaction);
}

void myITSEdit::Start() {
  // The panel faces the career controller's driving camera, else the offroad one's.
  if (GameplayManager* gm = GameplayManager::instance; gm && gm->rccCam) camera_ = gm->rccCam->transform();
  else if (VehicleCamera* cam = GameplayHooks::offroadCam.get()) camera_ = cam->transform();
}

void myITSEdit::Update() {
  if (!look || !myCanvas || !camera_) return;
  myCanvas->transform()->LookAt(camera_->position());
}

void myITSEdit::TurnOff() { CareerServices::SetShown(myRoot, false); }

void myITSEdit::EmojiReaction() {
  // A call during a running reaction is dropped; a second coroutine would move index twice and
  // have its emoji hidden early by the first.
  if (look) return;
  StartCoroutine(Reaction());
}

Coroutine myITSEdit::Reaction() {
  look = true;
  if (SoundManager* s = Services::Sound()) s->CrashReaction(index);
  // An index outside the list matches nothing, so no emoji shows.
  for (size_t i = 0; i < emojies.size(); ++i) CareerServices::SetShown(emojies[i], static_cast<int>(i) == index);
  co_await WaitForSeconds(kReactionSeconds);
  for (auto& e : emojies) CareerServices::SetShown(e, false);
  // With three emojis index runs 0, 1, 2, 0. An empty list gives 1 >= 0 and stays at 0, where a
  // modulo would divide by zero.
  index = index + 1 >= static_cast<int>(emojies.size()) ? 0 : index + 1;
  look = false;
}
