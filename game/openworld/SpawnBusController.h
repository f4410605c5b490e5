// SpawnBusController: marks a bus of the open world, parked or drivable, with its
// garage number and the counterpart object that replaces it when the player enters
// (parked -> drivable) or leaves (drivable -> parked).
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Object.h"

class SpawnBusController : public bw::Behaviour {
  BW_COMPONENT(SpawnBusController)
 public:
  bw::Ref<bw::GameObject> busPrefab;  // the counterpart
  int busNumber = 0;                  // garage number

  void Fields(bw::FieldVisitor& v) override;
  void Validate(std::vector<std::string>& problems) override;
};
