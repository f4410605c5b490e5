// A light sweep across a UI element (buttons that invite a press): Play starts the
// sweep, repeating after a pause; Stop ends it. `location` is where the band is now,
// 0..1 across the element, for the renderer to draw.
#pragma once

#include "runtime/core/Component.h"

namespace bw {

class ShineEffect : public Component {
  BW_COMPONENT(ShineEffect)
 public:
  float duration = 1;        // seconds of one sweep
  float interval = 2;        // seconds between the end of a sweep and the next
  bool playOnEnable = false;
  bool realtime = true;      // UI effect: unaffected by the time scale
  float location = 0;        // 0..1 across the element while a sweep runs

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  void Fields(FieldVisitor& v) override;
  void Operations(OperationVisitor& o) override;
  void OnEnable() override;
  void Update() override;

 private:
  bool playing_ = false;
  float clock_ = 0;  // seconds into the current sweep-and-pause cycle
};

}  // namespace bw
