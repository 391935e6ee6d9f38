// Number texts in a process whose numeric locale writes a decimal comma:
// a point, and the thread's own locale as it was after each call.
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "files/c_number.h"
#include "qxtest/comma_locale.h"

namespace {

// Checks the number functions of files/c_number.h in both directions: what they write keeps its
// point under a comma locale, and what they read is one whole number or is refused with a reason.
// LocaleHalf serves the first test as a probe: it prints 0.5 through plain snprintf, so its text
// shows the separator the calling thread has at that moment. The other tests walk tables of texts
// and values, and most outputs start at a value the right answer would replace, so a result that
// was not written shows up.
std::string LocaleHalf() {
  char text[8];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  return text;
}

TEST(CNumber, WritesAndReadsWithAPointAndLeavesTheThreadsLocale) {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder.
  const std::string folder = ::testing::TempDir() + "qx_files_comma_" + std::to_string(::getpid());
  qxtest::CommaLocale comma(folder);
  if (!comma.active()) GTEST_SKIP() << comma.why();
  // The thread with a locale of its own, a copy of the process's.
  const locale_t own = duplocale(LC_GLOBAL_LOCALE);
  // duplocale gives a null handle when it fails, and uselocale takes null as a question, not a
  // change; going on would leave the thread without its own locale.
  ASSERT_TRUE(own);
  // The handle in use until now is kept, because it has to be put back before own can be freed.
  const locale_t before = uselocale(own);
  // Width 5 pads 0.5 with two blanks, and %.4f fills 6.012 up to 6.0120, so widths and precisions
  // must pass through unchanged as well as the point.
  EXPECT_EQ("  0.5|6.0120", qx::files::FormatC("%5.1f|%.4f", 0.5, 6.012));
  // A null argument only asks for the current handle. The handles themselves are compared, so an
  // equal copy of the locale left in place would fail here.
  EXPECT_EQ(own, uselocale(static_cast<locale_t>(nullptr))) << "the thread's own locale after a format";
  EXPECT_EQ("0,5", LocaleHalf());
  {
    // The switch lasts for this block: the probe prints a point inside it and a comma again once c
    // is destroyed.
    qx::files::CLocaleScope c;
    EXPECT_EQ("0.5", LocaleHalf());
  }
  EXPECT_EQ("0,5", LocaleHalf()) << "the thread's own locale after the scope";
  // A read that followed the comma locale would stop at the point and give 6.
  EXPECT_EQ(6.012, qx::files::ReadCNumber("6.012"));
  EXPECT_EQ("6.012000", qx::files::FixedText(6.012));
  EXPECT_EQ("0.5", qx::files::GeneralText(0.5));
  // The order matters: a locale must not be freed while a thread still uses it.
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
    // Starts as the opposite of what is expected, so each case, refused ones too, passes only if
    // the call writes the flag.
    bool inRange = !c.inRange;
    EXPECT_EQ(c.read, qx::files::ReadWholeDecimal(c.text, &value, &inRange)) << '"' << c.text << '"';
    // The value counts only for a text that was read; 1e400 is refused and checked through its
    // range flag alone.
    if (c.read) {
      EXPECT_EQ(c.value, value) << '"' << c.text << '"';
    }
    EXPECT_EQ(c.inRange, inRange) << '"' << c.text << '"';
  }
}

// Every form in which the system writes a number reads back whole as the
// number written: the shortest form of a double or float, "%.6f" and
// "%.6g", "%.17g", and whole numbers in their digits.
TEST(CNumber, EveryFormWrittenReadsBackAsWritten) {
  const double doubles[] = {0.0,     -0.0,    0.1,     -2.5,    1.0 / 3,  6.012,   1e-5,  123456789.125,
                            1e300,   -1e300,  1e-300,  4.9e-324, 2.2250738585072014e-308,
                            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min()};
  for (double v : doubles) {
    char shortest[64];
    // to_chars writes no terminating zero, so the text is bounded by the end pointer it returns.
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, v).ptr;
    // The fixed and general forms may lose digits: 1e-300 becomes 0.000000. Each text is therefore
    // held against what strtod makes of that same text, not against v.
    for (const std::string& text : {std::string(shortest, end), qx::files::FixedText(v), qx::files::GeneralText(v),
                                    qx::files::FormatC("%.17g", v)}) {
      double back = -1;
      ASSERT_EQ(qx::files::NumberField::kNumber, qx::files::ReadNumberField(text, &back)) << text;
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), back) << text;
    }
    // The shortest form is the one that identifies its double exactly, so here the result must
    // equal v itself.
    double exact = -1;
    qx::files::ReadNumberField(std::string(shortest, end), &exact);
    EXPECT_EQ(v, exact) << shortest;
  }
  // Shortest float texts are read straight into a float: 0.1f is written as 0.1, which as a double
  // would be a different value.
  for (float v : {0.0f, -0.0f, 0.1f, 3e38f, -1.5e-45f, std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::denorm_min()}) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    float back = -1;
    ASSERT_EQ(qx::files::NumberField::kNumber, qx::files::ReadNumberField(std::string_view(text, end - text), &back))
        << std::string(text, end);
    EXPECT_EQ(v, back) << std::string(text, end);
  }
  // The list crosses both ends of 32 bits and reaches both ends of 64; -7 is not in it, so an
  // output left alone cannot pass.
  for (long long v : {0LL, -1LL, 42LL, static_cast<long long>(INT32_MIN), static_cast<long long>(UINT32_MAX),
                      std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()}) {
    long long back = -7;
    ASSERT_EQ(qx::files::NumberField::kNumber, qx::files::ReadWholeNumberField(std::to_string(v), &back)) << v;
    EXPECT_EQ(v, back);
  }
  // The range comes from the type of the output: 4294967295 just fits an unsigned 32-bit number.
  std::uint32_t most = 0;
  EXPECT_EQ(qx::files::NumberField::kNumber, qx::files::ReadWholeNumberField(std::to_string(UINT32_MAX), &most));
  EXPECT_EQ(UINT32_MAX, most);
}

TEST(CNumber, AFieldIsOneNumberWholeOrNoneAndSaysWhy) {
  using qx::files::NumberField;
  // Each text has two expected answers, one read as a real number and one as a 32-bit whole
  // number. Form is judged before range: twenty nines are out of range as a whole number, but with
  // an x behind them they are no number at all. 1e999 is out of range only as a real, since an
  // exponent is no part of a whole number.
  struct Case {
    const char* text;
    NumberField real, whole;
  } cases[] = {
      {"25", NumberField::kNumber, NumberField::kNumber},
      {" +25\t", NumberField::kNumber, NumberField::kNumber},
      {"-0", NumberField::kNumber, NumberField::kNumber},
      {"2.5", NumberField::kNumber, NumberField::kNotANumber},
      {"1e3", NumberField::kNumber, NumberField::kNotANumber},
      {"", NumberField::kEmpty, NumberField::kEmpty},
      {" \t ", NumberField::kEmpty, NumberField::kEmpty},
      {"1x", NumberField::kNotANumber, NumberField::kNotANumber},
      {"5O.009", NumberField::kNotANumber, NumberField::kNotANumber},
      {"50.01x", NumberField::kNotANumber, NumberField::kNotANumber},
      {"0x10", NumberField::kNotANumber, NumberField::kNotANumber},
      {"nan", NumberField::kNotANumber, NumberField::kNotANumber},
      {"-inf", NumberField::kNotANumber, NumberField::kNotANumber},
      {"-nan", NumberField::kNotANumber, NumberField::kNotANumber},
      {".", NumberField::kNotANumber, NumberField::kNotANumber},
      {"+.5", NumberField::kNumber, NumberField::kNotANumber},
      {"-.5e1", NumberField::kNumber, NumberField::kNotANumber},
      {"5.", NumberField::kNumber, NumberField::kNotANumber},
      {"1e", NumberField::kNotANumber, NumberField::kNotANumber},
      {"-", NumberField::kNotANumber, NumberField::kNotANumber},
      {"1 2", NumberField::kNotANumber, NumberField::kNotANumber},
      {"1e999", NumberField::kOutOfRange, NumberField::kNotANumber},
      {"99999999999999999999", NumberField::kNumber, NumberField::kOutOfRange},
      {"99999999999999999999x", NumberField::kNotANumber, NumberField::kNotANumber},
      {"2147483648", NumberField::kNumber, NumberField::kOutOfRange},
      {"-2147483649", NumberField::kNumber, NumberField::kOutOfRange},
  };
  for (const Case& c : cases) {
    double real = -1;
    // The signed 32-bit type makes 2147483648 and -2147483649 the first values beyond either end.
    std::int32_t whole = -1;
    EXPECT_EQ(c.real, qx::files::ReadNumberField(c.text, &real)) << '"' << c.text << '"';
    EXPECT_EQ(c.whole, qx::files::ReadWholeNumberField(c.text, &whole)) << '"' << c.text << '"';
    if (c.real != NumberField::kNumber) {
      EXPECT_EQ(-1, real) << "untouched";
    }
    if (c.whole != NumberField::kNumber) {
      EXPECT_EQ(-1, whole) << "untouched";
    }
  }
  float f = 0;
  // The largest float is about 3.4028e38, so this text is refused for a float although a double
  // could hold it.
  EXPECT_EQ(NumberField::kOutOfRange, qx::files::ReadNumberField("3.5e38", &f));
  // Too small is not out of range: 1e-50 lies below the smallest float above zero and is read as
  // 0.
  EXPECT_EQ(NumberField::kNumber, qx::files::ReadNumberField("1e-50", &f));
  EXPECT_EQ(0.0f, f);
  std::uint32_t u = 0;
  // A negative number is well formed but has no unsigned value, hence out of range and not "not a
  // number"; -0 is simply zero.
  EXPECT_EQ(NumberField::kOutOfRange, qx::files::ReadWholeNumberField("-5", &u));
  EXPECT_EQ(NumberField::kNumber, qx::files::ReadWholeNumberField("-0", &u));
  EXPECT_STREQ("is not a number", qx::files::NumberFieldFault(NumberField::kNotANumber));
  EXPECT_STREQ("is not a whole number", qx::files::NumberFieldFault(NumberField::kNotANumber, true));
  EXPECT_STREQ("is beyond the range of numbers", qx::files::NumberFieldFault(NumberField::kOutOfRange));
  EXPECT_STREQ("is empty", qx::files::NumberFieldFault(NumberField::kEmpty));
}

}  // namespace
