// CharacterTriggerSwap: on each idle copy of a playable character. When the walking
// player comes near (the copy's trigger volume) it greets, shows its bubble and offers
// the swap to its character; it looks at the player while the player is near and stands
// facing yaw 180 otherwise. While the player drives it neither greets nor offers.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

namespace bw {
class AudioSource;
}

class CharacterTriggerSwap : public bw::Behaviour {
  BW_COMPONENT(CharacterTriggerSwap)
 public:
  static constexpr float kRestYaw = 180;  // degrees, the copy's pose with nobody near

  int characterIndex = 0;
  bw::Ref<bw::GameObject> canvasData;  // the greeting bubble
  bw::Ref<bw::AudioSource> voice;
  bool playerInside = false;

  void Fields(bw::FieldVisitor& v) override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(bw::Collider* other) override;
  void OnTriggerStay(bw::Collider* other) override;
  void OnTriggerExit(bw::Collider* other) override;

  // The reactions to the active character (entering, staying, leaving the volume).
  void Entered(bw::GameObject* who);
  void Stayed(bw::GameObject* who);
  void Left(bw::GameObject* who);

 private:
  bool Overlapped() const;  // the walking active character stands in one of our volumes
  bool polledInside_ = false;
};
