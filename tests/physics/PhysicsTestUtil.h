// Small scene builders shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/SphereCollider.h"
#include "tests/support/TestLayers.h"

namespace bw::test {

// Global state is reset on both sides of each test, so a test starts clean whatever ran before it
// and leaves nothing for the next.
struct PhysicsTest : ::testing::Test {
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  // Runs `steps` fixed steps (one 0.02 s frame each).
  static void Steps(int steps) {
    for (int i = 0; i < steps; ++i) Engine::Get().Frame(0.02);
  }
};

// `y` is the height of the surface: a unit box comes to rest with its centre at `y` + 0.5. There
// is no Rigidbody, so the ground stays put.
inline GameObject* MakeGround(float y = 0) {
  GameObject* g = GameObject::Create("Ground");
  g->layer = NameToLayer("Ground");
  g->transform()->SetLocalPosition({0, y, 0});
  g->AddComponent<PlaneCollider>();
  return g;
}

// `size` holds full edge lengths, so a box 1.5 high centred at y 0.8 has its top at 1.55. With
// `mass` 0 it gets no Rigidbody, only the collider.
inline GameObject* MakeBox(const std::string& name, Vector3 pos, Vector3 size, float mass, bool trigger = false) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(pos);
  if (mass > 0) go->AddComponent<Rigidbody>()->mass = mass;
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return go;
}

// Unlike MakeBox, this adds a Rigidbody whatever the mass.
inline GameObject* MakeBall(const std::string& name, Vector3 pos, float radius, float mass) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetLocalPosition(pos);
  go->AddComponent<Rigidbody>()->mass = mass;
  go->AddComponent<SphereCollider>()->radius = radius;
  return go;
}

// Records every physics report it receives as "<step> <receiver> <Kind> <other>".
class ReportLog : public Component {
  BW_COMPONENT(ReportLog)
 public:
  // Shared by all receivers, so reports from both sides of a pair stand in one list in order of
  // arrival. It grows until a test clears it.
  static inline std::vector<std::string> lines;
  // Clearing `lines` leaves these in place.
  static inline std::vector<Collision> collisions;  // enter reports, copied
  void OnTriggerEnter(Collider* o) override { Add("TriggerEnter", o); }
  void OnTriggerStay(Collider* o) override { Add("TriggerStay", o); }
  void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
  void OnCollisionEnter(const Collision& c) override {
    Add("CollisionEnter", c.collider);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.collider); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }

 private:
  void Add(const char* kind, Collider* other) {
    // A line reads like "4 Zone TriggerExit Car". The last name is that of the object holding the
    // other collider, which may be a child of the body.
    lines.push_back(std::to_string(Time::frameCount()) + " " + gameObject()->name + " " + kind + " " +
                    other->gameObject()->name);
  }
};

// Lines of the log containing `needle`.
inline int CountLines(const std::string& needle) {
  int n = 0;
  for (auto& l : ReportLog::lines)
    if (l.find(needle) != std::string::npos) ++n;
  return n;
}

}  // namespace bw::test
