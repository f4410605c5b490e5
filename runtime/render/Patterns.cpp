// The built-in surface patterns.
#include "runtime/render/Patterns.h"

#include <algorithm>
#include <cmath>

namespace bw {

namespace {

// Paints a named pattern into a 256 by 256 RGBA tile with plain arithmetic. MakePattern picks the
// branch for the name and runs a small function on every pixel, which writes through Canvas or,
// for the disc, straight into the buffer. Randomness is a hash of whole-number positions and a
// fixed seed, so a name gives the same pixels on each run. Value noise blends those hashed numbers
// and Fbm layers it, wrapping at the tile edge so repeats join without a seam.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
float Rand(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xffff) / 65535.0f; }

// Tileable value noise with `cells` cells across the tile.
float ValueNoise(float u, float v, int cells, uint32_t seed) {
  float x = u * cells, y = v * cells;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // Wraps the grid index, negative ones included, so the last column blends into the first: with 4
  // cells, corner 4 reads the same number as corner 0.
  auto at = [&](int i, int j) { return Rand(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  // Eases the blend weights so their slope is zero at the cell borders, where a straight blend
  // would show creases; 0.25 becomes 0.156.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
float Fbm(float u, float v, int cells, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < 4; ++o) {
    // Each octave doubles the cells and halves the weight. Whole cell counts keep the tile
    // seamless, and dividing by the summed weights (0.9375) keeps the result within 0 to 1.
    sum += ValueNoise(u, v, cells << o, seed + o) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

struct Canvas {
  int n;
  std::vector<uint8_t>& px;
  void Set(int x, int y, float r, float g, float b) {
    uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
    p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255 + 0.5f);
    p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255 + 0.5f);
    p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255 + 0.5f);
    p[3] = 255;
  }
  void Grey(int x, int y, float g) { Set(x, y, g, g, g); }
};

}  // namespace

// Each name here needs its branch in MakePattern, which compares the exact spelling.
const std::vector<std::string>& PatternNames() {
  static const std::vector<std::string> names{"Noise", "Checker", "Asphalt", "Road", "Grass", "Windows", "Bricks",
                                              "Stripes", "SoftDisc"};
  return names;
}

bool MakePattern(const std::string& name, Pattern* out) {
  const int n = 256;
  out->size = n;
  out->rgba.assign(static_cast<size_t>(n) * n * 4, 255);
  out->plainTops = false;
  out->detail = name == "Noise" || name == "Asphalt" || name == "Grass" || name == "Bricks";
  Canvas c{n, out->rgba};
  auto each = [&](auto fn) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) fn(x, y, (x + 0.5f) / n, (y + 0.5f) / n);
  };
  if (name == "Noise") {
    each([&](int x, int y, float u, float v) { c.Grey(x, y, 0.84f + 0.16f * Fbm(u, v, 4, 11)); });
  } else if (name == "Checker") {
    each([&](int x, int y, float u, float v) { c.Grey(x, y, ((x / 32 + y / 32) & 1) ? 1.0f : 0.78f); });
  } else if (name == "Asphalt" || name == "Road") {
    bool road = name == "Road";
    each([&](int x, int y, float u, float v) {
      float g = 0.26f + 0.05f * Fbm(u, v, 8, 3) + 0.05f * (Rand(x, y, 9) - 0.5f);
      float r = g, gg = g, b = g * 1.04f;
      if (road) {
        // Across u: kerb-side lines at the edges, dashed centre line along v.
        bool edge = (u > 0.04f && u < 0.07f) || (u > 0.93f && u < 0.96f);
        bool centre = std::fabs(u - 0.5f) < 0.015f && std::fmod(v, 1.0f) < 0.5f;
        if (edge || centre) r = gg = b = 0.92f;
      }
      c.Set(x, y, r, gg, b);
    });
  } else if (name == "Grass") {
    each([&](int x, int y, float u, float v) {
      float g = 0.78f + 0.22f * Fbm(u, v, 6, 21) - 0.12f * Rand(x, y, 5);
      c.Set(x, y, g * 0.96f, g, g * 0.92f);
    });
  } else if (name == "Windows") {
    // One tile: a storey 3 m high and a bay 3 m wide with one window.
    out->plainTops = true;
    each([&](int x, int y, float u, float v) {
      float wall = 0.92f + 0.08f * Fbm(u, v, 4, 31);
      bool glass = u > 0.18f && u < 0.82f && v > 0.22f && v < 0.78f;
      bool frame = u > 0.15f && u < 0.85f && v > 0.19f && v < 0.81f;
      // Overlaps the frame between v 0.19 and 0.22 and is tested before it, so the sill wins
      // there: u 0.5, v 0.2 comes out 0.70, not 0.55.
      bool sill = v > 0.17f && v < 0.22f && u > 0.13f && u < 0.87f;
      if (glass) {
        float sheen = 0.30f + 0.20f * (1 - v) + 0.06f * ((u + v) > 0.95f && (u + v) < 1.1f);
        c.Set(x, y, sheen * 0.55f, sheen * 0.68f, sheen * 0.85f);
      } else if (sill) {
        c.Grey(x, y, 0.70f);
      } else if (frame) {
        c.Grey(x, y, 0.55f);
      } else {
        c.Grey(x, y, wall);
      }
    });
  } else if (name == "Bricks") {
    out->plainTops = true;
    each([&](int x, int y, float u, float v) {
      int row = y / 16;
      // Shifts odd rows by half a brick and wraps, so a brick cut by the tile edge keeps one
      // shade: in row 1, x 250 and x 5 both land in brick 0.
      int xo = (x + (row & 1) * 16) % n;
      bool mortar = (y % 16) < 2 || (xo % 32) < 2;
      float g = mortar ? 1.0f : 0.72f + 0.12f * Rand(xo / 32, row, 7) + 0.05f * Fbm(u, v, 8, 17);
      c.Grey(x, y, g);
    });
  } else if (name == "Stripes") {
    each([&](int x, int y, float u, float v) { c.Grey(x, y, (x / 32) & 1 ? 0.22f : 0.95f); });
  } else if (name == "SoftDisc") {
    // A white disc whose alpha falls smoothly from 1 in the middle to 0 at the rim: a
    // blob shadow with a dark see-through material over it.
    each([&](int x, int y, float u, float v) {
      // Reaches 1 at the middle of each tile side; the corners go beyond and are clamped to zero
      // alpha. Halfway out, r 0.5 gives alpha 128.
      float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
      float a = std::clamp(1 - r, 0.0f, 1.0f);
      a = a * a * (3 - 2 * a);
      uint8_t* p = &out->rgba[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255 + 0.5f);
    });
  } else {
    // By now `out` already holds an opaque white tile, so callers must go by the result.
    return false;
  }
  return true;
}

}  // namespace bw
