// Contact relays: scene-wired events raised when an object of a given tag touches this
// one (a collision or a trigger entry) or makes itself heard nearby (a `ProximityPulse`,
// e.g. a horn), so scene data can make anything react without code of its own.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/Fields.h"

namespace bw {

class ContactRelay : public Component {
  BW_COMPONENT(ContactRelay)
 public:
  std::string otherTag;  // only objects with this tag (on the collider, its body or its root) count; scene data
  bool collisions = true;           // relay collisions that begin
  bool triggers = false;            // relay trigger entries
  float minImpactSpeed = 0;         // m/s of closing speed below which a collision is a mere touch
  UIEvent<> onContact;              // a tagged object ran into this one
  UIEvent<> onNear;                 // a tagged object pulsed within reach

  // Raises onNear when `source` carries otherTag (a pulse calls it); whether it did.
  bool Near(GameObject* source);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

  // The enabled relays, for pulses.
  static const std::vector<ContactRelay*>& Active();

 private:
  static std::vector<ContactRelay*>& Registry();
};

// Makes the first active object tagged `sourceTag` heard: `Pulse` raises onNear of
// every relay within `radius` metres of it (a horn honking at the cars around).
class ProximityPulse : public Component {
  BW_COMPONENT(ProximityPulse)
 public:
  std::string sourceTag;  // scene data; empty: nothing is heard
  float radius = 20;  // metres, on the ground plane

  // How many relays heard it.
  int Pulse();

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
};

}  // namespace bw
