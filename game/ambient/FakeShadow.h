// FakeShadow: keeps a blob shadow (a BlobShadow on the same object) under a vehicle: at
// the vehicle's x and z, at a wheel's height, turned with the vehicle's heading. Outside
// the main menu it leaves its parent on its first frame, so the vehicle's pitch and roll
// never tip it into the ground; in the menu's showroom it stays on its bus. The disc is
// shown only while the vehicle is.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class FakeShadow : public bw::Behaviour {
  BW_COMPONENT(FakeShadow)
 public:
  static constexpr int kMainMenuScene = 1;  // build index where it stays attached

  bw::Ref<bw::Transform> Target;        // the vehicle
  bw::Ref<bw::Transform> anyTyreModel;  // a wheel model whose height is used
  float yOffset = 0;                    // metres from that wheel's height (minus its radius, for the ground)

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};
