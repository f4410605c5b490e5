// The car table's sort and its two searches, four cars at a time.
#include "runtime/components/TrafficCarTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace bw {
namespace {

// Four floats at once (GCC and Clang vector extensions: SSE here, NEON on phones).
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

constexpr float kNone = std::numeric_limits<float>::max();

F4 Load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// a where the mask is set, b elsewhere.
F4 Select(I4 mask, F4 a, F4 b) {
  return reinterpret_cast<F4>((reinterpret_cast<I4>(a) & mask) | (reinterpret_cast<I4>(b) & ~mask));
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Measures cars from one place along its heading, four at a time. The arithmetic is
// Vector3's, term by term, so the answer is the same to the last bit however the cars
// are grouped; the side test compares squares (for floats sqrt(s) < 2 exactly when s < 4).
struct AheadProbe {
  F4 px, py, pz, fx, fy, fz;
  F4 best4 = F4{} + kNone;
  AheadProbe(Vector3 pos, Vector3 fwd)
      : px(F4{} + pos.x), py(F4{} + pos.y), pz(F4{} + pos.z), fx(F4{} + fwd.x), fy(F4{} + fwd.y), fz(F4{} + fwd.z) {}
  // `keep`: the lanes that may count at all.
  void Measure(F4 x, F4 y, F4 z, F4 length, I4 keep) {
    F4 dx = x - px, dy = y - py, dz = z - pz;
    F4 along = dx * fx + dy * fy + dz * fz;
    F4 ex = dx - fx * along, ey = dy - fy * along, ez = dz - fz * along;
    F4 side2 = ex * ex + ey * ey + ez * ez;
    I4 counts = (along > 0) & (side2 < 4.0f) & keep;
    F4 ahead = Select(counts, along - length, F4{} + kNone);
    best4 = Select(ahead < best4, ahead, best4);
  }
  float best() const { return std::min(std::min(best4[0], best4[1]), std::min(best4[2], best4[3])); }
};

}  // namespace

void TrafficCarTable::Resize(size_t cars) {
  count_ = cars;
  const size_t padded = (cars + 3) / 4 * 4;
  // Refilled every step with the same number of cars: only the padding needs NaN again
  // (every row is Set before the table is asked).
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto* v : {&x_, &y_, &z_, &length_}) {
    if (v->size() != padded)
      v->assign(padded, nan);
    else
      std::fill(v->begin() + static_cast<std::ptrdiff_t>(cars), v->end(), nan);
  }
  key_.resize(cars);
  longest_ = 0;
}

void TrafficCarTable::Set(size_t row, Vector3 p, float length) {
  x_[row] = p.x;
  y_[row] = p.y;
  z_[row] = p.z;
  length_[row] = length;
  const bool placed = Finite(p);
  key_[row] = placed ? p.x + p.z : std::numeric_limits<float>::infinity();
  if (placed && !std::isnan(length)) longest_ = std::max(longest_, length);
}

void TrafficCarTable::Sort() {
  const size_t n = count_;
  if (order_.size() != n) {
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  }
  // Insertion sort: the last order is nearly right.
  for (size_t i = 1; i < n; ++i) {
    const uint32_t v = order_[i];
    size_t j = i;
    for (; j > 0 && key_[order_[j - 1]] > key_[v]; --j) order_[j] = order_[j - 1];
    order_[j] = v;
  }
  sortedKey_.resize(n);
  rank_.resize(n);
  near_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    sortedKey_[i] = key_[order_[i]];
    rank_[order_[i]] = static_cast<uint32_t>(i);
  }
}

float TrafficCarTable::NearestAhead(int self, Vector3 pos, Vector3 fwd) const {
  AheadProbe probe(pos, fwd);
  I4 index = {0, 1, 2, 3};
  for (size_t j = 0; j < x_.size(); j += 4, index += 4)
    probe.Measure(Load4(&x_[j]), Load4(&y_[j]), Load4(&z_[j]), Load4(&length_[j]), index != self);
  return probe.best();
}

// A row that counts with along - length < horizon is less than 2 m off the heading
// line, so it lies within along + 2 < horizon + longest + 2 of `pos` (with room for a
// heading a little off unit length, |d|² = side² + along²(2 - |fwd|²), and for
// rounding): only the rows that near in x and in z are measured, found among those
// whose x + z is within √2 of that of `pos`. Anything unusual measures every row.
float TrafficCarTable::NearestAhead(int self, Vector3 pos, Vector3 fwd, float horizon) const {
  const float fwd2 = fwd.sqrMagnitude();
  const float reach = 1.02f * (horizon + longest_) + 3;
  if (!(reach < 1e5f) || !Finite(pos) || std::fabs(pos.x) > 1e5f || std::fabs(pos.z) > 1e5f ||
      !(fwd2 > 0.98f && fwd2 < 1.02f))
    return NearestAhead(self, pos, fwd);
  // The band of x + z around that of pos (streets run north and east, so a street's
  // cars spread out in it): out both ways from the asking row when it stands at pos (as
  // a car asking about itself does), else from a search.
  const float key = pos.x + pos.z, band = 1.5f * reach;
  const float lo = key - band, hi = key + band;
  size_t from;
  if (self >= 0 && static_cast<size_t>(self) < count_ && x_[static_cast<size_t>(self)] == pos.x &&
      z_[static_cast<size_t>(self)] == pos.z)
    from = rank_[static_cast<size_t>(self)];
  else
    from = static_cast<size_t>(std::lower_bound(sortedKey_.begin(), sortedKey_.end(), lo) - sortedKey_.begin());
  auto near = [&](uint32_t i) {
    return std::fabs(x_[i] - pos.x) <= reach && std::fabs(z_[i] - pos.z) <= reach && static_cast<int>(i) != self;
  };
  uint32_t* rows = near_.data();
  size_t count = 0;
  for (size_t k = from; k < count_ && sortedKey_[k] <= hi; ++k)
    if (near(order_[k])) rows[count++] = order_[k];
  for (size_t k = from; k > 0 && sortedKey_[k - 1] >= lo; --k)
    if (near(order_[k - 1])) rows[count++] = order_[k - 1];
  AheadProbe probe(pos, fwd);
  for (size_t j = 0; j < count; j += 4) {
    const F4 nan = F4{} + std::numeric_limits<float>::quiet_NaN();
    F4 x = nan, y = nan, z = nan, length = nan;
    for (size_t l = 0; l < 4 && j + l < count; ++l) {
      const uint32_t i = rows[j + l];
      x[l] = x_[i];
      y[l] = y_[i];
      z[l] = z_[i];
      length[l] = length_[i];
    }
    probe.Measure(x, y, z, length, I4{} - 1);
  }
  return probe.best();
}

}  // namespace bw
