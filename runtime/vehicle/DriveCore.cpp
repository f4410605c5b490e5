// Pure pursuit: the arc from the rear axle through the aim point, turned into a wheel
// angle with the bicycle model and then into a share of the lock.
#include "runtime/vehicle/DriveCore.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/vehicle/CarController.h"

namespace bw {

// Measures a car in its own frame, then turns that shape and an aim point into a steering input,
// and a speed error into pedals. The shape is taken first, because the steering needs its axle
// figures; defaults remain for whatever could not be measured. Nothing is kept between calls.
VehicleShape VehicleShape::Of(CarController* car) {
  VehicleShape b;
  if (!car) return b;
  Transform* t = car->transform();
  float frontAxle = -1e9f, rear = 1e9f;
  for (WheelCollider* w : car->wheels()) {
    float z = t->InverseTransformPoint(w->transform()->position()).z;
    frontAxle = std::max(frontAxle, z);
    rear = std::min(rear, z);
  }
  // With no wheels, or all of them at one z, this is false and the default axle figures stay.
  if (frontAxle > rear) {
    b.rearAxle = rear;
    b.wheelbase = frontAxle - rear;
  }
  float front = -1e9f;
  for (BoxCollider* c : car->gameObject()->GetComponentsInChildren<BoxCollider>()) {
    if (c->isTrigger) continue;
    Transform* ct = c->transform();
    front = std::max(front, t->InverseTransformPoint(ct->TransformPoint(c->center + Vector3{0, 0, c->size.z / 2})).z);
  }
  if (front > -1e8f) b.front = front;
  return b;
}

float PursuitSteer(CarController* car, const VehicleShape& shape, Vector3 aim) {
  Transform* t = car->transform();
  Vector3 rearAxle = t->position() + t->forward() * shape.rearAxle;
  Vector3 local = t->InverseTransformDirection(aim - rearAxle);
  // The floor on z keeps alpha within 90 degrees either way, so an aim point behind the axle still
  // steers towards its side.
  float alpha = std::atan2(local.x, std::max(local.z, 0.1f));
  float dist = std::max(std::sqrt(local.x * local.x + local.z * local.z), 1.0f);
  // With a wheelbase of 5 and an aim 2 m right and 10 m ahead, delta is about 10.9 degrees, or
  // 0.31 of a 35 degree lock.
  float delta = std::atan(2 * shape.wheelbase * std::sin(alpha) / dist) * kRad2Deg;
  float frac = car->maxspeed > 1 ? std::clamp(car->speed() / car->maxspeed, 0.0f, 1.0f) : 0.0f;
  float lock = car->steerAngle + (car->highspeedsteerAngle - car->steerAngle) * frac;
  return lock > 1 ? std::clamp(delta / lock, -1.0f, 1.0f) : 0.0f;
}

Pedals SpeedPedals(float target, float v, float standstillKmh) {
  Pedals p;
  float diff = (target - v) * 3.6f;
  // An error of 5 km/h gives half throttle; below 1.5 km/h the floor of 0.15 still applies.
  if (diff > 0) p.throttle = std::clamp(diff / 10.0f, 0.15f, 1.0f);
  else if (v * 3.6f > standstillKmh) p.brake = std::clamp(-diff / 10.0f, 0.1f, 1.0f);
  return p;
}

Pedals HoldPedals(float speedKmh, float standstillKmh) {
  Pedals p;
  if (speedKmh > standstillKmh) p.brake = 1;
  else p.handbrake = true;
  return p;
}

}  // namespace bw
