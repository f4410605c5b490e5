/*
 * Offers a character swap while the active character stands in this copy's volume. Two sources
 * feed the same three reactions: trigger messages for objects without a walking controller, and
 * polling in FixedUpdate for a character that has one, so the same visit is not reported by both.
 * The reactions set playerInside, and Update turns the copy by it.
 */
#include "game/openworld/CharacterTriggerSwap.h"

#include <cmath>

#include "game/career/CareerServices.h"
#include "game/openworld/OpenWorldManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/Collider.h"

using namespace bw;

BW_REGISTER_COMPONENT(CharacterTriggerSwap);

namespace {
GameObject* ActiveCharacter() {
  OpenWorldManager* m = OpenWorldManager::Instance;
  return m ? m->activeCharacter.get() : nullptr;
}
}  // namespace

void CharacterTriggerSwap::Fields(FieldVisitor& v) {
  v.Field("characterIndex", characterIndex);
  v.Field("canvasData", canvasData);
  v.Field("voice", voice);
  v.Field("playerInside", playerInside);
}

void CharacterTriggerSwap::Entered(GameObject* who) {
  // A non-null who that equals ActiveCharacter() also proves that the manager exists, so Instance
  // can be used below without another test.
  if (!OpenWorldManager::characterControl || !who || who != ActiveCharacter()) return;
  playerInside = true;
  CareerServices::SetShown(canvasData, true);
  if (AudioSource* v = voice.get()) v->Play();
  OpenWorldManager::Instance->ShowCharacterSwapButton(characterIndex);
}

// Repeats the offer while the character stays, which brings it back if control on foot returns
// inside the volume. The voice is left out, or the greeting would restart at each call.
void CharacterTriggerSwap::Stayed(GameObject* who) {
  if (!OpenWorldManager::characterControl || !who || who != ActiveCharacter()) return;
  playerInside = true;
  CareerServices::SetShown(canvasData, true);
  OpenWorldManager::Instance->ShowCharacterSwapButton(characterIndex);
}

void CharacterTriggerSwap::Left(GameObject* who) {
  // Control on foot is not required here, so the bubble and the button are also cleared when the
  // player has started to drive.
  if (!who || who != ActiveCharacter()) return;
  playerInside = false;
  CareerServices::SetShown(canvasData, false);
  if (AudioSource* v = voice.get()) v->Stop();
  OpenWorldManager::Instance->HideCharacterSwapButton();
}

bool CharacterTriggerSwap::Overlapped() const {
  GameObject* ch = ActiveCharacter();
  // Boarding a bus hides the character, which counts as leaving: the next fixed step then calls
  // Left.
  if (!ch || !ch->activeInHierarchy()) return false;
  ThirdPersonController* walker = ch->GetComponent<ThirdPersonController>();
  if (!walker) return false;
  for (const Ref<Collider>& c : walker->triggers())
    if (c && c->transform()->IsChildOf(transform())) return true;
  return false;
}

// The walking character is kinematic: its overlaps are read from its controller.
void CharacterTriggerSwap::FixedUpdate() {
  GameObject* ch = ActiveCharacter();
  if (!ch || !ch->GetComponent<ThirdPersonController>()) return;
  const bool now = Overlapped();
  if (now && !polledInside_) Entered(ch);
  else if (now) Stayed(ch);
  else if (polledInside_) Left(ch);
  polledInside_ = now;
}

void CharacterTriggerSwap::Update() {
  Transform* t = transform();
  GameObject* ch = ActiveCharacter();
  if (playerInside && ch) {
    Vector3 to = ch->transform()->position() - t->position();
    to.y = 0;
    // Straight above or below the copy there is no direction to face, so the last rotation is
    // kept.
    if (to.sqrMagnitude() > 1e-6f) {
      // Yaw is measured from +z towards +x: a player due +x gives atan2(1, 0), or 90 degrees.
      const float yaw = std::atan2(to.x, to.z) * 57.2957795f;
      t->SetRotation(Quaternion::Euler(0, yaw, 0));
    }
  } else {
    t->SetRotation(Quaternion::Euler(0, kRestYaw, 0));
  }
}

namespace {
GameObject* Owner(Collider* c) { return c ? c->gameObject() : nullptr; }
bool Walker(GameObject* g) { return g && g->GetComponent<ThirdPersonController>(); }
}  // namespace

void CharacterTriggerSwap::OnTriggerEnter(Collider* other) {
  if (!Walker(Owner(other))) Entered(Owner(other));
}
void CharacterTriggerSwap::OnTriggerStay(Collider* other) {
  if (!Walker(Owner(other))) Stayed(Owner(other));
}
void CharacterTriggerSwap::OnTriggerExit(Collider* other) {
  if (!Walker(Owner(other))) Left(Owner(other));
}
