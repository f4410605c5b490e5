// Perlin noise, hex colours and the seeded generator.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "runtime/core/Math.h"
#include "runtime/core/Random.h"
#include "runtime/core/GlobalReset.h"

namespace bw {

// Accepts # followed by exactly six or eight hex digits; null or anything else gives white.
// "#FF8000" becomes 1, 128/255 (about 0.502), 0, with alpha 1.
Color Color::FromHex(const char* hex) {
  if (!hex || hex[0] != '#') return white();
  size_t n = std::strlen(hex + 1);
  if (n != 6 && n != 8) return white();
  // strtol would quietly stop at a bad digit, so all are checked first. The cast matters because
  // isxdigit is undefined for negative char values.
  for (size_t i = 1; i <= n; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return white();
  auto byte = [&](int i) {
    char b[3] = {hex[1 + i * 2], hex[2 + i * 2], 0};
    return static_cast<float>(std::strtol(b, nullptr, 16)) / 255.0f;
  };
  return {byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.0f};
}

namespace {
// Ken Perlin's reference permutation.
const int kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
// The mask wraps negative indices too (-1 reads entry 255), so the noise repeats every 256 units
// along each axis.
int P(int i) { return kPerm[i & 255]; }
// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells join
// without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int h, float x, float y) {
  switch (h & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

// The state must not be all zero: the shifts and xors in NextU64 would then return zero forever.
constexpr uint64_t kStartState[2] = {0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull};
uint64_t g_state[2] = {kStartState[0], kStartState[1]};
BW_RESET_GLOBAL("Random", Values, [] { g_state[0] = kStartState[0], g_state[1] = kStartState[1]; });
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  // Floor, not truncation, keeps the fraction in the cell for negatives: x = -0.25 lies in cell -1
  // at 0.75.
  float xf = x - std::floor(x), yf = y - std::floor(y);
  float u = Fade(xf), v = Fade(yf);
  // Corner hashes, x letter first, b meaning one further. Adjacent cells compute the same hash for
  // a shared corner, which keeps the noise continuous.
  int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  float n = LerpUnclamped(x1, x2, v);  // about [-1, 1]
  // At whole coordinates every weighted gradient is 0, so the result there is exactly 0.5.
  return Clamp01((n + 1) * 0.5f);
}

void Random::InitState(uint64_t seed) {
  // SplitMix advances seed by reference, so the second call yields a different word; the two can't
  // both be zero, even for seed 0.
  g_state[0] = SplitMix(seed);
  g_state[1] = SplitMix(seed);
}

uint64_t Random::NextU64() {  // xorshift128+
  uint64_t s1 = g_state[0];
  const uint64_t s0 = g_state[1];
  g_state[0] = s0;
  s1 ^= s1 << 23;
  g_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return g_state[1] + s0;
}

// The top 24 bits fit a float exactly. Dividing by the largest such value makes both 0 and 1
// possible results.
float Random::value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>((1ull << 24) - 1); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns without drawing, so the sequence does not advance and the
  // modulo below never sees zero.
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // For Range(3, 7) the span is 4, the remainder 0 to 3, and the result 3 to 6.
  return minInclusive + static_cast<int>(NextU64() % span);
}

// Always takes a draw, even when both bounds are equal, unlike the integer overload.
float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace bw
