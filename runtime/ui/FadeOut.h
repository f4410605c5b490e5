// FadeOut: each time its object is shown, its CanvasGroup fades from opaque to clear over
// `duration` real seconds (unscaled: a paused game still fades) and the object then hides
// itself. A full-screen black image with this is a scene-switch fader.
#pragma once

#include "runtime/core/Component.h"

namespace bw {

class CanvasGroup;

class FadeOut : public Component {
  BW_COMPONENT(FadeOut)
 public:
  float duration = 0.5f;  // seconds from opaque to hidden

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

 private:
  float elapsed_ = 0;
};

}  // namespace bw
