// The red-light check.
#include "game/career/MyTrafficLight.h"

#include <cmath>

#include "game/career/CareerServices.h"
#include "game/career/GameplayManager.h"
#include "game/career/myRCCCanvasEdit.h"
#include "runtime/components/RoadTraffic.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Collider.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

// Checks the player's bus as it enters the light's volume and asks GameplayManager for a fine when
// light colour, gear direction and yaw together meet IsViolation. The light is the one set in the
// scene or, failing that, the TrafficSignal on the same object; without either, entries are
// ignored.
BW_REGISTER_COMPONENT(MyTrafficLight);

void MyTrafficLight::Fields(FieldVisitor& v) { v.Field("myLight", myLight); }

void MyTrafficLight::Start() {
  if (!myLight) myLight = GetComponent<TrafficSignal>();
}

// Both limits are strict and the sign of the yaw is dropped: forwards at -170 gives 170 > 130 and
// fines, reversing at 20 gives 20 < 50 and fines, while 90 fines neither way. A direction other
// than 1 or -1 does not fine.
bool MyTrafficLight::IsViolation(int lightType, int direction, float d) {
  if (lightType != static_cast<int>(LightType::Red)) return false;
  return (direction == 1 && std::fabs(d) > kForwardAgainst) || (direction == -1 && std::fabs(d) < kReverseAlong);
}

void MyTrafficLight::OnTriggerEnter(Collider* other) {
  if (!CareerServices::IsPlayer(other) || !myLight) return;
  Transform* root = other->transform()->root();
  if (root->slot() == lastBusSlot_ && Time::fixedTime() == lastEntryTime_) return;
  lastBusSlot_ = root->slot();
  lastEntryTime_ = Time::fixedTime();

  CarController* bus = root->gameObject()->GetComponentInChildren<CarController>();
  // Without a CarController the entry counts as driving forwards.
  int direction = bus ? bus->direction() : 1;
  float d = CareerServices::RelativeYaw(root, transform());
  if (!IsViolation(static_cast<int>(myLight->CurrentLightType()), direction, d)) return;

  GameplayManager* gm = GameplayManager::instance;
  if (!gm) return;
  gm->TrafficViolation();
  // Only when the fine scene took it (one at a time, none while the bus is held).
  if (!gm->fineRunning()) return;
  CareerServices::SetShown(gm->mmRenderer, false);
  if (myRCCCanvasEdit* hud = myRCCCanvasEdit::instance) CareerServices::SetShown(hud->myDash, false);
}
