// A route collectable: picked up once, hidden, back after its delay.
#include "game/offroad/ItemCollect.h"

#include "game/career/CareerServices.h"
#include "game/career/GameplayHooks.h"
#include "game/career/myRCCEdit.h"
#include "game/offroad/CashDoubleRewardSystem.h"
#include "game/offroad/OffroadGameplayManager.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Operations.h"
#include "runtime/physics/Collider.h"

using namespace bw;

// Listens to the shared cashCollectEntered signal while enabled and picks out the entries into its
// own collider. A match runs TriggerEnter, which raises the offer for cash, hides the item and
// starts the coroutine that brings it back.
BW_REGISTER_COMPONENT(ItemCollect);

void ItemCollect::Fields(FieldVisitor& v) {
  v.Field("_itemType", _itemType);
  v.Field("_myCol", _myCol);
  v.Field("_reactivateTime", _reactivateTime);
}

void ItemCollect::Operations(OperationVisitor& o) { o.Op("TriggerEnter", this, &ItemCollect::TriggerEnter); }

void ItemCollect::Validate(std::vector<std::string>& problems) {
  // The field is checked as a number because scene data can hold a value outside the enum.
  int t = static_cast<int>(_itemType);
  if (t < 0 || t > 2)
    problems.push_back("ItemCollect (" + gameObject()->path() + "): _itemType " + std::to_string(t) +
                       " (0 Cash, 1 Coins, 2 Gems)");
  if (!(_reactivateTime >= 0))
    problems.push_back("ItemCollect (" + gameObject()->path() + "): _reactivateTime must be 0 or more");
}

void ItemCollect::Awake() {
  // A collider assigned in the scene is kept; otherwise the object's own is used.
  if (!_myCol) _myCol = GetComponent<Collider>();
}

void ItemCollect::OnEnable() {
  // The bus's trigger handler raises every entry into a "CashCollect" volume; this item
  // answers for its own collider only.
  Ref<ItemCollect> self(this);
  subscription_ = GameplayHooks::cashCollectEntered.Subscribe([self](myRCCEdit* bus, Collider* volume) {
    ItemCollect* item = self.get();
    // The enabled check drops further entries by the same bus once the item is collected, so one
    // pass raises one offer.
    if (item && volume && volume == item->_myCol.get() && volume->enabled()) item->TriggerEnter(bus);
  });
}

void ItemCollect::OnDisable() {
  if (subscription_) GameplayHooks::cashCollectEntered.Unsubscribe(subscription_);
  // 0 stands for no subscription, so a second call does not unsubscribe again.
  subscription_ = 0;
}

void ItemCollect::TriggerEnter(myRCCEdit* /*bus*/) {
  OffroadGameplayManager* gm = OffroadGameplayManager::instance;
  // Only Cash opens an offer, and only when the manager has a reward system; the item is hidden
  // and timed in every case.
  if (_itemType == ItemType::Cash && gm && gm->cashRewardSystem) gm->cashRewardSystem->ShowRewardUI(kCashPayment);
  if (gm) gm->CoinAttractionParticle();
  SetCollected(true);
  StartCoroutine(Reactivate());
}

void ItemCollect::SetCollected(bool collected) {
  if (Collider* c = _myCol.get()) c->SetEnabled(!collected);
  // Hides the children and not the object itself, which has to stay active for Reactivate to go on
  // running.
  for (Transform* child : transform()->children()) CareerServices::SetShown(child->gameObject(), !collected);
}

Coroutine ItemCollect::Reactivate() {
  co_await WaitForSeconds(_reactivateTime);
  SetCollected(false);
}
