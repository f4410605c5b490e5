// A showroom character that plays its greeting from the start, with a sound one
// second later, every time it is shown.
#pragma once

#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace bw {
class Animator;
class AudioSource;
}  // namespace bw

class MenuCharacterAnimatorHandling : public bw::Behaviour {
  BW_COMPONENT(MenuCharacterAnimatorHandling)
 public:
  static constexpr float kAudioDelay = 1;  // seconds of game time

  bw::Ref<bw::Animator> characterAnimator;
  std::string animationName;
  bw::Ref<bw::AudioSource> audioToPlay;

  void OnEnable() override;
  void Fields(bw::FieldVisitor& v) override;
};
