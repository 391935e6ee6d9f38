/*
 * Tests of the string and memory primitives: BSTR allocation and length, the owning CComBSTR,
 * conversion between UTF-8 and UTF-16, and the CoTaskMem allocator. Strings made with the raw
 * calls are freed by hand, while those held by a CComBSTR are left to it until Detach gives one
 * back.
 */
#include "com/bstr.h"

#include <gtest/gtest.h>

namespace {

TEST(Bstr, KeepsEmbeddedZerosAndLength) {
  const char16_t text[] = {u'a', 0, u'b', 0, u'c'};
  BSTR s = SysAllocStringLen(text, 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 5u);
  // The byte length counts two bytes for each char16_t, so 5 characters give 10.
  EXPECT_EQ(SysStringByteLen(s), 10u);
  EXPECT_EQ(qx::View(s), std::u16string_view(text, 5));
  EXPECT_EQ(s[5], 0);  // terminated past the length
  SysFreeString(s);
}

TEST(Bstr, NullAndEmptyStrings) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR zeros = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(qx::View(zeros), std::u16string_view(u"\0\0\0", 3));
  SysFreeString(zeros);
  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(Bstr, ComBstrOwnsAndCopies) {
  CComBSTR a("Process");
  CComBSTR b = a;
  EXPECT_NE(a.m_str, b.m_str);
  EXPECT_EQ(b.Utf8(), "Process");
  SysReAllocString(&b.m_str, u"Part");
  EXPECT_EQ(b.Utf8(), "Part");
  // Detach hands over the string and leaves the owner null, so the raw pointer must be freed here.
  BSTR raw = a.Detach();
  EXPECT_EQ(a.m_str, nullptr);
  SysFreeString(raw);
  CComBSTR out;
  *(&out) = SysAllocString(u"x");
  EXPECT_EQ(out.Length(), 1u);
}

TEST(WideText, RoundTripsUtf8IncludingSurrogatePairs) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"Hole 1", u"Hole 1"},
      {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
      {"\xE2\x88\x85", u"\u2205"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qx::ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(qx::ToUtf8(c.wide), c.utf8) << c.utf8;
  }
}

TEST(WideText, InvalidInputBecomesReplacementCharacter) {
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(qx::ToWide("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(qx::ToWide("\xC3"), u"\uFFFD");            // truncated sequence
  EXPECT_EQ(qx::ToWide("\xC0\x80"), u"\uFFFD");  // overlong form
  // 0xD800 opens a surrogate pair that 'y' cannot complete, so it becomes EF BF BD, the UTF-8 form
  // of U+FFFD.
  const char16_t lone[] = {u'x', 0xD800, u'y'};
  EXPECT_EQ(qx::ToUtf8(std::u16string_view(lone, 3)), "x\xEF\xBF\xBDy");
}

TEST(TaskMemory, AllocatesAndFrees) {
  void* p = CoTaskMemAlloc(16);
  ASSERT_NE(p, nullptr);
  p = CoTaskMemRealloc(p, 64);
  ASSERT_NE(p, nullptr);
  CoTaskMemFree(p);
  CoTaskMemFree(nullptr);
}

}  // namespace
