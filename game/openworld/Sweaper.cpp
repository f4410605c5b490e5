// The sweeper's stops along its round.
#include "game/openworld/Sweaper.h"

#include "runtime/components/Animator.h"
#include "runtime/components/PathMover.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"

using namespace bw;

BW_REGISTER_COMPONENT(Sweaper);

void Sweaper::Fields(FieldVisitor& v) {
  v.Field("pathMover", pathMover);
  v.Field("animator", animator);
}

void Sweaper::Operations(OperationVisitor& o) { o.Op("Pause", this, &Sweaper::Pause); }

void Sweaper::Awake() {
  if (!pathMover) pathMover = GetComponent<PathMover>();
  if (!animator) animator = GetComponent<Animator>();
}

void Sweaper::Start() {
  // A sweeper that sets off with the scene sweeps from the start.
  if (animator && pathMover && pathMover->onStart) animator->SetBool("walk", true);
}

void Sweaper::Pause() {
  if (pathMover) pathMover->Pause();  // no time limit: ResumeLater ends it
  if (animator) animator->SetBool("walk", false);
  StartCoroutine(ResumeLater());
}

Coroutine Sweaper::ResumeLater() {
  co_await WaitForSeconds(kPauseSeconds);
  if (pathMover) pathMover->Resume();
  if (animator) animator->SetBool("walk", true);
}
