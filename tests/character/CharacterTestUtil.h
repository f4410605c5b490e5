// A walking character on flat ground, and the boxes the tests put in its way.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestLayers.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/character/WalkingInput.h"
#include "runtime/core/Content.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/GlobalReset.h"
#include "runtime/core/Transform.h"
#include "runtime/input/Input.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PlaneCollider.h"

namespace bw::test {

// Runs each test between two global resets, so input, overrides and objects from one test cannot
// leak into the next. Time passes only through the frame helpers, in fixed steps of 0.02 s.
struct CharacterTest : ::testing::Test {
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02);
  }
  // Rounds to the nearest frame, since a quotient just under a whole number would otherwise lose
  // one: 1 s gives 50.5, cut to 50.
  static void Seconds(float s) { Steps(static_cast<int>(s / 0.02f + 0.5f)); }
  // Holds the walking input as the control protocol would.
  static void Walk(float x, float y, bool run = false) {
    WalkingInput w;
    w.move = {x, y};
    w.run = run;
    // Stays in force over later frames until it is replaced, cleared or reset, so one call is
    // enough for a whole walk.
    WalkingControls::SetOverride(w);
  }
};

inline GameObject* MakeGround() {
  GameObject* g = GameObject::Create("Ground");
  g->layer = NameToLayer("Ground");
  g->AddComponent<PlaneCollider>();
  return g;
}

// A static box: `pos` is its centre.
inline GameObject* MakeBlock(const std::string& name, Vector3 pos, Vector3 size, float yaw = 0) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPositionAndRotation(pos, Quaternion::Euler(0, yaw, 0));
  // The size goes on the collider and the transform's scale is left alone.
  go->AddComponent<BoxCollider>()->size = size;
  return go;
}

// The tag stays "Player" whatever name is passed. No camera or animator is linked here; tests that
// need one set it on the returned controller.
inline ThirdPersonController* MakeWalker(Vector3 feet = {0, 0, 0}, const std::string& name = "Player") {
  GameObject* go = GameObject::Create(name);
  go->tag = "Player";
  go->transform()->SetPosition(feet);
  return go->AddComponent<ThirdPersonController>();
}

}  // namespace bw::test
