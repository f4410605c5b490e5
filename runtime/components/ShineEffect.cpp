// The UI shine sweep: a band moving across its element, then a pause, while playing.
#include "runtime/components/ShineEffect.h"

#include <algorithm>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Operations.h"
#include "runtime/core/Time.h"

namespace bw {
BW_REGISTER_COMPONENT(ShineEffect);

void ShineEffect::Fields(FieldVisitor& v) {
  v.Field("duration", duration);
  v.Field("interval", interval);
  v.Field("playOnEnable", playOnEnable);
  v.Field("realtime", realtime);
  v.Field("location", location);
}

void ShineEffect::Operations(OperationVisitor& o) {
  o.Op("Play", this, &ShineEffect::Play);
  o.Op("Stop", this, &ShineEffect::Stop);
}

void ShineEffect::Play() {
  playing_ = true;
  clock_ = 0;
  location = 0;
}

void ShineEffect::Stop() {
  playing_ = false;
  clock_ = 0;
  location = 0;
}

void ShineEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ShineEffect::Update() {
  if (!playing_) return;
  float d = std::max(duration, 1e-3f);
  float cycle = d + std::max(interval, 0.0f);
  clock_ += realtime ? Time::unscaledDeltaTime() : Time::deltaTime();
  while (clock_ >= cycle) clock_ -= cycle;
  // During the pause the band rests past the far edge.
  location = std::min(clock_ / d, 1.0f);
}

}  // namespace bw
