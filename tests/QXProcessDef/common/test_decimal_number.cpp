/*
 * Runs one table of texts through qx::ReadDecimal, first as narrow text with the count of
 * characters taken, then widened to UTF-16 for the value alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/DecimalNumber.h"

namespace {

TEST(DecimalNumber, ReadsTheDecimalNumberAtTheStartOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double value;
    std::size_t used;
  } cases[] = {
      {"12.5", 12.5, 4},       {"+3", 3, 2},         {"-0.5e2x", -50, 6},  {" \t7", 7, 3},
      {".5", 0.5, 2},          {"5.", 5, 2},         {"1e", 1, 1},         {"1e+", 1, 1},
      {"0x10", 0, 1},          {"-0x1p3", 0, 2},     {"inf", 0, 0},        {"nan", 0, 0},
      {"infinity", 0, 0},      {".", 0, 0},          {"-", 0, 0},          {"", 0, 0},
      {"1e400", inf, 5},       {"-1e400", -inf, 6},  {"1e-400", 0, 6},     {"1,5", 1, 1},
  };
  for (const auto& c : cases) {
    // Preset to a count that no case expects, so a text without a number must have its 0 written.
    std::size_t used = 99;
    EXPECT_EQ(qx::ReadDecimal(std::string_view(c.text), &used), c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
    const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
    EXPECT_EQ(qx::ReadDecimal(std::u16string_view(wide)), c.value) << c.text;
  }
  // A unit outside ASCII ends the number; a long one reads whole.
  EXPECT_EQ(qx::ReadDecimal(std::u16string_view(u"4\u00b2")), 4);
  // The 1 stands at the 201st decimal place, so 1e-201 times 1e201 has to give exactly 1.
  EXPECT_EQ(qx::ReadDecimal("0." + std::string(200, '0') + "1e201"), 1.0);
}

}  // namespace
