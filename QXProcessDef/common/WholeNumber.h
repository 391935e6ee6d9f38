#pragma once
// A double as a whole number, compared before it is cast: the cast of a
// double its type cannot hold is undefined, and a figure read from a file or
// another module can be any double.
#include <cmath>
#include <limits>
#include <type_traits>

namespace qx {

// Truncated toward zero; beyond Int's range the nearest end of it, NaN 0.
template <class Int>
Int Truncated(double v) {
  static_assert(std::is_integral_v<Int>);
  using Limits = std::numeric_limits<Int>;
  // Both ends exact as doubles: the least is 0 or minus a power of two,
  // one past the most a power of two.
  constexpr double least = static_cast<double>(Limits::min());
  constexpr double pastMost = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
  if (std::isnan(v)) return 0;
  if (v < least) return Limits::min();
  if (v >= pastMost) return Limits::max();
  return static_cast<Int>(v);
}

}  // namespace qx
