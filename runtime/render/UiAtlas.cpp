// Shelf packing for the UI atlas.
#include "runtime/render/UiAtlas.h"

namespace bw {

UiAtlas::UiAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) {}

bool UiAtlas::Allocate(int w, int h, int* x, int* y) {
  const int gap = 2;  // keeps linear filtering from bleeding between neighbours
  if (w + gap > size_ || h + gap > size_) return false;
  if (shelfX_ + w + gap > size_) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h + gap > size_) return false;
  *x = shelfX_ + 1;
  *y = shelfY_ + 1;
  shelfX_ += w + gap;
  if (h + gap > shelfH_) shelfH_ = h + gap;
  return true;
}

}  // namespace bw
