// The drifting object's goals and its easing towards them.
#include "game/openworld/RandomMovement.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"

using namespace bw;

BW_REGISTER_COMPONENT(RandomMovement);

namespace {
// The shortest wait between goals: an interval of 0 or less in the data must not spin a
// sequence on every frame or divide by zero.
constexpr float kMinInterval = 0.02f;
}  // namespace

void RandomMovement::Fields(FieldVisitor& v) {
  v.Field("radius", radius);
  v.Field("changeInterval", changeInterval);
  v.Field("centerPoint", centerPoint);
  v.Field("targetPosition", targetPosition);
}

void RandomMovement::Validate(std::vector<std::string>& problems) {
  if (radius < 0) problems.push_back("RandomMovement " + name() + ": radius is negative");
  if (changeInterval <= 0) problems.push_back("RandomMovement " + name() + ": changeInterval must be above 0");
}

Vector3 RandomMovement::InsideUnitSphere() {
  // Rejection from the cube: uniform in the ball, about two draws in three accepted.
  for (;;) {
    Vector3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1) return p;
  }
}

void RandomMovement::Start() {
  centerPoint = transform()->position();
  targetPosition = centerPoint;
  StartCoroutine(PickTargets());
}

Coroutine RandomMovement::PickTargets() {
  for (;;) {
    targetPosition = centerPoint + InsideUnitSphere() * radius;
    co_await WaitForSeconds(std::max(changeInterval, kMinInterval));
  }
}

void RandomMovement::Update() {
  float share = Mathf::Clamp01(Time::deltaTime() / std::max(changeInterval, kMinInterval));
  Vector3 p = transform()->position();
  transform()->SetPosition(p + (targetPosition - p) * share);
}
