/*
 * Turns the bus volumes a character stands in into the bus on offer and the matching enter button.
 * Contacts arrive either from FixedUpdate, which compares the walker's trigger list with that of
 * the previous step, or from the physics trigger callbacks when the object has no
 * ThirdPersonController. Both paths end in Entered, Stayed and Left, which write to the open-world
 * manager.
 */
#include "game/openworld/TpsCollision.h"

#include <algorithm>

#include "game/career/CareerServices.h"
#include "game/openworld/OpenWorldManager.h"
#include "game/openworld/SpawnBusController.h"
#include "runtime/character/ThirdPersonController.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Button.h"

using namespace bw;

BW_REGISTER_COMPONENT(TpsCollision);

namespace {
bool IsBusVolume(const Collider* c) { return c && c->gameObject()->CompareTag(TpsCollision::kBusEnterTag); }
}  // namespace

void TpsCollision::Fields(FieldVisitor& v) {
  v.Field("openWorldManager", openWorldManager);
  v.Field("colideCurrentBus", colideCurrentBus);
  v.Field("UnlockBusNumber", UnlockBusNumber);
}

// The assigned manager comes before the process-wide one. The result can be null, so callers check
// it.
OpenWorldManager* TpsCollision::Manager() const {
  if (OpenWorldManager* m = openWorldManager.get()) return m;
  return OpenWorldManager::Instance;
}

// True for an object with a walker: its trigger callbacks are then ignored, so one contact is not
// handled twice.
bool TpsCollision::Polled() const { return GetComponent<ThirdPersonController>() != nullptr; }

void TpsCollision::Entered(Collider* volume) {
  if (!IsBusVolume(volume)) return;
  OpenWorldManager* m = Manager();
  if (!m) return;
  m->currentTriggerBus = volume->gameObject();
  colideCurrentBus = volume->gameObject()->GetComponent<SpawnBusController>();
  if (SpawnBusController* s = colideCurrentBus.get()) UnlockBusNumber = s->busNumber;
  else CareerServices::DataError("TpsCollision: the bus volume on " + volume->gameObject()->name + " has no SpawnBusController");
}

void TpsCollision::Stayed(Collider* volume) {
  if (!IsBusVolume(volume)) return;
  OpenWorldManager* m = Manager();
  if (!m) return;
  // Standing on in one volume after leaving another: this one is the bus on offer.
  if (m->currentTriggerBus.get() != volume->gameObject()) Entered(volume);
  // Without a SpawnBusController there is no garage number to compare, so no button is shown.
  if (!colideCurrentBus) return;
  // With bus 2 in use, a volume numbered 2 shows the plain button and one numbered 3 the ad
  // button.
  const bool own = UnlockBusNumber == OpenWorldManager::activeUnlockBusNumber;
  CareerServices::SetShown(m->carInButton, own);
  CareerServices::SetShown(m->carInWithAdButton, !own);
}

void TpsCollision::Left(Collider* volume) {
  if (!IsBusVolume(volume)) return;
  if (OpenWorldManager* m = Manager()) {
    CareerServices::SetShown(m->carInButton, false);
    CareerServices::SetShown(m->carInWithAdButton, false);
  }
}

// The order matters: Left hides both buttons whichever volume was left, so Stayed has to run last.
// Going from volumes A and B to B alone, Left(A) clears the buttons, then Stayed(B) makes B the
// current bus and shows its button again.
void TpsCollision::FixedUpdate() {
  ThirdPersonController* walker = GetComponent<ThirdPersonController>();
  if (!walker) return;
  std::vector<Ref<Collider>> now;
  for (const Ref<Collider>& c : walker->triggers())
    if (IsBusVolume(c.get())) now.push_back(c);
  auto has = [](const std::vector<Ref<Collider>>& list, Collider* c) {
    return std::any_of(list.begin(), list.end(), [c](const Ref<Collider>& r) { return r.get() == c; });
  };
  for (const Ref<Collider>& c : inside_)
    if (c && !has(now, c.get())) Left(c.get());
  for (const Ref<Collider>& c : now)
    if (!has(inside_, c.get())) Entered(c.get());
  for (const Ref<Collider>& c : now) Stayed(c.get());
  inside_ = std::move(now);
}

// Getting into a bus hides the character: whatever it stood in is left.
void TpsCollision::OnDisable() {
  for (const Ref<Collider>& c : inside_)
    if (c) Left(c.get());
  // Emptied so that volumes still touched after re-enabling count as newly entered.
  inside_.clear();
}

void TpsCollision::OnTriggerEnter(Collider* other) {
  if (!Polled()) Entered(other);
}
void TpsCollision::OnTriggerStay(Collider* other) {
  if (!Polled()) Stayed(other);
}
void TpsCollision::OnTriggerExit(Collider* other) {
  if (!Polled()) Left(other);
}
