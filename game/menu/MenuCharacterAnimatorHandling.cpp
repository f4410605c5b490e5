// The showroom character's greeting.
#include "game/menu/MenuCharacterAnimatorHandling.h"

#include "runtime/audio/AudioSource.h"
#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"

using namespace bw;

// Restarts the named animation on each enable and schedules the sound to follow it.
BW_REGISTER_COMPONENT(MenuCharacterAnimatorHandling);

void MenuCharacterAnimatorHandling::OnEnable() {
  if (Animator* a = characterAnimator.get(); a && !animationName.empty()) a->Play(animationName, -1, 0);
  // The callback keeps its own reference and resolves it only when it fires, so a source destroyed
  // during the delay is passed over.
  Ref<AudioSource> audio = audioToPlay;
  Invoke([audio] {
    if (AudioSource* s = audio.get()) s->Play();
  }, kAudioDelay);
}

void MenuCharacterAnimatorHandling::Fields(FieldVisitor& v) {
  v.Field("characterAnimator", characterAnimator);
  v.Field("animationName", animationName);
  v.Field("audioToPlay", audioToPlay);
}
