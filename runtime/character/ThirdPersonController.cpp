// The walking character's capsule: sweep, slide, step up, snap down, fall.
#include "runtime/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/Collider.h"

namespace bw {
BW_REGISTER_COMPONENT(ThirdPersonController);

namespace {
std::vector<ThirdPersonController*> g_players;  // enabled player characters, oldest first
BW_RESET_GLOBAL("ThirdPersonController players", Values, [] { g_players.clear(); });

constexpr int kSlideIterations = 4;
constexpr int kDepenetrateIterations = 3;
constexpr float kEpsilon = 1e-5f;

Vector3 Horizontal(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

void ThirdPersonController::Fields(FieldVisitor& v) {
  v.Field("radius", radius);
  v.Field("height", height);
  v.Field("stepHeight", stepHeight);
  v.Field("slopeLimit", slopeLimit);
  v.Field("walkSpeed", walkSpeed);
  v.Field("runSpeed", runSpeed);
  v.Field("acceleration", acceleration);
  v.Field("turnSpeed", turnSpeed);
  v.Field("skinWidth", skinWidth);
  v.Field("layerMask", layerMask);
  v.Field("playerControlled", playerControlled);
  v.Field("cameraTransform", cameraTransform);
  v.Field("animator", animator);
}

void ThirdPersonController::Validate(std::vector<std::string>& problems) {
  const std::string who = "ThirdPersonController on \"" + gameObject()->name + "\": ";
  if (!(radius > 0)) problems.push_back(who + "radius must be above 0");
  if (!(height >= 2 * radius)) problems.push_back(who + "height must be at least twice the radius");
  if (!(stepHeight >= 0) || !(stepHeight < height - radius))
    problems.push_back(who + "stepHeight must be 0 or more and below height - radius");
  if (!(slopeLimit > 0 && slopeLimit < 90)) problems.push_back(who + "slopeLimit must be between 0 and 90 degrees");
  if (!(walkSpeed >= 0) || !(runSpeed >= 0)) problems.push_back(who + "walkSpeed and runSpeed must not be negative");
  if (!(acceleration > 0)) problems.push_back(who + "acceleration must be above 0");
  if (!(skinWidth > 0) || (radius > 0 && skinWidth >= radius)) problems.push_back(who + "skinWidth must be above 0 and below the radius");
}

ThirdPersonController* ThirdPersonController::activePlayer() {
  for (auto it = g_players.rbegin(); it != g_players.rend(); ++it)
    if ((*it)->playerControlled) return *it;
  return nullptr;
}

void ThirdPersonController::OnEnable() {
  std::erase(g_players, this);
  g_players.push_back(this);
}

void ThirdPersonController::OnDisable() {
  std::erase(g_players, this);
  velocity_ = {};
  triggers_.clear();
}

float ThirdPersonController::speed() const { return Horizontal(velocity_).magnitude(); }

float ThirdPersonController::heading() const {
  Vector3 f = transform()->forward();
  float yaw = std::atan2(f.x, f.z) * kRad2Deg;
  return yaw < 0 ? yaw + 360 : yaw;
}

Collider* ThirdPersonController::TriggerTagged(const std::string& tag) const {
  for (const Ref<Collider>& r : triggers_)
    if (Collider* c = r.get(); c && c->gameObject()->CompareTag(tag)) return c;
  return nullptr;
}

void ThirdPersonController::Teleport(Vector3 p) {
  transform()->SetPosition(p);
  velocity_ = {};
  grounded_ = false;
}

Vector3 ThirdPersonController::Bottom(Vector3 feet) const { return feet + Vector3{0, radius, 0}; }
Vector3 ThirdPersonController::Top(Vector3 feet) const {
  return feet + Vector3{0, std::max(radius, height - radius), 0};
}

bool ThirdPersonController::Cast(Vector3 feet, Vector3 dir, float dist, RaycastHit* hit) const {
  return Physics::CapsuleCast(Bottom(feet), Top(feet), radius, dir, hit, dist, layerMask,
                              QueryTriggerInteraction::Ignore, transform());
}

bool ThirdPersonController::Walkable(Vector3 n) const {
  return n.y >= std::cos(slopeLimit * kDeg2Rad) - 1e-4f;
}

// Whether what the downward sweep met can be stood on, and the height of the surface
// under the feet. A step's edge meets the round bottom at a slant, so the surface itself
// is asked with short rays: just past the touching point (the step's top), then under the
// capsule's axis (the floor beside a steep face).
bool ThirdPersonController::GroundAt(const RaycastHit& hit, Vector3 feet, float* surface) const {
  *surface = hit.point.y;
  if (Walkable(hit.normal)) return true;
  Vector3 away = Horizontal(hit.point - feet);
  Vector3 probe = hit.point + (away.sqrMagnitude() > kEpsilon ? away.normalized() * 0.02f : Vector3{}) +
                  Vector3{0, 0.05f, 0};
  RaycastHit ray;
  if (Physics::Raycast(probe, Vector3{0, -1, 0}, 0.1f, layerMask, &ray, QueryTriggerInteraction::Ignore) &&
      Walkable(ray.normal) && !ray.transform->IsChildOf(transform())) {
    *surface = ray.point.y;
    return true;
  }
  Vector3 centre = Bottom(feet);
  float reach = radius + skinWidth + hit.distance + 0.05f;
  if (Physics::Raycast(centre, Vector3{0, -1, 0}, reach, layerMask, &ray, QueryTriggerInteraction::Ignore) &&
      Walkable(ray.normal) && !ray.transform->IsChildOf(transform())) {
    *surface = ray.point.y;
    return true;
  }
  return false;
}

Vector3 ThirdPersonController::Depenetrate(Vector3 feet) const {
  for (int i = 0; i < kDepenetrateIterations; ++i) {
    Vector3 push = Physics::CapsulePenetration(Bottom(feet), Top(feet), radius, layerMask, transform());
    float m = push.magnitude();
    if (m < 1e-4f) break;
    feet += push + push * (skinWidth / m);
  }
  return feet;
}

// Moves by `move`, sliding along what it meets: walkable ground bends the move along
// its slope; walls and slopes too steep to stand on take away the part that goes into
// them, horizontally, so they are never climbed.
Vector3 ThirdPersonController::Slide(Vector3 feet, Vector3 move) const {
  for (int i = 0; i < kSlideIterations; ++i) {
    float dist = move.magnitude();
    if (dist < kEpsilon) break;
    Vector3 dir = move / dist;
    RaycastHit hit;
    if (!Cast(feet, dir, dist + skinWidth, &hit)) {
      feet += move;
      break;
    }
    float travel = std::max(0.0f, hit.distance - skinWidth);
    feet += dir * travel;
    Vector3 rest = move * ((dist - travel) / dist);
    Vector3 n = hit.normal;
    if (Walkable(n)) {
      rest = rest - n * Vector3::Dot(rest, n);
    } else {
      Vector3 nh = Horizontal(n);
      if (nh.sqrMagnitude() < kEpsilon) break;
      nh = nh.normalized();
      rest = rest - nh * Vector3::Dot(rest, nh);
      rest.y = std::min(rest.y, 0.0f);
    }
    move = rest;
  }
  return feet;
}

Vector3 ThirdPersonController::WantedVelocity() const {
  Vector2 m = ClampMove(input_.move);
  if (m.magnitude() < 1e-2f) return {};
  Vector3 fwd{0, 0, 1}, right{1, 0, 0};
  if (Transform* cam = cameraTransform.get()) {
    Vector3 f = Horizontal(cam->forward());
    if (f.sqrMagnitude() < 1e-6f) f = Horizontal(cam->up());  // looking straight down
    if (f.sqrMagnitude() > 1e-6f) {
      fwd = f.normalized();
      right = Vector3{fwd.z, 0, -fwd.x};
    }
  }
  float s = input_.run ? runSpeed : walkSpeed;
  return (right * m.x + fwd * m.y) * s;
}

void ThirdPersonController::Face(Vector3 dir, float dt) {
  Vector3 d = Horizontal(dir);
  if (d.sqrMagnitude() < 1e-4f) return;
  float want = std::atan2(d.x, d.z) * kRad2Deg;
  float now = heading();
  float delta = Mathf::DeltaAngle(now, want);
  float turn = Mathf::Clamp(delta, -turnSpeed * dt, turnSpeed * dt);
  transform()->SetRotation(Quaternion::Euler(0, now + turn, 0));
}

void ThirdPersonController::GatherTriggers(Vector3 feet) {
  triggers_.clear();
  for (Collider* c : Physics::OverlapCapsule(Bottom(feet), Top(feet), radius, Physics::AllLayers,
                                             QueryTriggerInteraction::Collide, transform()))
    if (c->isTrigger) triggers_.emplace_back(c);
}

void ThirdPersonController::FixedUpdate() {
  if (playerControlled) input_ = WalkingControls::Get();
  Step(Time::deltaTime());
}

void ThirdPersonController::Step(float dt) {
  if (!(dt > 0)) return;
  Vector3 start = transform()->position();
  Vector3 feet = Depenetrate(start);

  // Horizontal speed eases towards the wanted one; the fall builds under gravity.
  Vector3 want = WantedVelocity();
  Vector3 flat = Vector3::MoveTowards(Horizontal(velocity_), want, acceleration * dt);
  float fall = grounded_ ? 0.0f : velocity_.y + Physics::gravity().y * dt;
  Vector3 move = flat * dt;

  // Up by a step, across, and down onto what is below: a step or kerb is climbed, a
  // wall stays a wall. Where that lands on nothing walkable, the move is tried again
  // flat (no climbing onto steep faces).
  bool landed = false;
  Vector3 end = feet;
  for (int attempt = 0; attempt < 2 && !landed; ++attempt) {
    bool climb = attempt == 0 && grounded_ && move.sqrMagnitude() > kEpsilon * kEpsilon && stepHeight > 0;
    if (attempt == 1 && !grounded_) break;
    Vector3 p = feet;
    float up = 0;
    if (climb) {
      RaycastHit ceiling;
      up = stepHeight;
      if (Cast(p, Vector3{0, 1, 0}, stepHeight + skinWidth, &ceiling)) up = std::max(0.0f, ceiling.distance - skinWidth);
      p.y += up;
    }
    p = Slide(p, move);
    float down = up + (grounded_ ? stepHeight : 0.0f) + std::max(0.0f, -fall * dt);
    RaycastHit ground;
    bool hit = down > 0 && Cast(p, Vector3{0, -1, 0}, down + skinWidth, &ground);
    float surface = 0;
    // Ground higher than a step above where the feet were is an edge reached, not a step.
    if (hit && GroundAt(ground, p, &surface) && surface <= feet.y + stepHeight + skinWidth) {
      p.y -= std::max(0.0f, ground.distance - skinWidth);
      end = p;
      landed = true;
    } else if (!climb || attempt == 1) {
      // Airborne: down by this step's fall only (a step-up is taken back).
      float drop = std::max(0.0f, -fall * dt) + up;
      if (hit) drop = std::min(drop, std::max(0.0f, ground.distance - skinWidth));
      p.y -= drop;
      end = p;
      break;
    }
  }
  if (!landed && grounded_) fall = 0;  // walked off an edge: the fall starts now
  grounded_ = landed;
  if (landed) fall = 0;
  if (fall > 0) fall = 0;  // nothing throws the character up (no jumping)

  transform()->SetPosition(end);
  velocity_ = Horizontal(end - feet) / dt;
  // Speed kept is what the world let it make, not what was wanted.
  if (velocity_.magnitude() > flat.magnitude() + 1e-3f) velocity_ = velocity_.normalized() * flat.magnitude();
  velocity_.y = fall;
  Face(want.sqrMagnitude() > 0 ? want : Vector3{}, dt);
  GatherTriggers(end);

  if (Animator* a = animator.get()) {
    a->SetFloat("speed", speed());
    a->SetBool("grounded", grounded_);
  }
}

}  // namespace bw
