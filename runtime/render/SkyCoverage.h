// Which parts of a camera's viewport opaque geometry is sure to cover, on a grid of
// tiles, so the sky (drawn last, behind everything) is rasterised only where it can show.
#pragma once

#include <vector>

#include "runtime/render/Matrix4.h"

namespace bw {

struct ClipPoint {
  float x, y, z, w;
};

class SkyCoverage {
 public:
  static constexpr int kTile = 32;  // pixels a side

  // A viewport of w x h pixels; every tile starts uncovered.
  void Reset(int w, int h);
  // A convex polygon, corners in clip space (x, y, z, w) in order around its edge, that
  // the GPU draws unless it is culled: it is clipped to the near and far planes like
  // the GPU does. `twoSided` false: only when it is wound clockwise on screen (the front
  // faces the renderer keeps).
  void AddPolygon(const ClipPoint* corners, int count, bool twoSided);
  // The uncovered tiles as rectangles in normalised device coordinates, x0 y0 x1 y1
  // each; one a run of tiles along a row.
  void UncoveredRects(std::vector<float>* rects) const;

  int columns() const { return cols_; }
  int rows() const { return rows_; }
  bool covered(int col, int row) const { return covered_[static_cast<size_t>(row) * cols_ + col] != 0; }

 private:
  int w_ = 0, h_ = 0, cols_ = 0, rows_ = 0;
  std::vector<unsigned char> covered_;
};

}  // namespace bw
