// The follow camera: orbit by drag or stick, pulled in by walls.
#include "runtime/character/ThirdPersonCamera.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"
#include "runtime/input/Input.h"

namespace bw {
BW_REGISTER_COMPONENT(ThirdPersonCamera);

void ThirdPersonCamera::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("pivotHeight", pivotHeight);
  v.Field("distance", distance);
  v.Field("collisionRadius", collisionRadius);
  v.Field("returnSpeed", returnSpeed);
  v.Field("yaw", yaw);
  v.Field("pitch", pitch);
  v.Field("minPitch", minPitch);
  v.Field("maxPitch", maxPitch);
  v.Field("dragSensitivity", dragSensitivity);
  v.Field("stickSpeed", stickSpeed);
  v.Field("layerMask", layerMask);
}

void ThirdPersonCamera::Validate(std::vector<std::string>& problems) {
  const std::string who = "ThirdPersonCamera on \"" + gameObject()->name + "\": ";
  if (!target) problems.push_back(who + "no target");
  if (!(distance > 0)) problems.push_back(who + "distance must be above 0");
  if (!(collisionRadius > 0)) problems.push_back(who + "collisionRadius must be above 0");
  if (!(minPitch <= maxPitch) || minPitch < -89 || maxPitch > 89)
    problems.push_back(who + "pitch limits must be ordered and within -89..89 degrees");
}

void ThirdPersonCamera::Orbit(float dYaw, float dPitch) {
  yaw = std::fmod(yaw + dYaw, 360.0f);
  pitch = Mathf::Clamp(pitch + dPitch, minPitch, maxPitch);
}

Vector3 ThirdPersonCamera::pivot() const {
  Transform* t = target.get();
  return (t ? t->position() : Vector3{}) + Vector3{0, pivotHeight, 0};
}

void ThirdPersonCamera::ReadInput(float dt) {
  // Drags that began on the UI (the joystick, buttons) are the UI's.
  if ((Input::GetMouseButton(0) || Input::GetMouseButton(1)) && !Input::IsPointerOverUI(-1) &&
      Input::touchCount() == 0) {
    Vector2 m = Input::mousePosition();
    if (mouseFrame_ + 1 == Time::frameCount())
      Orbit((m.x - mouseLast_.x) * dragSensitivity, -(m.y - mouseLast_.y) * dragSensitivity);
    mouseLast_ = m;
    mouseFrame_ = Time::frameCount();
  }
  for (const Touch& t : Input::touches())
    if (!t.overUI && t.phase == TouchPhase::Moved) {
      Orbit(t.deltaPosition.x * dragSensitivity, -t.deltaPosition.y * dragSensitivity);
      break;  // one finger turns the camera
    }
  if (Input::gamepadConnected()) {
    float x = Input::GetGamepadAxis(GamepadAxis::RightX), y = Input::GetGamepadAxis(GamepadAxis::RightY);
    Orbit(x * stickSpeed * dt, y * stickSpeed * dt);
  }
}

void ThirdPersonCamera::Follow(float dt) {
  Vector3 p = pivot();
  Quaternion rot = Quaternion::Euler(pitch, yaw, 0);
  Vector3 back = rot * Vector3{0, 0, -1};
  float want = distance;
  RaycastHit hit;
  // The sphere starts at the pivot: a wall between the character and the camera stops
  // it, however near (in the end at the pivot itself, looking out of the head).
  if (Physics::CapsuleCast(p, p, collisionRadius, back, &hit, distance, layerMask, QueryTriggerInteraction::Ignore,
                           target.get()))
    want = std::max(0.0f, hit.distance);
  if (current_ < 0 || want < current_) current_ = want;  // in at once
  else current_ = Mathf::MoveTowards(current_, want, returnSpeed * dt);  // out gently
  transform()->SetPositionAndRotation(p + back * current_, rot);
}

void ThirdPersonCamera::Snap() {
  current_ = -1;
  Follow(0);
}

void ThirdPersonCamera::LateUpdate() {
  float dt = Time::deltaTime();
  ReadInput(dt);
  Follow(dt);
}

}  // namespace bw
