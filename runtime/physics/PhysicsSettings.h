// PhysicsSettings: a scene's own physics settings, from its data: which pairs of layers
// never collide. For example
//   {"type": "PhysicsSettings", "ignoreCollisions": [{"layer1": "TrafficCar", "layer2": "Trigger"}]}
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Component.h"

namespace bw {

class PhysicsSettings : public Component {
  BW_COMPONENT(PhysicsSettings)
 public:
  struct LayerPair {
    std::string layer1, layer2;  // layer names (see NameToLayer)
    void Fields(FieldVisitor& v);
  };
  // Applied to the layer collision matrix in Awake (an unknown name is an error and
  // that pair is skipped); what this component changed is undone when it goes, so the
  // settings last as long as the scene that carries them. Another live PhysicsSettings
  // (the next scene's, woken before this one went) keeps the pairs it lists.
  std::vector<LayerPair> ignoreCollisions;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  // Ignores the listed pairs that are not ignored yet, noting them as this one's.
  void Apply(bool report);

  std::vector<std::pair<int, int>> applied_;  // pairs this component switched off
  bool awake_ = false;
};

}  // namespace bw
