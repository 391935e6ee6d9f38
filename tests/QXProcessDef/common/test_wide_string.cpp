/*
 * Checks the BSTR helpers on short texts at the edges of what they accept: trimming, the blank
 * test, and conversion to double, long, BOOL and a list of doubles. The converters answer through
 * an HRESULT and an output argument, which the tests preset so that a written value can be told
 * from an untouched one. Trimmed strings belong to the caller and go back through SysFreeString,
 * number lists through delete[].
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/WideString.h"

namespace {

TEST(WideString, TrimDropsSurroundingWhiteSpaceAndBlankGivesNull) {
  BSTR out = nullptr;
  BstrTrim(u" \t x y \t", &out);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(qx::View(out), u"x y");
  SysFreeString(out);
  // The pointer still holds the freed string here, so a blank text has to overwrite it with null.
  BstrTrim(u" \t ", &out);
  EXPECT_EQ(out, nullptr);
  BOOL blank = FALSE;
  BstrIsBlank(u" \t", &blank);
  EXPECT_TRUE(blank);
  BstrIsBlank(nullptr, &blank);
  EXPECT_TRUE(blank);
  BSTR s = SysAllocString(u"  a ");
  BstrTrimInPlace(&s);
  EXPECT_EQ(qx::View(s), u"a");
  SysFreeString(s);
}

// Unreadable text also parses as 0, so the spelling decides whether a zero is real. A failed parse
// such as "abc" still writes 0.0 over the preset 99, while blank text leaves the output alone.
TEST(WideString, DoubleAcceptsZeroOnlyFromZeroDigitsAndPoints) {
  struct Case {
    const char16_t* text;
    HRESULT hr;
    double value;
  } cases[] = {
      {u"0", S_OK, 0.0},        {u"0.0", S_OK, 0.0},     {u"000", S_OK, 0.0},     {u".", S_OK, 0.0},
      {u"-0", E_FAIL, 0.0},     {u"+0", E_FAIL, 0.0},    {u"0e5", E_FAIL, 0.0},   {u"abc", E_FAIL, 0.0},
      {u"1.5xyz", S_OK, 1.5},   {u"  2  ", S_OK, 2.0},
  };
  for (const auto& c : cases) {
    double v = 99.0;
    EXPECT_EQ(BstrToDouble(c.text, &v), c.hr);
    EXPECT_EQ(v, c.value);
  }
  double untouched = 7.0;
  EXPECT_EQ(BstrToDouble(u"   ", &untouched), E_FAIL);
  EXPECT_EQ(untouched, 7.0);
}

TEST(WideString, LongAcceptsZeroOnlyFromZeroDigits) {
  struct Case {
    const char16_t* text;
    HRESULT hr;
    long value;
  } cases[] = {{u"0", S_OK, 0}, {u"000", S_OK, 0}, {u"-0", E_FAIL, 0},
               {u"0.5", E_FAIL, 0}, {u"0x10", E_FAIL, 0}, {u"12ab", S_OK, 12}};
  for (const auto& c : cases) {
    long v = 99;
    EXPECT_EQ(BstrToLong(c.text, &v), c.hr);
    EXPECT_EQ(v, c.value);
  }
}

TEST(WideString, BoolReadsBothWordListsAndRejectsOthers) {
  struct Case {
    const char16_t* text;
    HRESULT hr;
    BOOL value;
  } cases[] = {{u"yes", S_OK, TRUE},       {u"  TRUE ", S_OK, TRUE},  {u"ok", S_OK, TRUE},
               {u"not ok", S_OK, FALSE},   {u"NOSIREE", S_OK, FALSE}, {u"maybe", E_FAIL, 42},
               {u"   ", E_FAIL, 42},       {nullptr, S_OK, FALSE}};
  for (const auto& c : cases) {
    // 42 is neither TRUE nor FALSE, so the failing rows show that the output is left untouched.
    BOOL v = 42;
    EXPECT_EQ(BstrToBool(c.text, &v), c.hr);
    EXPECT_EQ(v, c.value);
  }
}

TEST(WideString, DoubleListDropsNonNumbersAndTellsEmptyFromBlank) {
  long n = -1;
  double* v = nullptr;
  BstrToDoubleList(u"1, 2,,x 3", &n, &v);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<double>(v, v + n), (std::vector<double>{1, 2, 3}));
  delete[] v;
  // Separators alone give an empty but allocated list, which still has to be deleted; blank text
  // gives null.
  BstrToDoubleList(u",,,", &n, &v);
  EXPECT_EQ(n, 0);
  EXPECT_NE(v, nullptr);
  delete[] v;
  BstrToDoubleList(u"  ", &n, &v);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v, nullptr);
}

}  // namespace
