/*
 * Checks CString against small literal inputs: substring calls with counts out of range, byte
 * positions from searching, replacing, trimming, comparing, printf formatting, direct buffer
 * access and tokenizing. Each test builds its own strings and shares nothing with the others.
 * Inside a test the steps often build on each other, because calls such as Replace, TrimLeft and
 * Format change the string in place.
 */
#include <gtest/gtest.h>

#include "afx/cstring.h"

namespace {

TEST(CString, SubstringsClampToTheText) {
  struct Case {
    const char* what;
    CString got;
    const char* expected;
  };
  CString s("abcdef");
  const Case cases[] = {
      {"left within", s.Left(2), "ab"},        {"left beyond", s.Left(99), "abcdef"},
      {"left negative", s.Left(-1), ""},       {"mid from", s.Mid(4), "ef"},
      {"mid past end", s.Mid(10), ""},         {"mid count", s.Mid(1, 3), "bcd"},
      {"mid count beyond", s.Mid(4, 9), "ef"}, {"right", s.Right(2), "ef"},
      {"right beyond", s.Right(9), "abcdef"},  {"span incl", CString("aab1").SpanIncluding("ab"), "aab"},
      {"span excl", CString("ab;cd").SpanExcluding(";"), "ab"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.got, c.expected) << c.what;
}

TEST(CString, FindAndReplaceCountBytes) {
  CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  // The search starts at index 2, but the result still counts from the start of the text, so the
  // second dot is at 3, not 1.
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find("c"), 4);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.Find('.', 99), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  // The argument is a set of characters, not a word: 'b' at 2 comes before 'c' at 4.
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.Replace(".", "::"), 2);
  EXPECT_STREQ(s, "a::b::c");
  // A replacement containing the pattern is not replaced again.
  CString t("aa");
  EXPECT_EQ(t.Replace("a", "aa"), 2);
  EXPECT_STREQ(t, "aaaa");
  EXPECT_EQ(t.Replace("", "x"), 0);
  // Four, because the empty pattern above matched nothing and left "aaaa" as it was.
  EXPECT_EQ(t.Remove('a'), 4);
  EXPECT_TRUE(t.IsEmpty());
}

TEST(CString, TrimCaseAndCompare) {
  CString s(" \t Hello World \r\n");
  s.TrimLeft();
  EXPECT_STREQ(s, "Hello World \r\n");
  s.TrimRight();
  EXPECT_STREQ(s, "Hello World");
  CString u = s;
  u.MakeUpper();
  EXPECT_STREQ(u, "HELLO WORLD");
  EXPECT_EQ(u.CompareNoCase("hello world"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_STREQ(CString("xxaxx").TrimLeft('x').TrimRight('x'), "a");
  EXPECT_STREQ(CString("   ").Trim(), "");
  EXPECT_TRUE("abc" == CString("abc"));
  EXPECT_TRUE(CString("abc") != "abd");
}

TEST(CString, FormatHasPrintfSemanticsAndGrows) {
  CString s;
  s.Format("%d-%s-%.2f", 42, "x", 1.5);
  EXPECT_STREQ(s, "42-x-1.50");
  s.AppendFormat("|%05d", 7);
  EXPECT_STREQ(s, "42-x-1.50|00007");
  std::string big(5000, 'z');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 5002);
  CString parts = CString("a") + "b" + CString('c', 2) + 'd';
  EXPECT_STREQ(parts, "abccd");
}

TEST(CString, BufferAndTokenize) {
  CString s;
  char* p = s.GetBuffer(16);
  std::snprintf(p, 16, "abc");
  // Takes the length from the terminator snprintf wrote; GetLength is checked only after this
  // call.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 3);
  int pos = 0;
  CString line(";a;;b c;");
  std::vector<std::string> tokens;
  // Tokenize advances pos and sets it to -1 when no token is left, so pos is tested before t is
  // used. Runs of delimiters yield no empty tokens.
  for (CString t = line.Tokenize("; ", pos); pos != -1; t = line.Tokenize("; ", pos)) tokens.push_back(t.str());
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(s.GetAt(99), '\0');
  EXPECT_EQ(CString("abc").Insert(1, "XY"), 5);
  CString d("abcdef");
  // Only four characters follow index 2, so the count of 10 is cut to 4.
  d.Delete(2, 10);
  EXPECT_STREQ(d, "ab");
}

}  // namespace
