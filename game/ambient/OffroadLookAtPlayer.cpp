// OffroadLookAtPlayer: eases its rotation toward the bus every frame.
#include "game/ambient/OffroadLookAtPlayer.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"
#include "runtime/vehicle/CarController.h"

using namespace bw;

BW_REGISTER_COMPONENT(OffroadLookAtPlayer);

void OffroadLookAtPlayer::Fields(FieldVisitor& v) {
  v.Field("player", player);
  v.Field("lookRotation", lookRotation);
}

void OffroadLookAtPlayer::Start() {
  // The bus the level made for the player is the scene's registered player vehicle.
  if (!player)
    if (CarController* bus = CarController::activePlayerVehicle()) player = bus->transform();
}

void OffroadLookAtPlayer::Update() {
  if (!player) return;
  Vector3 to = player->position() - transform()->position();
  if (to.sqrMagnitude() < 1e-8f) return;
  lookRotation = Quaternion::LookRotation(to);
  transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), lookRotation, kTurnRate * Time::deltaTime()));
}
