// The lift platform's easing towards its target place on the loop.
#include "game/openworld/LiftParking.h"

#include "runtime/components/Animator.h"
#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Time.h"

using namespace bw;

BW_REGISTER_COMPONENT(LiftParking);

void LiftParking::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("tyme", tyme);
}

void LiftParking::Awake() { animator = GetComponent<Animator>(); }

float LiftParking::Progress(float elapsed) {
  float s = Mathf::Clamp01(elapsed / kEaseSeconds);
  return 3 * s * s - 2 * s * s * s;
}

float LiftParking::blend() const { return animator ? animator->GetFloat("Blend") : 0.0f; }

void LiftParking::SetBlend(float v) {
  if (animator) animator->SetFloat("Blend", v);
}

void LiftParking::Update() {
  if (!animator) return;
  // Blending the current value each frame by the eased share of the whole way makes the
  // platform creep at first and settle on the target by the end of the 30 s.
  float s = Progress(static_cast<float>(Time::time()) - tyme);
  float b = target * s + blend() * (1 - s);
  if (b > kWrapAt) {
    b = 0;
    target -= 1;
  }
  SetBlend(b);
}
