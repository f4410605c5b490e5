// FpsChecker: the mean of time scale / frame time, shown as "Fps N" (rounded up).
#include "game/ambient/FpsChecker.h"

#include <cmath>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Time.h"

using namespace bw;

BW_REGISTER_COMPONENT(FpsChecker);

void FpsChecker::Fields(FieldVisitor& v) {
  v.Field("fpsText", fpsText);
  v.Field("updateInterval", updateInterval);
  v.Field("accum", accum);
  v.Field("frames", frames);
  v.Field("timeleft", timeleft);
  v.Field("fps", fps);
}

void FpsChecker::Start() { timeleft = updateInterval; }

void FpsChecker::Update() {
  float dt = Time::deltaTime();
  // A paused frame (no game time) has no rate to add: 0 / 0 would poison the mean.
  if (dt <= 0) return;
  timeleft -= dt;
  accum += Time::timeScale() / dt;
  ++frames;
  if (timeleft <= 0) {
    fps = accum / static_cast<float>(frames);
    if (fpsText) fpsText->text = "Fps " + std::to_string(static_cast<long>(std::ceil(fps)));
    timeleft = updateInterval;
    accum = 0;
    frames = 0;
  }
}
