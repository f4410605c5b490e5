// Small helpers the career components share: showing HUD objects, relative yaw, telling
// the player's bus from other colliders, reporting level-data problems. The persistent
// services are reached through game/services/Services.h.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "runtime/core/GameObject.h"
#include "runtime/core/Object.h"

namespace bw {
class CarController;
class Collider;
class Transform;
}  // namespace bw

class CareerServices {
 public:
  CareerServices() = delete;

  // Shows or hides an object; a missing one is skipped.
  static void SetShown(bw::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
  }
  template <class T>
  static void SetShown(const bw::Ref<T>& r, bool on) {
    if constexpr (std::is_same_v<T, bw::GameObject>) SetShown(r.get(), on);
    else if (T* c = r.get()) SetShown(c->gameObject(), on);
  }
  template <class T>
  static bool Shown(const bw::Ref<T>& r) {
    if constexpr (std::is_same_v<T, bw::GameObject>) return r && r->activeInHierarchy();
    else return r && r->gameObject()->activeInHierarchy();
  }

  // d = yaw of `a` - yaw of `b` in degrees, wrapped into [0, 360) and then expressed in
  // (-180, 180] (values above 180 minus 360).
  static float RelativeYaw(float yawA, float yawB);
  static float RelativeYaw(const bw::Transform* a, const bw::Transform* b);

  // The player's bus: a collider on an object tagged "Player", or a solid collider of a
  // body tagged "Player" (a passenger's trigger seated in the bus is not the bus).
  static bool IsPlayer(const bw::Collider* c);

  // A held bus (the level scripts' hold flag), once a frame: full brake and, above this
  // speed (the controller's unit), a push of mass x speed / 1.5 against its velocity.
  static constexpr float kHoldPushSpeed = 5;
  static constexpr float kHoldPushDivisor = 1.5f;
  static void HoldBraked(bw::CarController* bus);

  // Reports a level-data problem: always printed, and captured for tests.
  static void DataError(const std::string& line);
};
