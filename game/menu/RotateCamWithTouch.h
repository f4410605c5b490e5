// RotateCamWithTouch: the showroom camera of the main menu. It follows the spawn area
// from behind, orbits it by drags, eases back to rest after a pause, has one preset
// per menu screen, and makes a slow full turn after a purchase.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/ui/UIEvents.h"

namespace bw {
class Camera;
class Transform;
}  // namespace bw

class RotateCamWithTouch : public bw::Behaviour {
  BW_COMPONENT(RotateCamWithTouch)
 public:
  // Seconds of game time before the clock counts as running: until then the follow
  // snaps to the target instead of easing.
  static constexpr double kSnapUntil = 1;
  // Seconds without an orbit change before an automatic reset may start.
  static constexpr float kOrbitResetDelay = 2;
  // Degrees per frame of the post-purchase turn, and where it ends.
  static constexpr float kTurnStep = 1, kTurnEnd = 360;

  bw::Ref<bw::Transform> playerCar;
  bw::Ref<bw::Camera> thisCam;  // found among the children when it wakes
  bw::Ref<bw::Transform> pivot;
  bool useOrbitInTPSCameraMode = true;
  float TPSDistance = 6;
  float TPSHeight = 2;
  float TPSRotationDamping = 5;
  float TPSPitchAngle = 7;  // degrees about x
  float TPSYawAngle = 0;    // degrees about z
  float TPSOffsetX = 0;
  float TPSOffsetY = 0.5f;
  bw::Vector3 TPSOffset{0, 0, 0.25f};
  float orbitX = 0, orbitY = 0;  // degrees
  float FOV = 60;
  float minOrbitY = -20, maxOrbitY = 80;
  float orbitXSpeed = 50, orbitYSpeed = 50;
  float orbitSmooth = 10;
  bool orbitReset = false;

  // Presets.
  void MainMenu();
  void Buy();
  void V360();
  void Rims();
  void Windows();
  void Neons();
  void Horns();
  void CharacterSelection();
  // 1: dragging allowed, no automatic reset; 0: no dragging, reset now and after pauses.
  void ChangeRccCamCustom(int count);
  void OnDrag(const bw::PointerEventData& pointerData);

  bool turning() const { return rotateAround; }
  bool resetting() const { return startChangingOrbit; }

  void Awake() override;
  void LateUpdate() override;
  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;

 private:
  void Follow(bw::Transform* target, float dt);
  void Orbit(float dt);
  void OrbitReset(float dt);

  bool rotateAround = false;
  bool stopDragging = false;
  bool resetOrbitExternally = false;
  bool startChangingOrbit = false;
  bw::Quaternion followRotation_;
  bw::Quaternion orbitRotation_;
  float resetTimer_ = 0;
  float lastOrbitX_ = 0, lastOrbitY_ = 0;
};
