// The single-channel texture atlas behind every UI sprite and glyph, so a whole canvas
// draws from one texture. Rows grow upwards (v increases towards the top of a shape).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bw {

class UiAtlas {
 public:
  explicit UiAtlas(int size = 2048);
  int size() const { return size_; }
  // Reserves a w x h block (shelf packing); false when full.
  bool Allocate(int w, int h, int* x, int* y);
  uint8_t* Row(int y) { return &pixels_[static_cast<size_t>(y) * size_]; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // UV of a texel corner.
  float U(float x) const { return x / size_; }
  float V(float y) const { return y / size_; }

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace bw
