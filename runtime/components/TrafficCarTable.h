// Where the traffic cars are, read once per fixed step, and the nearest car ahead of a
// place along a heading: each car asks it every step about all the others.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/Math.h"

namespace bw {

class TrafficCarTable {
 public:
  // Refills the table: Resize to the number of cars, Set each row (a row not Set since
  // has no defined place), then Sort before asking.
  void Resize(size_t cars);
  void Set(size_t row, Vector3 position, float length);
  void Sort();
  size_t size() const { return count_; }

  // The least `along - length` over the rows ahead of `pos` (along its heading `fwd`
  // > 0) and less than 2 m to the side of the heading line, row `self` left out; float
  // max when there is none.
  float NearestAhead(int self, Vector3 pos, Vector3 fwd) const;
  // The same where it is below `horizon`; otherwise some value of at least `horizon`
  // (nothing nearer). Measures only the rows near `pos`.
  float NearestAhead(int self, Vector3 pos, Vector3 fwd, float horizon) const;

 private:
  // By coordinate, padded to a multiple of four with NaN, which no test passes.
  std::vector<float> x_, y_, z_, length_;
  size_t count_ = 0;
  // The rows by x + z, those with a place that is not finite last (no test passes for
  // them either); the last order is sorted again, as cars move little in a step.
  std::vector<uint32_t> order_;
  std::vector<float> key_;        // by row: x + z, +inf for a place that is not finite
  std::vector<float> sortedKey_;  // key_ of order_, in that order
  std::vector<uint32_t> rank_;  // by row: where it stands in order_
  mutable std::vector<uint32_t> near_;  // scratch: the rows near the place asked about
  float longest_ = 0;           // the greatest length of a placed row (inf: one is infinite)
};

}  // namespace bw
