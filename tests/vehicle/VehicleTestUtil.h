// A plain bus built in code (body, four wheels, controller) on flat ground, and helpers
// to drive it by fixed steps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/input/Input.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/vehicle/CarController.h"
#include "tests/support/TestLayers.h"

namespace bw::test {

// Steps the whole engine at a fixed 0.02 s a frame and resets the global state before and after
// each test, so that static settings such as the registered player vehicle do not leak into the
// next one. The two builders only create objects: a test that needs a player vehicle registers the
// bus itself, then calls Steps or Seconds to make anything move.
struct VehicleTest : ::testing::Test {
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02);
  }
  // The added half rounds to the nearest step: 0.5 s gives 25, where plain truncation could drop
  // to 24 if the division fell just short.
  static void Seconds(float s) { Steps(static_cast<int>(s / 0.02f + 0.5f)); }
};

inline GameObject* MakeFlatGround() {
  GameObject* g = GameObject::Create("Ground");
  g->layer = NameToLayer("Ground");
  g->AddComponent<PlaneCollider>();
  return g;
}

// An 8 t, 11 m bus with its origin on the ground under its middle, facing +z.
inline CarController* MakeTestBus(const std::string& name = "Bus", Vector3 pos = {0, 0, 0}, float yaw = 0) {
  GameObject* bus = GameObject::Create(name);
  bus->tag = "Player";
  bus->transform()->SetLocalPosition(pos);
  bus->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
  auto* rb = bus->AddComponent<Rigidbody>();
  rb->mass = 8000;
  rb->angularDrag = 0.5f;
  // Off, so that the centre set below, 0.9 m up, holds instead of one worked out from the box,
  // whose middle is 1.75 m up.
  rb->automaticCenterOfMass = false;
  rb->centerOfMass = {0, 0.9f, 0};
  auto* body = bus->AddComponent<BoxCollider>();
  body->size = {2.5f, 2.6f, 11};
  // The box spans 0.45 to 3.05 m in height, clear of the ground, so the wheels carry the bus.
  body->center = {0, 1.75f, 0};
  auto* car = bus->AddComponent<CarController>();
  // A quarter of the weight, 19 620 N, taken as equal on all wheels.
  const float load = 8000 * 9.81f / 4;
  for (int i = 0; i < 4; ++i) {
    bool front = i < 2;
    // Indices 0 to 3 give front left, front right, rear left, rear right.
    GameObject* w = GameObject::Create(std::string(front ? "WheelF" : "WheelR") + (i % 2 ? "R" : "L"), bus->transform());
    w->transform()->SetLocalPosition({i % 2 ? 1.05f : -1.05f, 0.56f, front ? 3.6f : -3.2f});
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = 0.5f;
    wc->suspensionDistance = 0.3f;
    // Stiff enough to carry that load at 9 cm of compression: 19 620 / 0.09 = 218 000 N/m.
    wc->suspensionSpring.spring = load / (0.15f * 0.6f);
    // 0.35 of critical damping, 2 * sqrt(k * m), with 2000 kg a wheel. Change the mass and both
    // this and the load must follow.
    wc->suspensionSpring.damper = 0.35f * 2 * std::sqrt(wc->suspensionSpring.spring * 2000);
    wc->frictionSlip = 1.5f;
    wc->rollInfluence = 0.6f;
  }
  car->maxspeed = 90;
  car->enginePower = 150;
  // Mass times acceleration: 12 000 N for 1.5 m/s², and below 52 000 N for 6.5 m/s² of braking.
  car->engineForce = 8000 * 1.5f;
  car->brakeForce = 8000 * 6.5f;
  return car;
}

}  // namespace bw::test
