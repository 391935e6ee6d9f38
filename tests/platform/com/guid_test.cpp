/*
 * Tests of GUID parsing, formatting, ordering and hashing. Text is parsed to fields and formatted
 * back, so the two directions check each other, and a table of near misses shows how strict the
 * parser is.
 */
#include "com/guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

// Being constexpr, this also proves that MakeGuid works at compile time.
constexpr GUID kSample = qx::MakeGuid("{B5072F46-9641-41CB-AFF2-F2073B376723}");

TEST(Guid, ParsesBothCasesAndFormatsUpperCase) {
  auto lower = qx::ParseGuid("{9c996792-850e-41c2-b026-a6a5eedcd7e2}");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->Data1, 0x9c996792u);
  EXPECT_EQ(lower->Data2, 0x850e);
  EXPECT_EQ(lower->Data3, 0x41c2);
  // Data4 holds the last sixteen digits as bytes in text order, b0 first and e2 last.
  EXPECT_EQ(lower->Data4[0], 0xb0);
  EXPECT_EQ(lower->Data4[7], 0xe2);
  EXPECT_EQ(qx::FormatGuid(*lower), "{9C996792-850E-41C2-B026-A6A5EEDCD7E2}");
  EXPECT_EQ(qx::ParseGuid(qx::FormatGuid(*lower)), lower);
  EXPECT_EQ(qx::ParseGuid(u"{B5072F46-9641-41CB-AFF2-F2073B376723}"), kSample);
  EXPECT_EQ(qx::FormatGuidW(kSample), u"{B5072F46-9641-41CB-AFF2-F2073B376723}");
}

TEST(Guid, RejectsMalformedText) {
  const char* bad[] = {
      "",
      "B5072F46-9641-41CB-AFF2-F2073B376723",      // no braces
      "{B5072F46-9641-41CB-AFF2-F2073B37672}",     // one digit short
      "{B5072F46-9641-41CB-AFF2-F2073B3767233}",   // one digit long
      "{B5072F46+9641-41CB-AFF2-F2073B376723}",    // wrong separator
      "{B5072F46-9641-41CB-AFF2F-2073B376723}",    // dash misplaced
      "{G5072F46-9641-41CB-AFF2-F2073B376723}",    // not hex
      "{B5072F46-9641-41CB-AFF2-F2073B376723)",    // wrong closing brace
      " {B5072F46-9641-41CB-AFF2-F2073B376723}",   // leading blank
  };
  for (const char* s : bad) EXPECT_FALSE(qx::ParseGuid(s)) << s;
  // The accented letter takes the place of one digit, so the length is right and only the
  // character is wrong.
  EXPECT_FALSE(qx::ParseGuid(u"{B5072F46-9641-41CB-AFF2-F2073B3767\u00e93}"));
}

TEST(Guid, OrdersAndHashesByValue) {
  GUID a = kSample, b = kSample;
  // The last byte goes from 0x23 to 0x24, which makes b the next value after a.
  b.Data4[7]++;
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);
  // Three insertions but two values, because a equals kSample.
  std::unordered_set<GUID> set{a, b, kSample};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(GUID_NULL, GUID{});
}

}  // namespace
