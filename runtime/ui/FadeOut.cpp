// FadeOut: the fade and the hiding.
#include "runtime/ui/FadeOut.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Time.h"
#include "runtime/ui/CanvasGroup.h"

namespace bw {
// Restarts a timer at full alpha on enable, then lowers the alpha of the CanvasGroup beside it
// each Update and finally deactivates the object, group or not.
BW_REGISTER_COMPONENT(FadeOut);

void FadeOut::Fields(FieldVisitor& v) { v.Field("duration", duration); }

void FadeOut::OnEnable() {
  elapsed_ = 0;
  if (CanvasGroup* g = gameObject()->GetComponent<CanvasGroup>()) g->alpha = 1;
}

void FadeOut::Update() {
  elapsed_ += Time::unscaledDeltaTime();
  // A zero or negative duration skips the division and hides on the first update.
  const float t = duration > 0 ? elapsed_ / duration : 1.0f;
  if (CanvasGroup* g = gameObject()->GetComponent<CanvasGroup>()) g->alpha = t < 1 ? 1 - t : 0;
  if (t >= 1) gameObject()->SetActive(false);
}

}  // namespace bw
