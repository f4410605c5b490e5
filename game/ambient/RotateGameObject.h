// RotateGameObject: turns by a set Euler step every frame (windmill sails, wheels).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

class RotateGameObject : public bw::Behaviour {
  BW_COMPONENT(RotateGameObject)
 public:
  bw::Vector3 rotation;  // degrees a frame about the local x, y and z axes

  void Fields(bw::FieldVisitor& v) override;
  void Update() override;
};
