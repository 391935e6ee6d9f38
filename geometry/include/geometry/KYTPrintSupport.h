#pragma once
// Shared by the Print operations of the geometry classes (not installed for
// callers): the indentation prefix and the near-zero replacement.
#include <cmath>
#include <string>

namespace kyt_print {

// indent blanks; none for 0 or less, at most 127 (the historic limit).
inline std::string Indent(int indent) {
  constexpr int kMaxIndent = 127;
  if (indent <= 0) return std::string();
  return std::string(static_cast<std::size_t>(indent < kMaxIndent ? indent : kMaxIndent), ' ');
}

inline double ZeroIfTiny(double v, double zeroEps) { return std::fabs(v) < zeroEps ? 0.0 : v; }

}  // namespace kyt_print
