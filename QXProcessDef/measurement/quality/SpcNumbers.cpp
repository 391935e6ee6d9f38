#include "measurement/quality/SpcNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

double SpcAsWritten(double value) {
  // Millionths a double holds exactly round as the format does unless the
  // value lies next to a half millionth; the quotient of two exact whole
  // numbers then rounds as reading the written text would.
  const double scaled = std::fabs(value) * 1e6;
  constexpr double kExact = 4503599627370496.0;  // 2^52
  if (scaled < kExact) {
    const double whole = static_cast<double>(static_cast<std::int64_t>(scaled));  // floor: scaled >= 0
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) > scaled * 0x1p-50 + 0x1p-60)
      return std::copysign((whole + (fraction > 0.5 ? 1.0 : 0.0)) / 1e6, value);
  }
  if (!std::isfinite(value)) return value;
  // The format's own digits, read back.
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (ec != std::errc()) return value;
  double back = value;
  std::from_chars(text, end, back);
  return back;
}
