// Plays the first particle effect among the volume's children when the bus enters.
#include "game/career/BusCashTrigger.h"

#include "game/career/CareerServices.h"
#include "runtime/components/ParticleSystem.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/physics/Collider.h"

using namespace bw;

BW_REGISTER_COMPONENT(BusCashTrigger);

void BusCashTrigger::OnTriggerEnter(Collider* other) {
  if (!CareerServices::IsPlayer(other)) return;
  if (ParticleSystem* fx = gameObject()->GetComponentInChildren<ParticleSystem>()) fx->Play();
}
