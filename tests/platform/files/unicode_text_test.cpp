// Text between UTF-8 and UTF-16 as every layer converts it: what is no
// character becomes U+FFFD, once for each piece that is not well formed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/unicode_text.h"

namespace {

using qx::files::AppendUtf8;
using qx::files::ReadUtf8Character;
using qx::files::Utf16FromUtf8;
using qx::files::Utf8CutLength;
using qx::files::Utf8FromUtf16;

// A text given, named for the edge it guards, and the text it converts to.
template <class From, class To>
struct Conversion {
  const char* name;
  From from;
  To to;
};

TEST(UnicodeText, Utf16ToUtf8ReplacesEverySurrogateWithoutItsPartner) {
  const Conversion<std::u16string, std::string> cases[] = {
      {"a pair", u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
      {"the last code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {"a high one at the end", std::u16string(u"x") + char16_t(0xD800), "x\xEF\xBF\xBD"},
      {"a low one alone", std::u16string(1, char16_t(0xDC00)) + u"y", "\xEF\xBF\xBDy"},
      {"a pair the wrong way round", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a high one before a pair", std::u16string{char16_t(0xD800), char16_t(0xD83D), char16_t(0xDE00)},
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"a zero unit kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.to, Utf8FromUtf16(c.from)) << c.name;
}

// One U+FFFD for a lead byte with all its continuation bytes that is no
// character; one for each byte otherwise.
TEST(UnicodeText, Utf8ToUtf16ReplacesWhatIsNoCharacter) {
  const Conversion<std::string, std::u16string> cases[] = {
      {"the edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80",
       u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000"},
      {"an overlong form", "\xC0\x80", u"\uFFFD"},
      {"an overlong form of three", "\xE0\x80\xAF", u"\uFFFD"},
      {"a surrogate", "a\xED\xA0\x80" "b", u"a\uFFFDb"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"a lead byte cut short", "\xE2\x82" "A", u"\uFFFD\uFFFDA"},
      {"a continuation byte alone", "\x80x", u"\uFFFDx"},
      {"a byte that leads nothing", "\xF8\xFF", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.to, Utf16FromUtf8(c.from)) << c.name;
}

// The edges of each length and of the surrogates, and a spread between.
TEST(UnicodeText, CodePointsGoThereAndBackAndNoSurrogateIsWritten) {
  std::vector<char32_t> codes = {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDBFF, 0xDC00,
                                 0xDFFF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF};
  for (char32_t code = 0; code <= 0x10FFFF; code += code < 0x100 ? 1 : 997) codes.push_back(code);
  for (const char32_t code : codes) {
    std::string utf8;
    AppendUtf8(utf8, code);
    const qx::files::Utf8Character read = ReadUtf8Character(utf8, 0);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const unsigned shown = code;
    ASSERT_EQ(surrogate ? 0xFFFDu : shown, static_cast<unsigned>(read.code)) << std::hex << shown;
    ASSERT_TRUE(read.valid);
    ASSERT_EQ(utf8.size(), read.length);
    if (!surrogate) {
      ASSERT_EQ(utf8, Utf8FromUtf16(Utf16FromUtf8(utf8))) << std::hex << shown;
    }
  }
  std::string past;
  AppendUtf8(past, 0x110000);
  EXPECT_EQ("\xEF\xBF\xBD", past);
}

TEST(UnicodeText, ACutNeverSplitsACharacter) {
  const std::string text = "ab\xC3\xA9\xE2\x88\x85";  // a, b, e acute, empty set
  const struct {
    std::size_t most;
    std::size_t length;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 7}, {100, 7}};
  for (const auto& c : cases) EXPECT_EQ(c.length, Utf8CutLength(text, c.most)) << "at most " << c.most;
}

}  // namespace
