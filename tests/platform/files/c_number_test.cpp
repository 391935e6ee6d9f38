// Number texts in a process whose numeric locale writes a decimal comma:
// a point, and the thread's own locale as it was after each call.
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/c_number.h"
#include "qxtest/comma_locale.h"

namespace {

std::string LocaleHalf() {
  char text[8];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  return text;
}

TEST(CNumber, WritesAndReadsWithAPointAndLeavesTheThreadsLocale) {
  const std::string folder = ::testing::TempDir() + "qx_files_comma_" + std::to_string(::getpid());
  qxtest::CommaLocale comma(folder);
  if (!comma.active()) GTEST_SKIP() << comma.why();
  // The thread with a locale of its own, a copy of the process's.
  const locale_t own = duplocale(LC_GLOBAL_LOCALE);
  ASSERT_TRUE(own);
  const locale_t before = uselocale(own);
  EXPECT_EQ("  0.5|6.0120", qx::files::FormatC("%5.1f|%.4f", 0.5, 6.012));
  EXPECT_EQ(own, uselocale(static_cast<locale_t>(nullptr))) << "the thread's own locale after a format";
  EXPECT_EQ("0,5", LocaleHalf());
  {
    qx::files::CLocaleScope c;
    EXPECT_EQ("0.5", LocaleHalf());
  }
  EXPECT_EQ("0,5", LocaleHalf()) << "the thread's own locale after the scope";
  EXPECT_EQ(6.012, qx::files::ReadCNumber("6.012"));
  EXPECT_EQ("6.012000", qx::files::FixedText(6.012));
  EXPECT_EQ("0.5", qx::files::GeneralText(0.5));
  uselocale(before);
  freelocale(own);
  // A thread without a locale of its own goes back to the process's.
  EXPECT_EQ("0.5", qx::files::FormatC("%.1f", 0.5));
  EXPECT_EQ(LC_GLOBAL_LOCALE, uselocale(static_cast<locale_t>(nullptr)));
}

TEST(CNumber, ReadsTheWholeTextAsOneDecimalAndSaysWhetherItWasInRange) {
  struct Case {
    const char* text;
    bool read;
    double value;
    bool inRange;
  } cases[] = {
      {"6.012", true, 6.012, true},
      {" \t+6.5\t ", true, 6.5, true},        // blanks and tabs around it
      {"\n6", false, 0, true},                // other white space is more than the number
      {"6\r", false, 0, true},
      {"", false, 0, true},
      {" ", false, 0, true},
      {"6,5", false, 0, true},
      {"0x10", false, 0, true},               // no hexadecimal
      {"inf", false, 0, true},                // nor the names of infinity and NaN
      {"+-1", false, 0, true},
      {"1e400", false, 0, false},             // too large: an infinity, no number
      {"1e-400", true, 0, false},             // too small to tell from 0: 0
      {"1e-310", true, 1e-310, true},         // a subnormal is in range
  };
  for (const Case& c : cases) {
    double value = -1;
    bool inRange = !c.inRange;
    EXPECT_EQ(c.read, qx::files::ReadWholeDecimal(c.text, &value, &inRange)) << '"' << c.text << '"';
    if (c.read) {
      EXPECT_EQ(c.value, value) << '"' << c.text << '"';
    }
    EXPECT_EQ(c.inRange, inRange) << '"' << c.text << '"';
  }
}

}  // namespace
