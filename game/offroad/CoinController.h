// CoinController: a decorative coin on the route. The bus driving through it hides the
// coin, plays the hit effect and the object's sound, and a second later the object
// goes. It pays nothing.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class CoinController : public bw::Behaviour {
  BW_COMPONENT(CoinController)
 public:
  static constexpr float kHitSeconds = 1;  // game time

  bw::Ref<bw::GameObject> coin;
  bw::Ref<bw::GameObject> hitParticle;

  void Fields(bw::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(bw::Collider* other) override;

 private:
  bw::Coroutine Finish();
  bool hit_ = false;
};
