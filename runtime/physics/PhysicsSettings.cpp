// PhysicsSettings: scene data for the layer collision matrix.
#include "runtime/physics/PhysicsSettings.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Physics.h"

namespace bw {

// Resolves the layer names from scene data into pairs ignored in the shared layer matrix on Awake,
// and on destruction re-enables the pairs it had switched off itself.
BW_REGISTER_COMPONENT(PhysicsSettings);

void PhysicsSettings::LayerPair::Fields(FieldVisitor& v) {
  v.Field("layer1", layer1);
  v.Field("layer2", layer2);
}

void PhysicsSettings::Fields(FieldVisitor& v) { v.Field("ignoreCollisions", ignoreCollisions); }

void PhysicsSettings::Awake() {
  awake_ = true;
  Apply(true);
}

void PhysicsSettings::Apply(bool report) {
  for (const LayerPair& p : ignoreCollisions) {
    const int a = NameToLayer(p.layer1);
    const int b = NameToLayer(p.layer2);
    if (a < 0 || b < 0) {
      if (report)
        Debug::LogError("'" + gameObject()->path() + "': PhysicsSettings: unknown layer in pair '" + p.layer1 +
                        "', '" + p.layer2 + "'; skipped");
      continue;
    }
    // A pair already ignored, by another component or by an earlier entry in either order, is not
    // recorded, so OnDestroy leaves it alone.
    if (Physics::GetIgnoreLayerCollision(a, b)) continue;
    Physics::IgnoreLayerCollision(a, b, true);
    applied_.emplace_back(a, b);
  }
}

void PhysicsSettings::OnDestroy() {
  for (auto [a, b] : applied_) Physics::IgnoreLayerCollision(a, b, false);
  applied_.clear();
  awake_ = false;
  // Another component listing one of these pairs may have found it already ignored and not
  // recorded it; applying again makes it the owner. Its Awake already reported unknown names, so
  // this pass stays quiet.
  for (PhysicsSettings* other : FindObjectsOfType<PhysicsSettings>(true))
    if (other != this && other->awake_) other->Apply(false);
}

}  // namespace bw
