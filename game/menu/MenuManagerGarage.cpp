// The garage showroom of the main-menu controller: browsing, buying and selecting
// buses, the buses driving in and off, and the character choice for the open world.
#include <algorithm>
#include <cmath>

#include "game/career/myRCCEdit.h"
#include "game/core/SharedPref.h"
#include "game/core/SoundManager.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuUi.h"
#include "game/menu/RotateCamWithTouch.h"
#include "game/menu/myCustomizer.h"
#include "game/services/Services.h"
#include "runtime/components/Animator.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Saturate.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/store/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

using namespace bw;

// ---------------------------------------------------------------------------------
// Ownership and prices.

bool MenuManager::BusOwned(int index) const {
  // The first bus comes free, whatever the store says. For the others the bus number is appended
  // to the car key; the bare key, without a number, holds the bus chosen in CarSelect.
  if (index == 0) return true;
  return SharedPref::Get(SharedPref::car + std::to_string(index), 0) != 0;
}

int MenuManager::PriceOf(int bus) const {
  // A bus outside the price list counts as costing 0, and BuyCar charges what this returns, so the
  // list has to reach as far as the buses that should cost coins.
  return bus >= 0 && bus < static_cast<int>(prices.size()) ? prices[bus] : 0;
}

std::string MenuManager::CharacterKey(int index) const {
  // An index out of range or an empty slot gives an empty key, which the callers take to mean that
  // there is no such character.
  if (index < 0 || index >= static_cast<int>(characters.size()) || !characters[index]) return {};
  // A character object named "Anna" is stored under "AnnaCharacterIsUnlock". Two objects with the
  // same name would share one unlock.
  return characters[index]->name + kCharacterKeySuffix;
}

bool MenuManager::CharacterOwned(int index) const {
  std::string key = CharacterKey(index);
  // There is no free first character as there is with the buses: each needs a stored 1.
  return !key.empty() && PrefStore::GetInt(key, 0) == 1;
}

myRCCEdit* MenuManager::BusExtension(int index) const {
  if (index < 0 || index >= busCount() || !Cars[index]) return nullptr;
  return Cars[index]->GetComponent<myRCCEdit>();
}

Rigidbody* MenuManager::BusBody(int index) const {
  if (index < 0 || index >= busCount() || !Cars[index]) return nullptr;
  return Cars[index]->GetComponent<Rigidbody>();
}

// ---------------------------------------------------------------------------------
// Browsing.

void MenuManager::CarSwitch(int n) {
  // While a bus is still driving in, further requests are dropped rather than queued.
  if (!allowNext || Cars.empty() || n == carIndex) return;
  // Numbers outside the garage go to the nearest end: with 14 buses, 20 becomes 13 and -3 becomes
  // 0.
  int target = std::clamp(n, 0, busCount() - 1);
  // Asking past the end for the bus already shown changes nothing (it would drive
  // off and be hidden behind itself otherwise).
  if (target == carIndex) return;
  // The old index has to be kept before carIndex changes, since SwitchCar needs it to send the
  // right bus away.
  int prev = carIndex;
  carIndex = target;
  EnableMenu(garagePanel.get());
  StartCoroutine(SwitchCar(prev));
}

// Steps through the buses by n and wraps at the ends. Overshooting lands on the end bus instead of
// carrying the remainder: with 14 buses, 3 on from bus 12 gives 15, which becomes 0 and not 1.
void MenuManager::CarScroll(int n) {
  if (!allowNext || Cars.empty()) return;
  int prev = carIndex;
  // A saturating sum keeps a huge n from overflowing, so the two range tests below still see a
  // number on the correct side.
  int next = AddSaturated(carIndex, n);
  if (next > busCount() - 1) next = 0;
  if (next < 0) next = busCount() - 1;
  if (next == prev) return;  // a single bus: nothing to change to
  carIndex = next;
  EnableMenu(garagePanel.get());
  StartCoroutine(SwitchCar(prev));
}

// Starts the showroom with the first bus. The -1 handed to SwitchCar says that no bus has to leave
// first.
void MenuManager::CarScroll() {
  if (Cars.empty()) return;
  carIndex = 0;
  StartCoroutine(SwitchCar(-1));
}

void MenuManager::ShowBusBars(int index) {
  // A bus without a row leaves the bars and texts as they were.
  if (index < 0 || index >= static_cast<int>(specsValues.size())) return;
  const std::vector<float>& row = specsValues[index];
  for (size_t k = 0; k < specsUI.size() && k < row.size(); ++k)
    if (Image* bar = specsUI[k].get()) bar->fillAmount = row[k];
  // The shares are written as whole percentages, so 0.15 reads "15%". Rounding keeps a float
  // slightly below a whole number from losing a percent.
  for (size_t k = 0; k < specsText.size() && k < row.size(); ++k)
    if (Text* t = specsText[k].get()) t->text = std::to_string(static_cast<int>(std::lround(row[k] * 100))) + "%";
}

// Runs one change of bus: the old one closes its door and drives off, then the new one is placed
// behind the spawn point and shown. It only sets the stage; ShowroomMotion does the moving through
// prevCar, nextCar and the tyre lists. With a bus leaving, the new one appears after 0.5 + 2
// seconds, and the old one is hidden 2 seconds later.
Coroutine MenuManager::SwitchCar(int prevIndex) {
  // Stays false until ShowroomMotion sees the new bus arrive, which also keeps CarSwitch and
  // CarScroll(n) from changing carIndex during the waits below.
  allowNext = false;
  prevCar = nullptr;
  if (prevIndex < 0) {
    co_await WaitForSeconds(0.5);
  } else {
    if (myRCCEdit* e = BusExtension(prevIndex))
      if (Animator* door = e->doorAnim.get()) door->SetBool("open", false);
    co_await WaitForSeconds(kDoorCloseSeconds);
    // Set after the door has had its time to close, because ShowroomMotion starts moving the bus
    // as soon as this refers to a body.
    prevCar = BusBody(prevIndex);
    if (myRCCEdit* e = BusExtension(prevIndex))
      for (auto& w : e->wheelParents) tyres1.push_back(w);
    // Without this starting value the first tyre turn would be measured from an old position and
    // make the wheels jump.
    if (Rigidbody* rb = prevCar.get()) tPos1 = rb->position().z;
    co_await WaitForSeconds(kLeaveHeadStart);
  }

  // The buttons and the scroll list change to the new bus here, not when the player asked for it.
  CheckCar();
  nextCar = BusBody(carIndex);
  if (Transform* at = spawn.get()) {
    float offset = 0;
    if (myRCCEdit* e = BusExtension(carIndex)) offset = e->spawnOffset;
    // The start lies 10 metres behind the spawn point along its own forward direction, raised by
    // the bus's spawnOffset so that models of different height can be placed.
    Vector3 place = at->position() - at->forward() * kStartBehind + at->up() * offset;
    if (Rigidbody* rb = nextCar.get()) {
      rb->MovePosition(place);
      rb->MoveRotation(at->rotation());
      // Clears any speed left over from an earlier drive, so that it does not add to the motion
      // applied by ShowroomMotion.
      rb->SetVelocity(Vector3::zero());
      tPos2 = place.z;
    }
  }
  if (myRCCEdit* e = BusExtension(carIndex))
    for (auto& w : e->wheelParents) tyres2.push_back(w);
  if (carIndex >= 0 && carIndex < busCount()) MenuUi::Show(Cars[carIndex].get(), true);
  // The engine sound lasts for the drive in; ShowroomMotion switches it off on arrival.
  if (SoundManager* s = Services::Sound()) s->EngineSoundOn();
  ShowBusBars(carIndex);
  co_await WaitForSeconds(kArriveSeconds);

  if (Rigidbody* rb = prevCar.get()) {
    // The same bus may have been asked back meanwhile: only hide one that is not shown.
    if (rb != nextCar.get() && !(carIndex >= 0 && carIndex < busCount() && Cars[carIndex].get() == rb->gameObject()))
      MenuUi::Show(rb->gameObject(), false);
    prevCar = nullptr;
    tyres1.clear();
  }
}

// Advances the leaving and the arriving bus by one time step, and on arrival opens the door, plays
// the brake and releases the lock for the next change.
void MenuManager::ShowroomMotion() {
  const float dt = Time::deltaTime();
  auto spinTyres = [](std::vector<Ref<Transform>>& tyres, float& last, float z) {
    // The turn follows the distance covered along z: 0.5 metres times 140 gives 70 degrees, and
    // moving backwards turns the tyres the other way.
    float degrees = (z - last) * kTyreDegreesPerMetre;
    for (auto& t : tyres)
      if (Transform* tr = t.get()) tr->Rotate(Vector3(degrees, 0, 0));
    last = z;
  };

  if (Rigidbody* rb = prevCar.get()) {
    Vector3 p = rb->position();
    // The goal is set anew 20 metres ahead on each call, so the speed stays even: 20 times 0.3 is
    // 6 metres a second, or 0.12 metres in a step of 0.02 seconds.
    rb->MovePosition(Vector3::Lerp(p, p + rb->transform()->forward() * kLeaveDistance, Mathf::Clamp01(dt * kLeaveRate)));
    spinTyres(tyres1, tPos1, rb->position().z);
  }

  Rigidbody* rb = nextCar.get();
  Transform* at = spawn.get();
  if (rb && at) {
    Vector3 p = rb->position();
    // The goal lies 0.5 metres past the spawn point because each step covers a share of what is
    // left and slows towards the end. Aiming at the spawn point itself would make the last stretch
    // crawl. The height stays the body's own.
    Vector3 target(at->position().x, p.y, at->position().z + kArriveBeyond);
    rb->MovePosition(Vector3::Lerp(p, target, Mathf::Clamp01(dt * kArriveRate)));
    spinTyres(tyres2, tPos2, rb->position().z);

    // Only z is compared, so the spawn point is expected to face along that axis.
    if (std::fabs(at->position().z - rb->position().z) < kArrivedWithin) {
      allowNext = true;
      myRCCEdit* e = rb->GetComponent<myRCCEdit>();
      if (e)
        if (Animator* door = e->doorAnim.get()) door->SetBool("open", true);
      if (SoundManager* s = Services::Sound()) {
        s->PressureBrake();
        s->DoorSound();
      }
      if (e && !e->frontWheels.empty() && e->frontWheels[0]) {
        // Copies the first front wheel's spring and changes just its target position, then gives
        // the result to all front wheels. That shifts the suspension for the braking dip, which
        // FakeBrake ends.
        susSpring = e->frontWheels[0]->suspensionSpring;
        susSpring.targetPosition = e->suspensionForce;
        for (auto& w : e->frontWheels)
          if (WheelCollider* wc = w.get()) wc->suspensionSpring = susSpring;
        StartCoroutine(FakeBrake(e->frontWheels));
      }
      if (SoundManager* s = Services::Sound()) s->EngineSoundOff();
      // Letting go of the body ends this branch, so the door, the sounds and the dip happen once
      // per arrival.
      nextCar = nullptr;
      tyres2.clear();
    }
  }

  // Runs whether or not a bus is moving, which is how an unlock stored by GiveCharacterReward
  // reaches the buttons.
  UpdateBuyedCharacter();
  UpdateCharacterCoinsText();
}

// Ends the braking dip after half a second by moving the spring target to 0.5. The wheel list is
// taken by value, so the coroutine holds its own copy across the wait.
Coroutine MenuManager::FakeBrake(std::vector<Ref<WheelCollider>> wheels) {
  co_await WaitForSeconds(kBrakeDipSeconds);
  susSpring.targetPosition = kBrakeDipRest;
  for (auto& w : wheels)
    if (WheelCollider* wc = w.get()) wc->suspensionSpring = susSpring;
}

// ---------------------------------------------------------------------------------
// Garage buttons.

void MenuManager::CheckCar() {
  // No bus chosen yet: CarScroll starts the first one, and SwitchCar calls back here once carIndex
  // is 0, which fills in the buttons.
  if (carIndex == -1) {
    CarScroll();
    ApplyFirstBusLook();
    return;
  }
  const bool owned = BusOwned(carIndex);
  if (!owned) {
    if (Button* b = buy.get()) {
      MenuUi::Show(b->gameObject(), true);
      if (Text* t = b->gameObject()->GetComponentInChildren<Text>(true)) t->text = std::to_string(PriceOf(carIndex));
    }
    // The offer to unlock by advert depends on a remote switch as well as on the bus being locked.
    if (Services::RemoteOn("BusUnlockRewardedVideo")) MenuUi::Show(BusbuyAD.get(), true);
    MenuUi::Show(customizeBtn.get(), false);
    MenuUi::Show(locked.get(), true);
    MenuUi::Show(next.get(), false);
  } else {
    MenuUi::Show(next.get(), true);
    MenuUi::Show(buy.get(), false);
    MenuUi::Show(BusbuyAD.get(), false);
    MenuUi::Show(locked.get(), false);
    MenuUi::Show(customizeBtn.get(), true);
  }
  for (size_t i = 0; i < carsScroll.size(); ++i) {
    GameObject* entry = carsScroll[i].get();
    if (!entry) continue;
    const int bus = static_cast<int>(i);
    MenuUi::ShowPicture(entry, 4, bus == carIndex);
    // The figure is the sixth value of the row, so shorter rows and buses without a row keep the
    // text they have.
    if (bus < static_cast<int>(specsValues.size()) && specsValues[bus].size() > 5)
      MenuUi::SetText(entry, 1, std::to_string(static_cast<int>(std::lround(specsValues[bus][5]))));
    MenuUi::SetText(entry, 2, BusOwned(bus) ? std::string(kUnlocked) : "$ " + std::to_string(PriceOf(bus)));
  }
}

void MenuManager::StartNotice() {
  CancelNotice();
  notice_ = StartCoroutine(NoticeTimer());
}

void MenuManager::CancelNotice() {
  // The texts are hidden only if a timer was running; with none, a notice that was just put up
  // stays visible.
  if (notice_) {
    StopCoroutine(notice_);
    notice_ = {};
    SetOff();
  }
}

Coroutine MenuManager::NoticeTimer() {
  co_await WaitForSeconds(kNoticeSeconds);
  // The handle is cleared once the wait is over, so a later CancelNotice does not try to stop a
  // timer that has already finished.
  notice_ = {};
  SetOff();
}

void MenuManager::SetOff() {
  MenuUi::Show(purchaseText.get(), false);
  MenuUi::Show(noCoinText.get(), false);
}

void MenuManager::BuyCar() {
  if (allowNext && carIndex >= 0 && carIndex < busCount()) {
    PlayClick();
    // Has to come before a new text is shown. StartNotice cancels too, and with an old timer still
    // running it would hide the text just put up.
    CancelNotice();
    const int price = PriceOf(carIndex);
    // Read once and used for the check, the payment and the counting animation, so the three
    // agree: 5000 coins and a price of 3500 leave 1500.
    const int balance = SharedPref::Get(SharedPref::coin, 0);
    if (BusOwned(carIndex)) {
      // Already owned (the buy button is hidden then): nothing to pay for.
    } else if (balance < price) {
      MenuUi::Show(noCoinText.get(), true);
      if (SoundManager* s = Services::Sound()) s->NoMoney();
      ShakeButton(buy.get());
      StartNotice();
    } else {
      MenuUi::Show(purchaseText.get(), true);
      SharedPref::Set(SharedPref::car + std::to_string(carIndex), 1);
      SharedPref::Set(SharedPref::coin, balance - price);
      EnableMenu(nullptr);
      if (camWithTouch) camWithTouch->Buy();
      if (SoundManager* s = Services::Sound()) s->BuyCongrats();
      UpdateCoin(balance, balance - price);
      CheckCar();
      StartNotice();
    }
  }
  // Logged for each call, whether or not a bus was bought.
  Services::LogEvent(kBuyBusEvent);
}

void MenuManager::BuyCarWithAD() {
  if (!allowNext) return;
  PlayClick();
  // The bus is granted in the callback, not here, and the callback goes through Guard together
  // with this component.
  Services::RewardedAd(Services::Guard(this, [](MenuManager* m) { m->ActualBuy(); }));
  Services::LogEvent(kUnlockBusAdEvent);
}

// Gives the bus on show without taking coins, then refreshes the garage through CheckCar so that
// the buy button gives way to the next button.
void MenuManager::ActualBuy() {
  Services::HideRewardPanel();
  CancelNotice();
  if (carIndex < 0 || carIndex >= busCount()) return;
  SharedPref::Set(SharedPref::car + std::to_string(carIndex), 1);
  EnableMenu(nullptr);
  if (camWithTouch) camWithTouch->Buy();
  if (SoundManager* s = Services::Sound()) s->BuyCongrats();
  CheckCar();
}

void MenuManager::CarSelect() {
  // Only a bus the player owns can become the one they drive.
  if (!allowNext || carIndex < 0 || carIndex >= busCount() || !BusOwned(carIndex)) return;
  // The bare key holds the number of the bus to drive, while the keys with a number appended hold
  // ownership.
  SharedPref::Set(SharedPref::car, carIndex);
  EnableMenu(customizationPanel.get());
  Services::InterstitialIf("GarageSelectBusInterstitial");
}

void MenuManager::UnlockAllBus() {
  for (int i = 0; i < busCount(); ++i) {
    std::string key = SharedPref::car + std::to_string(i);
    // Entries that are already set are left alone, so running this again changes nothing.
    if (SharedPref::Get(key, 0) == 0) SharedPref::Set(key, 1);
  }
}

bool MenuManager::CheckCars() {
  // Bus 0 is skipped because it is free; a garage with one bus or none therefore counts as
  // complete.
  for (int i = 1; i < busCount(); ++i)
    if (!BusOwned(i)) return false;
  return true;
}

// ---------------------------------------------------------------------------------
// Characters.

void MenuManager::characterSelection(int value) {
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  if (selectedCharacterNoInt >= 0 && selectedCharacterNoInt < n) MenuUi::Show(characters[selectedCharacterNoInt].get(), false);
  // Wraps like CarScroll: with 4 characters, one on from 3 gives 0 and one back from 0 gives 3.
  int next = AddSaturated(selectedCharacterNoInt, value);
  if (next > n - 1) next = 0;
  if (next < 0) next = n - 1;
  selectedCharacterNoInt = next;
  MenuUi::Show(characters[next].get(), true);
  selectedCharacterNumber = next;
}

void MenuManager::SelectCharacter() {
  // A locked character cannot be taken into the open world.
  if (!CharacterOwned(selectedCharacterNoInt)) return;
  // The process-wide copy outlives this scene, unlike the component's own index.
  selectedCharacterNumber = selectedCharacterNoInt;
  MenuUi::Show(characterSelectionPanel.get(), false);
  Services::InterstitialIf("CharacterSelectionInterstitial");
  EnableMenu(weatherSelection.get());
}

void MenuManager::BuyCharacter() {
  const int i = selectedCharacterNoInt;
  if (!CharacterKey(i).empty() && !CharacterOwned(i)) {
    // A character without an entry in the price list costs 0.
    const int price = i < static_cast<int>(charactersPrices.size()) ? charactersPrices[i] : 0;
    const int balance = SharedPref::Get(SharedPref::coin, 0);
    if (balance < price) {
      MenuUi::Show(noCoinText.get(), true);
      if (SoundManager* s = Services::Sound()) s->NoMoney();
      StartNotice();
    } else {
      // As for a bus: the notice, the fanfare and the coin bar counting down to the new
      // balance; the panel drops its price and buy button.
      CancelNotice();
      MenuUi::Show(purchaseText.get(), true);
      PrefStore::SetInt(CharacterKey(i), 1);
      PrefStore::Save();
      SharedPref::Set(SharedPref::coin, balance - price);
      if (SoundManager* s = Services::Sound()) s->BuyCongrats();
      UpdateCoin(balance, balance - price);
      UpdateBuyedCharacter();
      StartNotice();
    }
  }
  Services::LogEvent(kCharacterBuyEvent);
}

void MenuManager::ShowCharacterRewardedAd() {
  Services::RewardedAd(Services::Guard(this, [](MenuManager* m) { m->GiveCharacterReward(); }));
}

void MenuManager::GiveCharacterReward() {
  std::string key = CharacterKey(selectedCharacterNoInt);
  // With no valid character selected there is no key to write, so nothing is stored.
  if (key.empty()) return;
  PrefStore::SetInt(key, 1);
  PrefStore::Save();
}

void MenuManager::CharacterSelectionBack() {
  MenuUi::Show(characterDataToggle.get(), false);
  MenuUi::Show(characterSelectionPanel.get(), false);
  MenuUi::Show(modeSelection.get(), true);
  if (camWithTouch) camWithTouch->Horns();
}

void MenuManager::UpdateBuyedCharacter() {
  // Without characters the buttons are left untouched.
  if (characters.empty()) return;
  if (CharacterOwned(selectedCharacterNoInt)) {
    MenuUi::Show(characterBuyBtn.get(), false);
    MenuUi::Show(cWatchAdToBuyBtn.get(), false);
    MenuUi::Show(characterSelectbtn.get(), true);
    MenuUi::Show(CharacterPointsText.get(), false);
  } else {
    MenuUi::Show(characterBuyBtn.get(), true);
    if (Services::RemoteOn("CharacterUnlockRewardedVideoMainMenu")) MenuUi::Show(cWatchAdToBuyBtn.get(), true);
    MenuUi::Show(characterSelectbtn.get(), false);
    MenuUi::Show(CharacterPointsText.get(), true);
  }
}

void MenuManager::UpdateCharacterCoinsText() {
  Text* t = CharacterPointsText.get();
  const int i = selectedCharacterNoInt;
  // The price text keeps its last content when the selected character has no price entry.
  if (t && i >= 0 && i < static_cast<int>(charactersPrices.size())) t->text = std::to_string(charactersPrices[i]);
}
