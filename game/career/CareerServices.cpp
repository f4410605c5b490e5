// The career components' shared helpers.
#include "game/career/CareerServices.h"

#include <cmath>

#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Stateless helpers for yaw, bus recognition, error reporting and holding the bus. Those that take
// pointers treat null as a neutral case: yaw 0, not the player, or nothing done.
float CareerServices::RelativeYaw(float yawA, float yawB) {
  // fmod keeps the sign of its first operand, hence the correction below. Yaws 10 and 350 give
  // -340, then 20; yaws 350 and 10 give 340, then -20.
  float d = std::fmod(yawA - yawB, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float CareerServices::RelativeYaw(const Transform* a, const Transform* b) {
  if (!a || !b) return 0;
  return RelativeYaw(a->eulerAngles().y, b->eulerAngles().y);
}

bool CareerServices::IsPlayer(const Collider* c) {
  if (!c) return false;
  // Tested before the trigger check, so a trigger on an object that is itself tagged "Player"
  // still counts.
  if (c->gameObject()->CompareTag("Player")) return true;
  if (c->isTrigger) return false;
  Rigidbody* rb = c->attachedRigidbody();
  return rb && rb->gameObject()->CompareTag("Player");
}

void CareerServices::DataError(const std::string& line) { ReportError(line); }

void CareerServices::HoldBraked(bw::CarController* bus) {
  if (!bus) return;
  if (bus->speed() > kHoldPushSpeed) {
    if (bw::Rigidbody* rb = bus->rigid()) {
      bw::Vector3 v = rb->velocity();
      // Near standstill there is no usable direction, so the push becomes zero.
      bw::Vector3 dir = v.magnitude() < 0.00001f ? bw::Vector3::zero() : v.normalized();
      // The negative divisor turns the push against the motion: mass 9000 at speed 30 gives 180000
      // backwards.
      rb->AddForce(dir * (rb->mass * bus->speed() / -kHoldPushDivisor));
    }
  }
  bus->SetBrakeInput(1);
}
