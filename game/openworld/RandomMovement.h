// RandomMovement: an object that drifts about where it started (a balloon, a bird): every
// `changeInterval` seconds it picks a new goal uniformly inside a sphere of `radius`
// round its start, and each frame closes the share dt / changeInterval of the way to
// it, so it never leaves the sphere.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class RandomMovement : public bw::Behaviour {
  BW_COMPONENT(RandomMovement)
 public:
  float radius = 5;           // metres
  float changeInterval = 8;   // seconds of game time between goals
  bw::Vector3 centerPoint;    // its start position
  bw::Vector3 targetPosition; // the current goal

  // A point uniformly inside the unit sphere, from the game's seeded generator.
  static bw::Vector3 InsideUnitSphere();

  void Fields(bw::FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
  void Start() override;
  void Update() override;

 private:
  bw::Coroutine PickTargets();
};
