// Contact relays and proximity pulses.
#include "runtime/components/ContactRelay.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"

namespace bw {
// Turns tagged touches and pulses into scene events. Enabled relays keep themselves in one shared
// list; ProximityPulse::Pulse finds its source by tag, walks a copy of that list and calls Near on
// relays in reach, which checks the tag again before raising onNear.
BW_REGISTER_COMPONENT(ContactRelay);
BW_REGISTER_COMPONENT(ProximityPulse);

namespace {
// The collider's own object, its body's and its root: a bus's body colliders may sit on
// children while the tag is on the bus.
bool Tagged(Collider* c, const std::string& tag) {
  // An empty tag matches nothing, so a relay left without one stays silent.
  if (!c || tag.empty()) return false;
  if (c->gameObject()->CompareTag(tag)) return true;
  if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject()->CompareTag(tag)) return true;
  return c->transform()->root()->gameObject()->CompareTag(tag);
}
}  // namespace

void ContactRelay::Fields(FieldVisitor& v) {
  v.Field("otherTag", otherTag);
  v.Field("collisions", collisions);
  v.Field("triggers", triggers);
  v.Field("minImpactSpeed", minImpactSpeed);
  v.Event("onContact", onContact);
  v.Event("onNear", onNear);
}

std::vector<ContactRelay*>& ContactRelay::Registry() {
  static std::vector<ContactRelay*> relays;
  return relays;
}
const std::vector<ContactRelay*>& ContactRelay::Active() { return Registry(); }

void ContactRelay::OnEnable() { Registry().push_back(this); }
// The list holds raw pointers, so a relay must leave it when disabled.
void ContactRelay::OnDisable() { std::erase(Registry(), this); }

void ContactRelay::OnCollisionEnter(const Collision& c) {
  if (!collisions || !Tagged(c.collider, otherTag)) return;
  // A speed equal to the minimum still counts, and the default of 0 lets every tagged collision
  // through.
  if (c.relativeVelocity.magnitude() < minImpactSpeed) return;
  onContact.Invoke();
}

void ContactRelay::OnTriggerEnter(Collider* other) {
  if (triggers && Tagged(other, otherTag)) onContact.Invoke();
}

bool ContactRelay::Near(GameObject* source) {
  // Enabled state is not checked here; Pulse does that before calling.
  if (!source || otherTag.empty() || !source->CompareTag(otherTag)) return false;
  onNear.Invoke();
  return true;
}

void ProximityPulse::Fields(FieldVisitor& v) {
  v.Field("sourceTag", sourceTag);
  v.Field("radius", radius);
}

void ProximityPulse::Operations(OperationVisitor& o) { o.Op("Pulse", this, &ProximityPulse::Pulse); }

int ProximityPulse::Pulse() {
  GameObject* source = sourceTag.empty() ? nullptr : GameObject::FindWithTag(sourceTag);
  if (!source) return 0;
  Vector3 at = source->transform()->position();
  // A relay's event may switch relays off or destroy them: work on references.
  std::vector<Ref<ContactRelay>> relays(ContactRelay::Active().begin(), ContactRelay::Active().end());
  int heard = 0;
  for (Ref<ContactRelay>& ref : relays) {
    ContactRelay* r = ref.get();
    // Checked just before each call, since an earlier relay's event may have changed this one. The
    // source does not hear itself.
    if (!r || !r->isActiveAndEnabled() || r->gameObject() == source) continue;
    Vector3 d = r->transform()->position() - at;
    // Height is ignored and the edge counts: with radius 20, an offset of (12, 5, 16) gives 144 +
    // 256 = 400, which is in reach.
    if (d.x * d.x + d.z * d.z <= radius * radius && r->Near(source)) ++heard;
  }
  return heard;
}

}  // namespace bw
