/*
 * Checks looking up a message by number in a text file and filling its placeholders. In such a
 * file "#" opens an entry, "*" holds the summary and "&" a detail line, while %T1 to %T250 stand
 * for tokens set on the message. MessageTest writes a small file with Use, which also points msg_
 * at it, and then reads back through Summary, Detail or Substitute. Lookup problems come back as
 * bracketed fallback texts, not as errors. The last test applies the same lookup to the real error
 * catalogue.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kc_mes.h"
#include "kc_strar.h"
#include "kc_test_util.h"
#include "qxtest/paths.h"

namespace {

using kctest::Capture;
using kctest::ScratchDir;
using kctest::TakeErrorCodes;
using kctest::WriteFile;

class MessageTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Not set up yet: a test has to call Use or kc_mes_init before it reads anything from it.
    msg_ = new Kc_Message;
  }
  void TearDown() override {
    delete msg_;
    EngineTest::TearDown();
  }
  // A message file holding text, and msg_ set to id in it.
  void Use(const std::string &text, long id) {
    // The same file name each time, so a loop over cases overwrites the previous file. path_ stays
    // available for tests that name the file again.
    path_ = dir_.Path("test.msg");
    WriteFile(path_, text);
    kc_mes_init(msg_, id, path_.c_str());
  }
  std::string Summary() {
    char text[KC_MES_TEXT_MAX + 1];
    EXPECT_EQ(0, kc_mes_get_summary(msg_, text));
    return text;
  }
  // The array is filled by the call but freed here, after its texts have been copied out.
  std::vector<std::string> Detail() {
    Kc_StrArray lines{};
    EXPECT_EQ(0, kc_mes_get_detail(msg_, &lines));
    std::vector<std::string> out;
    int n = 0;
    kc_strar_get_count(&lines, &n);
    for (int i = 0; i < n; ++i) {
      const char *s = nullptr;
      kc_strar_get(&lines, i, &s);
      out.emplace_back(s);
    }
    kc_strar_free(&lines);
    return out;
  }
  // The replacement happens in place and can lengthen the line, so the buffer has room for the
  // full text size and not just for the input.
  std::string Substitute(const char *line) {
    char buf[KC_MES_TEXT_MAX + 1];
    kc_str_ncopy(buf, line, KC_MES_TEXT_MAX);
    kc_mes_substitute_tokens(msg_, buf);
    return buf;
  }
  ScratchDir dir_;
  std::string path_;
  Kc_Message *msg_ = nullptr;
};

TEST_F(MessageTest, ReadsSummaryAndDetailWithTokens) {
  Use("free text first\n#1000\n*other\n#1010\n*Part %T1\n&Line one\n&Line two\n#1020\n*x\n", 1010);
  kc_mes_set_token(msg_, 1, "Bracket");
  EXPECT_EQ("Part Bracket", Summary());
  EXPECT_EQ((std::vector<std::string>{"Line one", "Line two"}), Detail());
  int found = 0;
  kc_mes_exists(msg_, &found);
  EXPECT_EQ(1, found);
}

TEST_F(MessageTest, PlaceholderWidthsAndMalformedPlaceholders) {
  kc_mes_init(msg_, 1, "");
  kc_mes_set_token(msg_, 1, "abc");
  kc_mes_set_token(msg_, 250, "last");
  // A width pads with blanks or cuts: %10T1 fills "abc" up to 10 characters, %2T1 gives "ab", and
  // 0 means no width. An unset token gives empty text, whereas a number outside 1 to 250 or a
  // broken placeholder stays as written. A doubled percent sign is no escape.
  struct Case { const char *line; const char *expected; } cases[] = {
      {"[%T1]", "[abc]"},
      {"[%10T1]", "[abc       ]"},
      {"[%2T1]", "[ab]"},
      {"[%0T1]", "[abc]"},
      {"%T250", "last"},
      {"%T0 %T251 %x %5x %T %5", "%T0 %T251 %x %5x %T %5"},
      {"end %", "end %"},
      {"%T2|", "|"},
      {"%%T1", "%abc"},
      {"no placeholder", "no placeholder"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, Substitute(c.line)) << c.line;
}

TEST_F(MessageTest, SubstitutedLineStopsAt128Characters) {
  kc_mes_init(msg_, 1, "");
  kc_mes_set_token(msg_, 1, std::string(128, 't').c_str());
  // Four x plus 124 of the 128 t fill the line; the rest of the token and "yyy" are lost.
  EXPECT_EQ(std::string(4, 'x') + std::string(124, 't'), Substitute("xxxx%T1yyy"));
  EXPECT_EQ(std::string(128, ' '), Substitute("%999T2"));  // width above 128 counts as 128
  Use("#5\n*" + std::string(200, 's') + "\n", 5);
  EXPECT_EQ(std::string(128, 's'), Summary());
}

TEST_F(MessageTest, EntryIdsReadLikeStrtolBase0) {
  // 0x3F2 and octal 01762 are both 1010. Reading stops at the first character that is no digit, so
  // "1010x" matches 1010 and "abc" counts as 0, but a bare "#" is no entry at all, not even for 0.
  struct Case { const char *file; long id; int found; } cases[] = {
      {"#0x3F2\n*hex\n", 1010, 1},
      {"# 1010\n*spaced\n", 1010, 1},
      {"#01762\n*octal\n", 1010, 1},
      {"#abc\n*word\n", 0, 1},
      {"#\n*none\n", 0, 0},
      {"#1010x\n*prefix\n", 1010, 1},
      {"#1011\n*other\n", 1010, 0},
  };
  for (const Case &c : cases) {
    Use(c.file, c.id);
    int found = -1;
    ASSERT_EQ(0, kc_mes_exists(msg_, &found));
    EXPECT_EQ(c.found, found) << c.file;
  }
}

TEST_F(MessageTest, FirstEntrySummaryAnywhereFirstDetailRunOnly) {
  // The comment line ends the first run of details, so "late" is dropped, yet the summary is still
  // found after it. The second entry with the same number is not used.
  Use("#3\n&d1\n&d2\n; comment\n&late\n*summary after detail\n#3\n*second entry\n", 3);
  EXPECT_EQ("summary after detail", Summary());
  EXPECT_EQ((std::vector<std::string>{"d1", "d2"}), Detail());
}

TEST_F(MessageTest, FallbackTexts) {
  // The wording depends on where the search stops. If the file ends before the wanted line turns
  // up, the text says the ID was not found, even though the entry exists; if another entry
  // follows, it says that the summary or detail is missing.
  struct Case { const char *file; long id; const char *summary; const char *detail; } cases[] = {
      {"#1\n&detail only\n", 1, "(Message ID not found)", "detail only"},
      {"#1\n&detail only\n#2\n", 1, "(Summary message not found)", "detail only"},
      {"#1\n*summary only\n", 1, "summary only", "(Message ID not found)"},
      {"#1\n*summary only\n#2\n&x\n", 1, "summary only", "(Detailed message not found)"},
      {"#1\n*s\n", 9, "(Message ID not found)", "(Message ID not found)"},
  };
  for (const Case &c : cases) {
    Use(c.file, c.id);
    EXPECT_EQ(c.summary, Summary()) << c.file;
    EXPECT_EQ((std::vector<std::string>{c.detail}), Detail()) << c.file;
  }
  EXPECT_TRUE(kctest::TakeErrors().empty());
}

TEST_F(MessageTest, MissingFileIsReportedAsUnreadable) {
  kc_mes_init(msg_, 1, dir_.Path("absent.msg").c_str());
  EXPECT_EQ("(Message file could not be read)", Summary());
  EXPECT_EQ((std::vector<std::string>{"(Message file could not be read)"}), Detail());
  // Starts at 1 to show that an unreadable file writes 0 while the call itself succeeds.
  int found = 1;
  EXPECT_EQ(0, kc_mes_exists(msg_, &found));
  EXPECT_EQ(0, found);
  // A path too long to be a file here is not cut into another one.
  std::string longer(KC_PATH_MAX + 10, 'p');
  kc_mes_init(msg_, 1, longer.c_str());
  EXPECT_STREQ("", msg_->message_file);
  EXPECT_EQ("(Message file could not be read)", Summary());
}

TEST_F(MessageTest, MalformedFilesGiveFallbacksNotFailures) {
  // The length 18 is given because the text holds a zero byte, where a plain string literal would
  // end; the summary stops there too. A detail line of 300 characters is cut to 128 and ends the
  // run, so "next" is not read. A carriage return is dropped at the end of a line but kept inside
  // it.
  struct Case { std::string file; long id; const char *summary; std::vector<std::string> detail; } cases[] = {
      {"", 1, "(Message ID not found)", {"(Message ID not found)"}},
      {std::string("#4\n*nul\0inside\n&d\n", 18), 4, "nul", {"d"}},
      {"#4\n*s\n&" + std::string(300, 'x') + "\n&next\n", 4, "s", {std::string(128, 'x')}},
      {"#4\r\n*crlf\r\n&a\rb\r\n", 4, "crlf", {"a\rb"}},
      {"#\n#  \n#4\n*found after empty entry lines\n", 4, "found after empty entry lines",
       {"(Message ID not found)"}},
  };
  for (const Case &c : cases) {
    Use(c.file, c.id);
    EXPECT_EQ(c.summary, Summary());
    EXPECT_EQ(c.detail, Detail());
  }
  // A folder where the file should be cannot be read as one.
  kc_mes_init(msg_, 1, dir_.Dir().c_str());
  EXPECT_EQ("(Message file could not be read)", Summary());
  EXPECT_TRUE(kctest::TakeErrors().empty());
}

TEST_F(MessageTest, TokenNumbersOutsideRangeFail) {
  kc_mes_init(msg_, 1, "");
  // The old text must survive the failing get below.
  char text[KC_MES_TEXT_MAX + 1] = "keep";
  EXPECT_EQ(1, kc_mes_set_token(msg_, 0, "x"));
  EXPECT_EQ(1, kc_mes_set_token(msg_, 251, "x"));
  EXPECT_EQ(1, kc_mes_get_token(msg_, 251, text));
  EXPECT_STREQ("keep", text);
  EXPECT_EQ((std::vector<long>{1, 1, 1}), TakeErrorCodes());
  ASSERT_EQ(0, kc_mes_set_token(msg_, 3, std::string(200, 'k').c_str()));
  kc_mes_get_token(msg_, 3, text);
  EXPECT_EQ(std::string(128, 'k'), text);
}

TEST_F(MessageTest, TokenFromAnotherSummaryAndDescribe) {
  Use("#2\n*quoted [%4T1]\n#1\n*outer %T1\n&detail %T2\n", 1);
  // Token 1 is still unset here, so %4T1 in the quoted summary becomes four blanks. Token 2 keeps
  // that result when token 1 is set afterwards.
  ASSERT_EQ(0, kc_mes_set_token_from_summary(msg_, 2, 2, path_.c_str()));
  kc_mes_set_token(msg_, 1, "one");
  Capture cap;
  ASSERT_EQ(0, kc_mes_describe(msg_, cap.Sink()));
  EXPECT_EQ((std::vector<std::string>{"Message 1", "    Token[1] : one", "    Token[2] : quoted [    ]",
                                      "    outer one", "    detail quoted [    ]"}),
            cap.Lines());
}

TEST(ErrorCatalogue, HasAnEntryForEveryPostedCode) {
  std::string path = qxtest::DataPath("kc_error.msg");
  Kc_Message *msg = new Kc_Message;
  for (long code : {1L, 2L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 23L, 24L, 26L, 37L}) {
    kc_mes_init(msg, code, path.c_str());
    int found = 0;
    kc_mes_exists(msg, &found);
    EXPECT_EQ(1, found) << code;
    char text[KC_MES_TEXT_MAX + 1];
    kc_mes_get_summary(msg, text);
    // The fallback texts start with a bracket, so a bracket here means that the summary could not
    // be read. Summaries of the listed codes therefore must not contain "(" themselves.
    EXPECT_EQ(nullptr, std::strchr(text, '(')) << code << ": " << text;
  }
  delete msg;
}

}  // namespace
