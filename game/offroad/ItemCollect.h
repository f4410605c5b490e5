// ItemCollect: a collectable on the offroad route (cash, coins or gems). The bus
// driving through it starts the cash offer (cash only) and the coin effect; the item
// hides and comes back after `_reactivateTime` seconds of game time.
#pragma once

#include "runtime/core/Component.h"
#include "runtime/core/Fields.h"

class myRCCEdit;

class ItemCollect : public bw::Behaviour {
  BW_COMPONENT(ItemCollect)
 public:
  enum class ItemType { Cash = 0, Coins = 1, Gems = 2 };
  static constexpr int kCashPayment = 50;  // coins, before the offer's multiplier

  ItemType _itemType = ItemType::Cash;
  bw::Ref<bw::Collider> _myCol;
  float _reactivateTime = 10;

  void TriggerEnter(myRCCEdit* bus);

  void Fields(bw::FieldVisitor& v) override;
  void Operations(bw::OperationVisitor& o) override;
  void Validate(std::vector<std::string>& problems) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetCollected(bool collected);
  bw::Coroutine Reactivate();
  int subscription_ = 0;
};
