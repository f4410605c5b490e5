// ThirdPersonCamera: the follow camera of the walking character. It orbits a point
// above the target's feet: dragging the mouse (either button held), a touch that did not
// start on the UI, or the gamepad's right stick turn it about the vertical and tilt it.
// A sphere swept from that point out to the camera's place pulls it in in front of
// walls, so it never looks through them; once clear it eases back out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Physics.h"

namespace bw {

class Transform;

class ThirdPersonCamera : public Component {
  BW_COMPONENT(ThirdPersonCamera)
 public:
  Ref<Transform> target;       // the character (its feet)
  float pivotHeight = 1.5f;    // metres above the feet the camera looks at
  float distance = 4;          // metres from the pivot when nothing is in the way
  float collisionRadius = 0.2f;  // metres, of the sphere swept to find walls
  float returnSpeed = 3;       // m/s back out once the way is clear
  float yaw = 0;               // degrees about the vertical, 0 looks along +z
  float pitch = 15;            // degrees down
  float minPitch = -20, maxPitch = 70;
  float dragSensitivity = 0.2f;  // degrees per pixel of mouse or touch drag
  float stickSpeed = 150;        // degrees per second at full right stick
  int layerMask = Physics::DefaultRaycastLayers;

  // Turns the orbit by degrees (pitch clamped).
  void Orbit(float dYaw, float dPitch);
  // Metres from the pivot after the last update (less than `distance` behind a wall).
  float currentDistance() const { return current_; }
  Vector3 pivot() const;
  // Places the camera now (LateUpdate does it every frame).
  void Follow(float dt);
  // Puts the camera straight at its place (a new target, a respawn).
  void Snap();

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void LateUpdate() override;

 private:
  void ReadInput(float dt);
  float current_ = -1;
  Vector2 mouseLast_;        // where a held mouse was the frame before
  uint64_t mouseFrame_ = 0;  // and on which frame
};

}  // namespace bw
