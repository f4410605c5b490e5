// The decorative route coin.
#include "game/offroad/CoinController.h"

#include "game/career/CareerServices.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"

using namespace bw;

// Plays a one-time pick-up effect: the trigger swaps the coin for the particle and starts Finish,
// which deactivates the whole object after the delay. hit_ is never cleared, so an object reacts
// to one hit only.
BW_REGISTER_COMPONENT(CoinController);

void CoinController::Fields(FieldVisitor& v) {
  v.Field("coin", coin);
  v.Field("hitParticle", hitParticle);
}

void CoinController::Start() {
  CareerServices::SetShown(coin, true);
  CareerServices::SetShown(hitParticle, false);
}

void CoinController::OnTriggerEnter(Collider* other) {
  if (!other || hit_) return;
  bool player = other->gameObject()->CompareTag("Player");
  // The collider may sit on an untagged child, so the tag of its rigidbody's object counts as
  // well.
  if (!player)
    if (Rigidbody* rb = other->attachedRigidbody()) player = rb->gameObject()->CompareTag("Player");
  if (!player) return;
  // A bus reports one entry per collider: the first one counts.
  hit_ = true;
  CareerServices::SetShown(coin, false);
  CareerServices::SetShown(hitParticle, true);
  if (AudioSource* a = GetComponent<AudioSource>()) a->Play();
  StartCoroutine(Finish());
}

Coroutine CoinController::Finish() {
  // The object stays active during this wait so that the effect can be seen.
  co_await WaitForSeconds(kHitSeconds);
  CareerServices::SetShown(hitParticle, false);
  gameObject()->SetActive(false);
}
