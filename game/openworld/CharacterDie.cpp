/*
 * Replaces a pedestrian with a thrown ragdoll when the player's vehicle strikes it fast enough.
 * The collision callback filters the hit, takes the speed from the gameplay manager's bus rather
 * than from the collision, throws the body, plays the sound and hides the pedestrian last. A
 * failed spawn is logged, but the pedestrian still goes.
 */
#include "game/services/Services.h"
#include "game/openworld/CharacterDie.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/core/SoundManager.h"
#include "runtime/character/Ragdoll.h"
#include "runtime/character/RagdollTemplate.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/CapsuleCollider.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsTypes.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

BW_REGISTER_COMPONENT(CharacterDie);

void CharacterDie::Fields(FieldVisitor& v) {
  v.Field("myDeadbody", myDeadbody);
  v.Field("gender", gender);
}

void CharacterDie::Validate(std::vector<std::string>& problems) {
  if (!myDeadbody) problems.push_back("CharacterDie: no myDeadbody (ragdoll template)");
}

void CharacterDie::OnCollisionEnter(const Collision& c) {
  if (!c.collider || !CareerServices::IsPlayer(c.collider)) return;
  GameplayManager* gm = GameplayManager::instance;
  CarController* bus = gm ? gm->myBus.get() : nullptr;
  if (!bus) return;
  const float speed = bus->speed();
  if (speed <= kHitSpeed) return;

  if (CapsuleCollider* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
  Transform* self = transform();
  const Vector3 hitter = c.collider->transform()->position();
  const Vector3 d = (hitter - self->position()).normalized();
  // d points from the pedestrian to the vehicle, so subtracting it starts the body one unit
  // further away from the bus.
  Ragdoll* body = Ragdoll::Spawn(myDeadbody.get(), self->position() - d, self->rotation(), self);
  if (body) {
    const Vector3 e = (body->rootPosition() - hitter).normalized();
    // At 30 km/h the factor is 2 * 30 = 60: an impulse of 60 along the line away from the vehicle,
    // plus 30 straight up.
    body->AddImpulse((e + Vector3{0, kThrowUp, 0}) * (kThrowPerSpeed * speed));
    Object::Destroy(body->gameObject(), kRagdollSeconds);
  } else {
    CareerServices::DataError("CharacterDie: " + gameObject()->name + " has no usable ragdoll; it just goes");
  }
  if (SoundManager* s = Services::Sound()) s->Impact(gender);
  gameObject()->SetActive(false);
}
