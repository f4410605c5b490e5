// The showroom camera: follow, orbit, reset, presets and the post-purchase turn.
#include "game/menu/RotateCamWithTouch.h"

#include <cmath>

#include "game/menu/MenuManager.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"

using namespace bw;

// Places the showroom camera behind a target once per frame, from a distance, a height and two
// orbit angles that presets, drags, the post-purchase turn and the reset all write to. LateUpdate
// first positions the camera, then eases the orbit rotation and field of view toward their goals,
// and last decides whether the angles drift back to zero. The camera therefore uses the orbit
// rotation eased in the frame before. Presets only set values: angles and field of view glide to
// them, while distance, height, offsets and pitch apply at the next frame. When the turn ends, the
// camera returns to the main preset and asks the menu to open the garage.
BW_REGISTER_COMPONENT(RotateCamWithTouch);

void RotateCamWithTouch::Awake() {
  if (!thisCam) thisCam = gameObject()->GetComponentInChildren<Camera>(true);
  // Starting from the current angles keeps the first OrbitReset from taking the scene's initial
  // orbit for a change and restarting the pause.
  lastOrbitX_ = orbitX;
  lastOrbitY_ = orbitY;
}

void RotateCamWithTouch::Fields(FieldVisitor& v) {
  v.Field("playerCar", playerCar);
  v.Field("thisCam", thisCam);
  v.Field("pivot", pivot);
  v.Field("useOrbitInTPSCameraMode", useOrbitInTPSCameraMode);
  v.Field("TPSDistance", TPSDistance);
  v.Field("TPSHeight", TPSHeight);
  v.Field("TPSRotationDamping", TPSRotationDamping);
  v.Field("TPSPitchAngle", TPSPitchAngle);
  v.Field("TPSYawAngle", TPSYawAngle);
  v.Field("TPSOffsetX", TPSOffsetX);
  v.Field("TPSOffsetY", TPSOffsetY);
  v.Field("TPSOffset", TPSOffset);
  v.Field("orbitX", orbitX);
  v.Field("orbitY", orbitY);
  v.Field("FOV", FOV);
  v.Field("minOrbitY", minOrbitY);
  v.Field("maxOrbitY", maxOrbitY);
  v.Field("orbitXSpeed", orbitXSpeed);
  v.Field("orbitYSpeed", orbitYSpeed);
  v.Field("orbitSmooth", orbitSmooth);
  v.Field("orbitReset", orbitReset);
  v.Field("rotateAround", rotateAround);
  v.Field("stopDragging", stopDragging);
  v.Field("resetOrbitExternally", resetOrbitExternally);
  v.Field("startChangingOrbit", startChangingOrbit);
}

void RotateCamWithTouch::Operations(OperationVisitor& o) {
  o.Op("MainMenu", this, &RotateCamWithTouch::MainMenu);
  o.Op("Buy", this, &RotateCamWithTouch::Buy);
  o.Op("V360", this, &RotateCamWithTouch::V360);
  o.Op("Rims", this, &RotateCamWithTouch::Rims);
  o.Op("Windows", this, &RotateCamWithTouch::Windows);
  o.Op("Neons", this, &RotateCamWithTouch::Neons);
  o.Op("Horns", this, &RotateCamWithTouch::Horns);
  o.Op("CharacterSelection", this, &RotateCamWithTouch::CharacterSelection);
  o.Op("ChangeRccCamCustom", this, &RotateCamWithTouch::ChangeRccCamCustom);
}

// --- Presets (a value a preset leaves out stays as it is).

void RotateCamWithTouch::MainMenu() {
  orbitSmooth = 1;
  TPSDistance = 14;
  TPSHeight = 5.8f;
  FOV = 60;
  TPSOffsetX = -3;
  TPSOffsetY = 0.7f;
  TPSPitchAngle = 0;
  orbitX = 0;
  orbitY = -20;
}

void RotateCamWithTouch::Buy() {
  orbitSmooth = 1;
  TPSDistance = 12;
  TPSHeight = 5.8f;
  FOV = 60;
  TPSOffsetX = 0;
  TPSOffsetY = 0.7f;
  TPSPitchAngle = 0;
  // The turn starts a quarter further on and Orbit carries it to 360: from 0 it runs from 90 and
  // takes 270 frames.
  orbitX += 90;
  rotateAround = true;
}

// Leaves both orbit angles alone, so the view keeps its current direction.
void RotateCamWithTouch::V360() {
  orbitSmooth = 1;
  TPSDistance = 12;
  TPSHeight = 5.8f;
  FOV = 60;
  TPSOffsetX = 0;
  TPSOffsetY = 0.7f;
  TPSPitchAngle = 0;
}

void RotateCamWithTouch::Rims() {
  orbitSmooth = 10;
  TPSHeight = 5.8f;
  FOV = 50;
  TPSOffsetX = -0.5f;
  TPSOffsetY = 1.1f;
  TPSPitchAngle = 0;
  orbitX = -55.8f;
  // Below the default minOrbitY of -20, so Orbit raises it to -20 unless the scene sets a lower
  // limit.
  orbitY = -25;
}

void RotateCamWithTouch::Windows() {
  orbitSmooth = 10;
  TPSHeight = 7.2f;
  FOV = 50;
  TPSOffsetX = -3;
  TPSOffsetY = 0.7f;
  TPSPitchAngle = 3.5f;
  orbitX = 0;
  orbitY = -20;
}

void RotateCamWithTouch::Neons() {
  orbitSmooth = 10;
  TPSHeight = 5.8f;
  FOV = 45;
  TPSOffsetX = -3;
  TPSOffsetY = 0.6f;
  TPSPitchAngle = 3.5f;
  orbitX = 0;
  orbitY = -20;
}

void RotateCamWithTouch::Horns() {
  orbitSmooth = 10;
  TPSHeight = 5.8f;
  FOV = 60;
  TPSOffsetX = 0;
  TPSOffsetY = 0.6f;
  TPSPitchAngle = 3.5f;
  orbitX = 0;
  orbitY = -20;
}

void RotateCamWithTouch::CharacterSelection() {
  orbitSmooth = 10;
  TPSHeight = 5.8f;
  FOV = 32;
  TPSOffsetX = 0;
  TPSOffsetY = 0.4f;
  TPSPitchAngle = 3.5f;
  orbitX = 4;
  orbitY = -25;
}

// Other values do nothing. Passing 1 does not cancel a reset already under way; the next drag
// does.
void RotateCamWithTouch::ChangeRccCamCustom(int count) {
  if (count == 1) {
    stopDragging = false;
    orbitReset = false;
  } else if (count == 0) {
    stopDragging = true;
    orbitReset = true;
    resetOrbitExternally = true;
  }
}

void RotateCamWithTouch::OnDrag(const PointerEventData& pointerData) {
  if (stopDragging) return;
  // With the default speed of 50, a drag of 100 units turns the orbit by 100 * 50 / 1000 = 5
  // degrees. The vertical limits are applied later, in Orbit.
  orbitX += pointerData.delta.x * orbitXSpeed / 1000;
  orbitY -= pointerData.delta.y * orbitYSpeed / 1000;
  // A drag restarts the pause and cancels a running reset, so the camera does not pull against the
  // finger.
  resetTimer_ = kOrbitResetDelay;
  startChangingOrbit = false;
  resetOrbitExternally = false;
}

// --- Once a frame, after every other update.

void RotateCamWithTouch::LateUpdate() {
  Transform* target = playerCar.get();
  // Without an active target the camera stays where it is, and the turn and the reset wait too.
  if (!target || !target->gameObject()->activeInHierarchy()) return;
  const float dt = Time::deltaTime();
  Follow(target, dt);
  if (Transform* p = pivot.get()) {
    // Any shift or tilt of the pivot fades back to its rest pose.
    p->SetLocalPosition(Vector3::Lerp(p->localPosition(), Vector3::zero(), Mathf::Clamp01(dt * 10)));
    p->SetLocalRotation(Quaternion::Slerp(p->localRotation(), Quaternion::identity(), dt * 10));
  }
  if (useOrbitInTPSCameraMode) Orbit(dt);
  OrbitReset(dt);
}

void RotateCamWithTouch::Follow(Transform* target, float dt) {
  Quaternion wanted = target->rotation();
  // The exponential makes the easing independent of frame rate: at damping 5, one step of 0.1 s
  // covers 1 - exp(-0.5), about 39 percent, the same as five steps of 0.02 s.
  if (Time::time() <= kSnapUntil) followRotation_ = wanted;
  else followRotation_ = Quaternion::Slerp(followRotation_, wanted, 1 - std::exp(-TPSRotationDamping * dt));

  Transform* t = transform();
  Vector3 direction = (followRotation_ * orbitRotation_) * Vector3::forward();
  Vector3 focus = target->position();
  t->SetPosition(focus - direction * TPSDistance + Vector3::up() * TPSHeight);
  Vector3 look = focus;
  if (TPSOffset.sqrMagnitude() >= 1e-10f) look = look + target->rotation() * TPSOffset;
  // The order matters: the sideways and upward shift comes after LookAt so that the target sits
  // off-centre. Shifted first, the camera would turn back to centre it. The extra pitch comes last
  // because LookAt would overwrite it.
  t->LookAt(look);
  t->SetPosition(t->position() + t->right() * TPSOffsetX + t->up() * TPSOffsetY);
  t->Rotate(Vector3(TPSPitchAngle, 0, TPSYawAngle));
}

void RotateCamWithTouch::Orbit(float dt) {
  orbitY = Mathf::Clamp(orbitY, minOrbitY, maxOrbitY);
  if (rotateAround) {
    orbitX += kTurnStep;
    // Tested before the wrap below: a turn begun at -55.8 + 90 = 34.2 reaches 360.2, which the
    // wrap would take back to 0.2, and the turn would not end. The preset's orbitX of 0 is the
    // same direction as 360, so the view does not swing back.
    if (orbitX >= kTurnEnd) {
      MainMenu();
      orbitSmooth = 1;
      rotateAround = false;
      if (MenuManager* m = MenuManager::Instance) m->EnableMenu(m->garagePanel.get());
    }
  }
  // Keeps the angle small without changing the direction: 365 becomes 5.
  if (orbitX > 360) orbitX -= 360;
  if (orbitX < -360) orbitX += 360;
  orbitRotation_ = Quaternion::Slerp(orbitRotation_, Quaternion::Euler(orbitY, orbitX, 0), orbitSmooth * dt);
  // The factor is capped at 1 so that a long frame lands on FOV instead of overshooting it.
  if (Camera* cam = thisCam.get())
    cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, FOV, std::min(orbitSmooth * dt, 1.0f));
}

void RotateCamWithTouch::OrbitReset(float dt) {
  // Compares with the angles this method left last frame, so its own easing does not count as a
  // change, while drags, presets and the turn restart the pause.
  if (orbitX != lastOrbitX_ || orbitY != lastOrbitY_) resetTimer_ = kOrbitResetDelay;
  else resetTimer_ -= dt;

  if ((resetTimer_ <= 0 && orbitReset) || resetOrbitExternally) startChangingOrbit = true;
  if (startChangingOrbit) {
    // Covers a share of the remaining angle: at 0.05 s, k is 0.1 and 40 degrees becomes 36. Such
    // easing only approaches zero, so within 1 degree on both axes it snaps there and ends the
    // reset.
    float k = std::min(2 * dt, 1.0f);
    orbitX = Mathf::Lerp(orbitX, 0, k);
    orbitY = Mathf::Lerp(orbitY, 0, k);
    if (std::fabs(orbitX) <= 1 && std::fabs(orbitY) <= 1) {
      orbitX = 0;
      orbitY = 0;
      startChangingOrbit = false;
      resetOrbitExternally = false;
    }
  }
  lastOrbitX_ = orbitX;
  lastOrbitY_ = orbitY;
}
