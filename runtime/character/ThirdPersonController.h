// ThirdPersonController: the walking character. A kinematic capsule (its object's
// origin at the feet) moved by capsule sweeps through the physics world each fixed
// step: it slides along walls and vehicles, climbs steps and kerbs up to `stepHeight`,
// walks slopes up to `slopeLimit`, follows the ground down stairs, and falls under
// gravity where there is none. It is never pushed into a collider, so it cannot walk
// through a bus or a building. Input: a direction in camera space and a run flag, from
// WalkingControls for the player, or SetInput for characters the game drives itself.
#pragma once

#include <string>
#include <vector>

#include "runtime/character/WalkingInput.h"
#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Physics.h"

namespace bw {

class Animator;
class Collider;
class Transform;

class ThirdPersonController : public Component {
  BW_COMPONENT(ThirdPersonController)
 public:
  float radius = 0.3f;         // metres
  float height = 1.8f;         // metres, feet to the top of the head
  float stepHeight = 0.35f;    // metres: steps and kerbs up to this are climbed
  float slopeLimit = 45;       // degrees: steeper ground is not stood on
  float walkSpeed = 1.6f;      // m/s
  float runSpeed = 4.5f;       // m/s
  float acceleration = 14;     // m/s², towards the wanted speed (also to stop)
  float turnSpeed = 720;       // degrees per second, turning to face where it walks
  float skinWidth = 0.02f;     // metres kept free between the capsule and the world
  int layerMask = Physics::DefaultRaycastLayers;
  bool playerControlled = true;  // reads WalkingControls; else SetInput
  Ref<Transform> cameraTransform;  // the input's frame; unset: world axes (+z forward)
  Ref<Animator> animator;          // given "speed" (m/s) and "grounded" each step

  // The player character: the last enabled one with playerControlled.
  static ThirdPersonController* activePlayer();

  void SetInput(const WalkingInput& in) { input_ = in; }
  const WalkingInput& input() const { return input_; }
  bool isGrounded() const { return grounded_; }
  Vector3 velocity() const { return velocity_; }  // m/s, including the fall
  float speed() const;                            // horizontal, m/s
  // Degrees clockwise from +z, 0..360.
  float heading() const;
  // Trigger volumes the capsule overlapped after its last step, by creation order.
  const std::vector<Ref<Collider>>& triggers() const { return triggers_; }
  // The first of those on an object tagged `tag`, or null.
  Collider* TriggerTagged(const std::string& tag) const;
  // Puts the feet at `p` with no speed (spawning, leaving a vehicle).
  void Teleport(Vector3 p);
  // One step of `dt` seconds (FixedUpdate calls it).
  void Step(float dt);

  void Fields(FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Vector3 Bottom(Vector3 feet) const;  // lower sphere centre
  Vector3 Top(Vector3 feet) const;     // upper sphere centre
  bool Cast(Vector3 feet, Vector3 dir, float dist, RaycastHit* hit) const;
  bool Walkable(Vector3 n) const;
  bool GroundAt(const RaycastHit& hit, Vector3 feet, float* surface) const;
  Vector3 Depenetrate(Vector3 feet) const;
  Vector3 Slide(Vector3 feet, Vector3 move) const;
  Vector3 WantedVelocity() const;
  void Face(Vector3 dir, float dt);
  void GatherTriggers(Vector3 feet);

  WalkingInput input_;
  Vector3 velocity_;
  bool grounded_ = false;
  std::vector<Ref<Collider>> triggers_;
};

}  // namespace bw
