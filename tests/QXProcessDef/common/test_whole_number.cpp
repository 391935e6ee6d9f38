// Doubles as whole numbers: in range truncated toward zero, past either end
// of the type the end, no number 0 -- and never a cast the sanitizer stops.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "common/WholeNumber.h"

namespace {

TEST(WholeNumber, TruncatesInRangeAndStopsAtTheEnds) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    long long asInt, asLongLong, asByte;
  } cases[] = {
      {0.9, 0, 0, 0},
      {-0.9, 0, 0, 0},
      {254.99, 254, 254, 254},
      {255.5, 255, 255, 255},
      {256.0, 256, 256, 255},
      {-1.0, -1, -1, 0},
      {2147483647.9, INT_MAX, 2147483647, 255},
      {2147483648.0, INT_MAX, 2147483648LL, 255},
      {-2147483648.9, INT_MIN, -2147483648LL, 0},
      {-2147483649.0, INT_MIN, -2147483649LL, 0},
      {9223372036854774784.0, INT_MAX, 9223372036854774784LL, 255},  // the last double below 2^63
      {9223372036854775808.0, INT_MAX, LLONG_MAX, 255},
      {-9223372036854775808.0, INT_MIN, LLONG_MIN, 0},
      {3e38, INT_MAX, LLONG_MAX, 255},
      {-1e308, INT_MIN, LLONG_MIN, 0},
      {inf, INT_MAX, LLONG_MAX, 255},
      {-inf, INT_MIN, LLONG_MIN, 0},
      {std::nan(""), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(c.asInt, qx::Truncated<int>(c.v));
    EXPECT_EQ(c.asLongLong, qx::Truncated<long long>(c.v));
    EXPECT_EQ(c.asByte, qx::Truncated<unsigned char>(c.v));
  }
}

}  // namespace
