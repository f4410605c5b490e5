// ScrollMaterial: running water. Moves its renderer's texture along v at a steady speed,
// on a copy of the material of its own, so other users of that material stay still.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/render/MeshRenderer.h"

class ScrollMaterial : public bw::Behaviour {
  BW_COMPONENT(ScrollMaterial)
 public:
  float scrollSpeed = 0.5f;          // texture units per second of game time
  bw::Ref<bw::MeshRenderer> rend;    // its renderer (the one on this object when not set)
  bw::Vector2 offset;                // the texture offset written each frame

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  bw::Ref<bw::Material> own_;  // the renderer's own copy
};
