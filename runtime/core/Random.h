// The game's one seeded random generator (--seed), so runs can be repeated exactly.
#pragma once

#include <cstdint>

namespace bw {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Uniform in [0, 1].
  static float value();
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static uint64_t NextU64();
};

}  // namespace bw
