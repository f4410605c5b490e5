// FPSCounter: frames / real seconds, to the nearest integer (halves to even).
#include "game/ambient/FPSCounter.h"

#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Time.h"

using namespace bw;

BW_REGISTER_COMPONENT(FPSCounter);

void FPSCounter::Fields(FieldVisitor& v) {
  v.Field("fpsText", fpsText);
  v.Field("updateInterval", updateInterval);
  v.Field("goodColor", goodColor);
  v.Field("okayColor", okayColor);
  v.Field("badColor", badColor);
  v.Field("timer", timer);
  v.Field("fps", fps);
  v.Field("frameCount", frameCount);
  v.Field("timeElapsed", timeElapsed);
}

Color FPSCounter::ColorFor(int rate) const {
  if (rate >= kGoodFps) return goodColor;
  if (rate >= kOkayFps) return okayColor;
  return badColor;
}

void FPSCounter::Start() { timer = updateInterval; }

void FPSCounter::Update() {
  if (!fpsText) return;
  // Real time: the read-out keeps counting while the game is paused.
  float dt = Time::unscaledDeltaTime();
  ++frameCount;
  timeElapsed += dt;
  timer -= dt;
  if (timeElapsed < updateInterval) return;
  // nearbyint rounds in the current mode, to nearest with halves to even by default.
  fps = static_cast<int>(std::nearbyint(static_cast<double>(frameCount) / timeElapsed));
  fpsText->text = "FPS: " + std::to_string(fps);
  fpsText->color = ColorFor(fps);
  frameCount = 0;
  timeElapsed = 0;
  timer = updateInterval;
}
