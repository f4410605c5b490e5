// myITSEdit: on each traffic car. The driver's emoji reaction above the car, and the
// switch that removes the car when a stop sequence needs a clear road.
#pragma once

#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {
class Animator;
class Transform;
}  // namespace bw

class myITSEdit : public bw::Behaviour {
  BW_COMPONENT(myITSEdit)
 public:
  // Game seconds an emoji stays up.
  static constexpr double kReactionSeconds = 1.6666666;

  bw::Ref<bw::GameObject> myRoot;
  bw::Ref<bw::GameObject> myCanvas;  // world-space emoji panel
  std::vector<bw::Ref<bw::Animator>> emojies;
  int index = 0;
  bool look = false;

  void TurnOff();
  void EmojiReaction();
  bw::Coroutine Reaction();

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Start() override;
  void Update() override;

 private:
  bw::Ref<bw::Transform> camera_;  // the driving camera the panel faces
};
