// BlobShadow: a dark soft disc under an object, a cheap stand-in for a real shadow
// (and the only one where the quality level turns the sun's shadows off).
//
// Scene data: {"type": "BlobShadow", "size": [2.6, 11.5], "opacity": 0.55,
//              "projectToGround": true, "maxDistance": 4, "groundLayers": 256}
// The disc (size: metres across along the object's x and z) lies flat at the object's
// position. With projectToGround it is instead cast straight down from the object onto
// the first collider of `groundLayers` within maxDistance metres, tilted to the ground's
// slope and fading with the drop; with nothing below it is hidden.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"
#include "runtime/render/Material.h"

namespace bw {

class MeshRenderer;

class BlobShadow : public Component {
  BW_COMPONENT(BlobShadow)
 public:
  Vector2 size{2, 2};
  float opacity = 0.55f;         // alpha at the middle of the disc
  bool projectToGround = false;
  float maxDistance = 4;         // metres
  int groundLayers = 1 << 8;     // "Ground"
  Ref<Material> material;        // null: a black soft disc made on first use

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The drawn disc's object (a child), made on wake.
  GameObject* disc() const { return disc_.get(); }

 private:
  void Place();
  Ref<GameObject> disc_;
  Ref<MeshRenderer> renderer_;
};

}  // namespace bw
