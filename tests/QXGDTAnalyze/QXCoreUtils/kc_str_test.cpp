/*
 * Runs the string helpers over small tables of inputs and expected results, from copying and
 * trimming to hex conversion, column fitting and tokenizing. Most helpers write into a buffer the
 * caller supplies, so its size and its contents after a refused call matter as much as the result.
 * The tokenizer fills a string list instead, which is freed after each use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kc_str.h"
#include "kc_strls.h"
#include "kc_test_util.h"

namespace {

using kctest::TakeErrorCodes;

class StringTest : public kctest::EngineTest {};

// The limit n leaves out the terminator, so the buffer needs n + 1 bytes. Position n is zeroed
// even for shorter text: "ab" with n = 4 ends with dst[4] zero and dst[5] still 'z'.
TEST_F(StringTest, BoundedCopyCutsAndTerminates) {
  struct Case { const char *src; int n; std::string expected; } cases[] = {
      {"abcd", 4, "abcd"}, {"abcdef", 4, "abcd"}, {"ab", 4, "ab"}, {"", 0, ""}};
  for (const Case &c : cases) {
    char dst[8];
    std::memset(dst, 'z', sizeof dst);
    kc_str_ncopy(dst, c.src, c.n);
    EXPECT_EQ(c.expected, dst);
    EXPECT_EQ('\0', dst[c.n]);
    EXPECT_EQ('z', dst[c.n + 1]);  // nothing past position n
  }
}

// Trimming and the blank test use different sets. A trailing "\r" stops the trim, yet
// kc_str_is_blank accepts "\r", "\v" and "\f".
TEST_F(StringTest, TrimRemovesSpaceTabNewlineOnly) {
  struct Case { const char *in; const char *both; const char *lead; const char *trail; } cases[] = {
      {" \t\n ", "", "", ""},
      {"  a b \r", "a b \r", "a b \r", "  a b \r"},
      {"\nx\t", "x", "x\t", "\nx"},
  };
  for (const Case &c : cases) {
    char buf[32];
    kc_str_trim(c.in, buf);
    EXPECT_STREQ(c.both, buf);
    kc_str_trim_leading(c.in, buf);
    EXPECT_STREQ(c.lead, buf);
    kc_str_trim_trailing(c.in, buf);
    EXPECT_STREQ(c.trail, buf);
  }
  char in_place[] = "  both  ";
  // Source and destination may be the same buffer.
  kc_str_trim(in_place, in_place);
  EXPECT_STREQ("both", in_place);
  EXPECT_EQ(1, kc_str_is_blank(" \r\v\f"));
  EXPECT_EQ(0, kc_str_is_blank(" x"));
}

// Results are exactly -1, 0 or 1. The byte 0xC9 ranks below 'a', as it does when read as the
// signed value -55.
TEST_F(StringTest, CaseInsensitiveCompare) {
  struct Case { const char *a, *b; int expected; } cases[] = {
      {"abc", "ABD", -1}, {"ab", "AB", 0}, {"abc", "ab", 1}, {"", "", 0}, {"a", "\xC9", 1}};
  for (const Case &c : cases) EXPECT_EQ(c.expected, kc_str_casecmp(c.a, c.b)) << c.a << "/" << c.b;
}

TEST_F(StringTest, HexParseAndFormat) {
  struct Case { const char *text; int result; int value; } cases[] = {
      {"1F", 0, 31}, {"-1F", 0, -31}, {"ff", 0, 255}, {"", 0, 0},
      {"FFFFFFFF", 0, -1}, {"1g", 1, 0}};
  for (const Case &c : cases) {
    // Preset to 99 so that empty text has to store its 0. Eight F digits wrap to -1, and only "1g"
    // posts an error.
    int v = 99;
    EXPECT_EQ(c.result, kc_str_parse_hex(c.text, &v)) << c.text;
    if (c.result == 0) {
      EXPECT_EQ(c.value, v) << c.text;
    }
  }
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
  char buf[16];
  kc_str_format_hex(buf, 255);
  EXPECT_STREQ("FF", buf);
  kc_str_format_hex(buf, -1);
  EXPECT_STREQ("FFFFFFFF", buf);
  kc_str_format_hex(buf, 0);
  EXPECT_STREQ("0", buf);
}

// The left text shrinks first, down to min, and then the right text is cut. Width 14 with min 10
// keeps 10 characters and the 2-character separator, leaving 2 for "ri". A min above the width
// lets the left text fill everything.
TEST_F(StringTest, FitColumnsGivesWayLeftFirst) {
  std::string forty(40, 'n');
  struct Case { std::string left, right, sep; int width, min; std::string expected; } cases[] = {
      {forty, "L", "", 32, 0, std::string(31, 'n') + "L"},
      {forty, "L", "", 31, 0, std::string(30, 'n') + "L"},
      {"short", "L", "-", 31, 0, "short-L"},
      {forty, "right", ": ", 20, 10, std::string(13, 'n') + ": right"},
      {forty, "right", ": ", 14, 10, std::string(10, 'n') + ": ri"},
      {forty, "xy", "-", 10, 40, std::string(10, 'n')},
      {"ab", std::string(40, 'r'), "", 10, 0, "ab" + std::string(8, 'r')},
  };
  for (const Case &c : cases) {
    char dst[64];
    ASSERT_EQ(0, kc_str_fit_columns(c.left.c_str(), c.right.c_str(), c.sep.c_str(), c.width, c.min, dst));
    EXPECT_EQ(c.expected, dst) << c.width << "/" << c.min;
    EXPECT_LE(std::strlen(dst), static_cast<size_t>(c.width));
  }
  char dst[8] = "keep";
  EXPECT_EQ(1, kc_str_fit_columns("a", "b", "", 0, 0, dst));
  EXPECT_EQ(1, kc_str_fit_columns("a", "b", "", 5, -1, dst));
  EXPECT_STREQ("keep", dst);
  EXPECT_EQ((std::vector<long>{1, 1}), TakeErrorCodes());
}

// Runs of separators give no empty tokens, a doubled quote inside quotes gives one quote
// character, and a quote in mid-token is plain text.
TEST_F(StringTest, TokenizerSplitsOutsideQuotes) {
  struct Case { const char *text; const char *quotes; std::vector<std::string> tokens; } cases[] = {
      {"10010, 20000;20010", "", {"10010", "20000", "20010"}},
      {"", "", {}},
      {" ,;\t\n", "", {}},
      {"a \"b c\" d", "\"", {"a", "b c", "d"}},
      {"\"say \"\"hi\"\"\" x", "\"", {"say \"hi\"", "x"}},
      {"\"open to the end", "\"", {"open to the end"}},
      {"mid\"q\"x y", "\"", {"mid\"q\"x", "y"}},
      // Any quote character closes a stretch, not only the one that opened it.
      {"'a\"b' c", "'\"", {"a\"b c"}},
  };
  for (const Case &c : cases) {
    Kc_StrList out{};
    ASSERT_EQ(0, kc_str_tokenize(c.text, " ,;\t\n", c.quotes, &out)) << c.text;
    std::vector<std::string> got;
    int n = 0;
    kc_strls_get_count(&out, &n);
    for (int i = 0; i < n; ++i) {
      char *s = nullptr;
      kc_strls_get(&out, i, &s);
      got.emplace_back(s);
    }
    EXPECT_EQ(c.tokens, got) << c.text;
    kc_strls_free(&out);
  }
  Kc_StrList out{};
  // Null text counts as empty: the call succeeds and the list has no entries.
  ASSERT_EQ(0, kc_str_tokenize(nullptr, " ", "", &out));
  int n = -1;
  kc_strls_get_count(&out, &n);
  EXPECT_EQ(0, n);
  kc_strls_free(&out);
}

TEST_F(StringTest, InsertUpperReplace) {
  char text[16] = "held";
  kc_str_insert(text, 2, "XY");
  EXPECT_STREQ("heXYld", text);
  kc_str_insert(text, 6, "!");
  EXPECT_STREQ("heXYld!", text);
  // Position 9 lies past the end of the 7-character text, so nothing is inserted; a position equal
  // to the length appends.
  kc_str_insert(text, 9, "no");
  EXPECT_STREQ("heXYld!", text);
  kc_str_upper(text, text);
  EXPECT_STREQ("HEXYLD!", text);
  kc_str_replace_char(text, 'X', '-');
  EXPECT_STREQ("HE-YLD!", text);
  char *dup = kc_str_dup(text);
  EXPECT_STREQ(text, dup);
  EXPECT_EQ(nullptr, kc_free(dup));
}

}  // namespace
