// TurbulenceEffect: per-axis Perlin noise around the start position.
#include "game/ambient/TurbulenceEffect.h"

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/core/Transform.h"

using namespace bw;

BW_REGISTER_COMPONENT(TurbulenceEffect);

void TurbulenceEffect::Fields(FieldVisitor& v) {
  v.Field("vibrationIntensity", vibrationIntensity);
  v.Field("vibrationSpeed", vibrationSpeed);
  v.Field("originalPosition", originalPosition);
  v.Field("noiseOffsetX", noiseOffsetX);
  v.Field("noiseOffsetY", noiseOffsetY);
  v.Field("noiseOffsetZ", noiseOffsetZ);
}

void TurbulenceEffect::Start() {
  originalPosition = transform()->position();
  // Each axis reads its own stretch of the noise, so the three never move in step.
  auto draw = [] { return std::min(Random::Range(0.0f, 100.0f), 99.999f); };
  noiseOffsetX = draw();
  noiseOffsetY = draw();
  noiseOffsetZ = draw();
}

Vector3 TurbulenceEffect::Displacement(float t) const {
  // The second noise coordinate (0, 1, 2) keeps the axes on different rows of the plane.
  return Vector3{2 * Mathf::PerlinNoise(noiseOffsetX + t, 0) - 1, 2 * Mathf::PerlinNoise(t + noiseOffsetY, 1) - 1,
                 2 * Mathf::PerlinNoise(t + noiseOffsetZ, 2) - 1} *
         vibrationIntensity;
}

void TurbulenceEffect::Update() {
  float t = static_cast<float>(Time::time()) * vibrationSpeed;
  transform()->SetPosition(originalPosition + Displacement(t));
}
