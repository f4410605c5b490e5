// The test driver's core, shared by both of its front ends (the scene's AutopilotDriver
// and the protocol's TestDriver): the driven vehicle's shape, pure-pursuit steering from
// the rear axle, and the pedals that hold a target speed. docs/architecture.md, "The test
// driver", tells how the pieces fit.
#pragma once

#include "runtime/core/Math.h"

namespace bw {

class CarController;

// The driven vehicle's shape, measured once: metres along its forward axis from its
// origin to the rear axle and to the front of the body, and between the axles.
struct VehicleShape {
  float rearAxle = -2.5f, front = 5, wheelbase = 5;
  static VehicleShape Of(CarController* car);
};

// Steering input (-1..1) that takes the rear axle along an arc through `aim` (world
// position), limited to the lock the vehicle has at its speed.
float PursuitSteer(CarController* car, const VehicleShape& shape, Vector3 aim);

// Throttle and brake (0..1) for a target speed, from the speed error in km/h; `v` (m/s)
// is negative rolling backwards, so throttle puts it back in drive. No brake at a
// standstill (`standstillKmh`): held at rest, the brake pedal would engage reverse.
struct Pedals {
  float throttle = 0, brake = 0;
  bool handbrake = false;
};
Pedals SpeedPedals(float target, float v, float standstillKmh = 1);
// Standing still: the brake down to `standstillKmh`, then the handbrake.
Pedals HoldPedals(float speedKmh, float standstillKmh = 1);

}  // namespace bw
