// LookAt: faces the player's vehicle exactly, every frame.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class LookAt : public bw::Behaviour {
  BW_COMPONENT(LookAt)
 public:
  bw::Ref<bw::Transform> target;  // the scene's player vehicle when not set

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
