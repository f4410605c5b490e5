// TurbulenceEffect: per-axis Perlin noise around the start position.
#include "game/ambient/TurbulenceEffect.h"

#include <functional>
#include <string>

#include "runtime/core/ComponentRegistry.h"
#include "runtime/core/Fields.h"
#include "runtime/core/GameObject.h"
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
  // Each axis reads its own stretch of the noise, so the three never move in step. The
  // offsets come from a stream of this object's own (seeded by its path): a decoration
  // must not shift the game's shared random sequence that traffic and passengers roll.
  uint64_t state = std::hash<std::string>{}(gameObject()->path());
  auto draw = [&state] {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1ull << 24) * 100.0f;  // [0, 100)
  };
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
