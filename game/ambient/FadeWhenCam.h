// FadeWhenCam: a wall that turns see-through while the chase camera's sight line (a
// collider reaching from the camera to the bus) is inside the wall's trigger volume, so
// the player always sees the bus.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/render/MeshRenderer.h"

class FadeWhenCam : public bw::Behaviour {
  BW_COMPONENT(FadeWhenCam)
 public:
  // The see-through copy's colour: a faint cyan ghost of the wall.
  static constexpr bw::Color kSeeThrough{0, 1, 1, 0.1f};

  bw::Ref<bw::MeshRenderer> render;         // its mesh renderer (the one on this object when not set)
  bw::Ref<bw::Material> originalMaterial;   // the wall's own look
  bw::Ref<bw::Material> newMaterial;        // the see-through copy, made on first use

  bool faded() const;

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(bw::Collider* other) override;
  void OnTriggerExit(bw::Collider* other) override;
};
