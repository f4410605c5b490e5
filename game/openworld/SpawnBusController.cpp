/*
 * Exposes a bus marker's counterpart and garage number as data fields, and reports a missing
 * counterpart or a number below 0; garage number 0 is valid.
 */
#include "game/openworld/SpawnBusController.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"

using namespace bw;

BW_REGISTER_COMPONENT(SpawnBusController);

void SpawnBusController::Fields(FieldVisitor& v) {
  v.Field("busPrefab", busPrefab);
  v.Field("busNumber", busNumber);
}

void SpawnBusController::Validate(std::vector<std::string>& problems) {
  if (!busPrefab) problems.push_back("SpawnBusController: no busPrefab (the counterpart bus)");
  if (busNumber < 0) problems.push_back("SpawnBusController: busNumber is negative");
}
