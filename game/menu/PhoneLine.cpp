// The phone-booth passers-by: who walks next, and when.
#include "game/menu/PhoneLine.h"

#include "game/menu/PhonePerson.h"
#include "runtime/components/Animator.h"
#include "runtime/components/PathMover.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Random.h"

using namespace bw;

// Sends idle passers-by out one at a time and works the booth door. StartCalling takes a random
// walker out of `sm`, wakes it and starts its path; PhonePerson gives it back through ReturnIdle
// when the path ends. A walker on its way is therefore not in the list to be picked again. Walkers
// reach this object through `instance`, which is set in Awake.
BW_REGISTER_COMPONENT(PhoneLine);

void PhoneLine::Awake() { instance = this; }

void PhoneLine::OnDestroy() {
  // Cleared only if it still points here, so a newer PhoneLine that has taken over stays
  // registered.
  if (instance == this) instance = nullptr;
}

void PhoneLine::Fields(FieldVisitor& v) {
  v.Field("sm", sm);
  v.Field("door", door);
}

void PhoneLine::SetDoor(bool open) {
  if (Animator* d = door.get()) d->SetBool("open", open);
}

void PhoneLine::ReturnIdle(PathMover* mover) {
  if (mover) sm.push_back(mover);
}

Coroutine PhoneLine::StartCalling() {
  // Another object runs this sequence, so it may outlast the PhoneLine. The reference is checked
  // again after each wait.
  Ref<PhoneLine> self(this);
  for (;;) {
    PhoneLine* line = self.get();
    if (!line) co_return;
    // Destroyed walkers are removed first, so the one picked below is not null.
    std::erase_if(line->sm, [](const Ref<PathMover>& m) { return !m; });
    if (!line->sm.empty()) {
      int pick = Random::Range(0, static_cast<int>(line->sm.size()));
      PathMover* mover = line->sm[pick].get();
      line->sm.erase(line->sm.begin() + pick);
      mover->gameObject()->SetActive(true);
      mover->StartMove();
      PhonePerson* person = mover->GetComponent<PhonePerson>();
      if (person && person->ama) person->ama->SetInteger("state", PhonePerson::kWalk);
    }
    // The upper bound is exclusive, so 11 and 14 give 11, 12 or 13. The wait also happens when
    // nobody is idle, which keeps the loop from spinning.
    co_await WaitForSeconds(Random::Range(kMinWait, kMaxWait + 1));
  }
}
