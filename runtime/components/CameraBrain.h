// The camera blender and its virtual cameras. A virtual camera is a pose (its own
// transform, optionally aiming at a target); while the blender is enabled it carries
// its object (the rendering camera) to the live virtual camera of highest priority,
// blending over `blendTime` seconds. Disabled, it leaves the camera to its rig.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

namespace bw {

class VirtualCamera : public Component {
  BW_COMPONENT(VirtualCamera)
 public:
  int priority = 10;
  Ref<Transform> lookAt;  // aims at it every frame when set
  Ref<Transform> follow;  // keeps `followOffset` (in the target's frame) when set
  Vector3 followOffset{0, 3, -8};
  float fieldOfView = 60;

  void LookAt(Transform* t) { lookAt = t; }
  Vector3 Position() const;
  Quaternion Rotation() const;
  void Fields(FieldVisitor& v) override;
};

class CameraBrain : public Component {
  BW_COMPONENT(CameraBrain)
 public:
  float blendTime = 0.6f;  // seconds of game time
  // The virtual camera in control, null when none is live.
  VirtualCamera* liveCamera() const { return live_.get(); }
  float currentFieldOfView() const { return fov_; }
  // Back to the rig: zero local position, identity local rotation.
  void ResetLocalPose();

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  Ref<VirtualCamera> live_;
  float blend_ = 1;
  float fov_ = 60;
};

}  // namespace bw
