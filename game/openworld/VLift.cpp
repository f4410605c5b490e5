// The rotary lift's start-up spread and its few steps round the loop.
#include "game/openworld/VLift.h"

#include "game/openworld/LiftParking.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"

using namespace bw;

// Awake collects the platforms, Start gives each one its place and then launches the coroutine
// that moves them, so pl must be filled before Start and offset set before Turn.
BW_REGISTER_COMPONENT(VLift);

void VLift::Fields(FieldVisitor& v) { v.Field("offset", offset); }

void VLift::Awake() {
  pl.clear();
  for (LiftParking* p : gameObject()->GetComponentsInChildren<LiftParking>(true)) pl.emplace_back(p);
}

void VLift::Start() {
  const int n = static_cast<int>(pl.size());
  if (n == 0) return;
  offset = 1.0f / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    LiftParking* p = pl[static_cast<size_t>(k)].get();
    if (!p) continue;
    // Four platforms start at 0, 0.25, 0.5 and 0.75.
    float place = static_cast<float>(k) / static_cast<float>(n);
    p->SetBlend(place);
    p->target = place;
  }
  StartCoroutine(Turn());
}

Coroutine VLift::Turn() {
  const int steps = StepCount(static_cast<int>(pl.size()));
  for (int s = 0; s < steps; ++s) {
    co_await WaitForSeconds(kRestBefore);
    const float now = static_cast<float>(Time::time());
    for (auto& ref : pl) {
      if (LiftParking* p = ref.get()) {
        // Targets grow without wrapping: with four platforms the last one goes from 0.75 to 1.25
        // in two steps.
        p->target += offset;
        p->tyme = now;
      }
    }
    ++stepsDone_;
    co_await WaitForSeconds(kRestAfter);
  }
}
