// Integer arithmetic that stops at the limits of int instead of wrapping: coin balances,
// level numbers and counters come from the player's store and the control protocol, so
// any of them may already sit at INT_MAX or INT_MIN when a reward is added.
#pragma once

#include <climits>

namespace bw {

// a + b, held at INT_MIN / INT_MAX.
constexpr int AddSaturated(int a, int b) {
  int out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT_MAX : INT_MIN;
  return out;
}

// a * b, held at INT_MIN / INT_MAX.
constexpr int MulSaturated(int a, int b) {
  int out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? INT_MIN : INT_MAX;
  return out;
}

}  // namespace bw
