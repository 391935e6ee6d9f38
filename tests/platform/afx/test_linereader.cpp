#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "afx/linereader.h"

namespace test_linereader {

namespace {

using qx::afx::LineReader;

// A word as the table writes it: ';' for a separator, "text" for a quoted
// word, text for one typed bare.
std::vector<std::string> Shown(const LineReader& line) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.Count(); ++i) {
    const LineReader::Word& w = line[i];
    words.push_back(w.separator ? ";" : w.quoted ? "\"" + w.text + "\"" : w.text);
  }
  return words;
}

TEST(LineReader, SplitsWordsQuotesSeparatorsAndComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;  // empty with error: refused
    bool error = false;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"# all comment", {}},
      {"rclick Process/Base Plate", {"rclick", "Process/Base", "Plate"}},
      {"open \"my doc.pdo\"", {"open", "\"my doc.pdo\""}},
      // Escapes inside quotes only; any other backslash is itself.
      {"set 1 \"a \\\"b\\\" c\\\\d \\/e\"", {"set", "1", "\"a \"b\" c\\d \\/e\""}},
      {"model Process/A\\/B", {"model", "Process/A\\/B"}},
      // A '#' that starts a word starts the comment; inside a word or quotes it is itself.
      {"rclick Process/Cover #2", {"rclick", "Process/Cover"}},
      {"rclick Process/Cover#2", {"rclick", "Process/Cover#2"}},
      {"echo \"a # b\" # c", {"echo", "\"a # b\""}},
      // A ';' is a word of its own wherever it stands outside quotes.
      {"window \"W\" set 1 \"x\"; press IDOK", {"window", "\"W\"", "set", "1", "\"x\"", ";", "press", "IDOK"}},
      {"answer file a;b.pdo", {"answer", "file", "a", ";", "b.pdo"}},
      {"check 569 1;press 1", {"check", "569", "1", ";", "press", "1"}},
      {"answer file \"a;b.pdo\"", {"answer", "file", "\"a;b.pdo\""}},
      {"a\"b c", {"a\"b", "c"}},
      {"answer file \"\"", {"answer", "file", "\"\""}},
      {"open \"unclosed.pdo", {}, true},
      {"open \"a\"b", {}, true},
      {"open \"a\\\"", {}, true},
  };
  for (const Case& c : cases) {
    LineReader line;
    std::string why;
    EXPECT_EQ(line.Read(c.line, &why), !c.error) << c.line;
    EXPECT_EQ(Shown(line), c.words) << c.line;
    EXPECT_EQ(why.empty(), !c.error) << c.line << ": " << why;
  }
}

TEST(LineReader, TakesANameWholeAsTypedOrAsOneQuotedWord) {
  struct Case {
    const char* line;
    std::size_t from;
    const char* name;  // null: refused
  };
  const Case cases[] = {
      {"rclick Process/Base  Plate", 1, "Process/Base  Plate"},
      {"rclick \"Process/Cover #2\"", 1, "Process/Cover #2"},
      {"rclick Process/Cover \"A\"", 1, nullptr},  // a quoted word among others
      {"rclick \"Process\" Cover", 1, nullptr},
      {"rclick Process/a ; b", 1, nullptr},
      {"rclick", 1, nullptr},
      {"pick face Process/Base Plate 3", 2, "Process/Base Plate 3"},
  };
  for (const Case& c : cases) {
    LineReader line;
    ASSERT_TRUE(line.Read(c.line)) << c.line;
    std::string name, why;
    EXPECT_EQ(line.NameFrom(c.from, name, &why), c.name != nullptr) << c.line;
    if (c.name) {
      EXPECT_EQ(name, c.name) << c.line;
    }
    EXPECT_EQ(why.empty(), c.name != nullptr) << c.line;
  }
  LineReader line;
  ASSERT_TRUE(line.Read("  echo  a   b  # c"));
  EXPECT_EQ(line.TextFrom(1), "a   b");
  EXPECT_EQ(line.Text(), "echo  a   b");
}

TEST(LineReader, ACaptionMayBeFollowedByTheNumberOfItsWindow) {
  struct Case {
    const char* line;
    const char* caption;  // null: refused (no caption at word 1, or a number out of range)
    int number;
    std::size_t next;
  };
  const Case cases[] = {
      {"controls \"Part Properties\"", "Part Properties", 0, 2},
      {"window \"Part Properties\" (2) press IDOK", "Part Properties", 2, 3},
      {"fields \"Part Properties\" 2 201", "Part Properties", 0, 2},  // 2 is a control id
      // A number word out of range names no window: refused, not read as a name.
      {"window \"W\" (0) press 1", nullptr, 0, 0},
      {"window \"W\" (2147483648) press 1", nullptr, 0, 0},
      {"window \"W\" (2147483647) press 1", "W", 2147483647, 3},
      {"window \"W\" \"(2)\"", "W", 0, 2},
      {"window W press 1", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    LineReader line;
    ASSERT_TRUE(line.Read(c.line)) << c.line;
    std::string caption;
    int number = -1;
    std::size_t next = 0;
    ASSERT_EQ(line.Caption(1, caption, number, next), c.caption != nullptr) << c.line;
    if (!c.caption) continue;
    EXPECT_EQ(caption, c.caption) << c.line;
    EXPECT_EQ(number, c.number) << c.line;
    EXPECT_EQ(next, c.next) << c.line;
  }
}

// A verb whose text is the rest of its line takes it as typed, quotes and
// all, up to a comment.
TEST(LineReader, TheRestOfALineIsItsTextAsTyped) {
  struct Case {
    const char* line;
    const char* rest;
  };
  const Case cases[] = {
      {"echo search path \"parts\":", "search path \"parts\":"},
      {"echo He said \"hi\".", "He said \"hi\"."},
      {"echo a 5\" pipe # a note", "a 5\" pipe"},
      {"echo (\"quoted\")", "(\"quoted\")"},
      {"echo \"a # b\" # c", "\"a # b\""},
      {"echo \"a \\\" # b\" c", "\"a \\\" # b\" c"},
      {"echo x#y", "x#y"},
      {"  echo   a   b  ", "a   b"},
      {"echo", ""},
      {"echo # all comment", ""},
  };
  for (const Case& c : cases) {
    LineReader line;
    ASSERT_TRUE(line.ReadWords(c.line, 1)) << c.line;
    ASSERT_EQ(line.Count(), 1u) << c.line;
    EXPECT_TRUE(line.Is(0, "echo")) << c.line;
    EXPECT_EQ(line.Rest(), c.rest) << c.line;
  }
  LineReader line;
  ASSERT_TRUE(line.Read("echo \"a\" b"));
  EXPECT_EQ(line.Rest(), "");
  EXPECT_FALSE(line.ReadWords("\"open", 1));
}

// One reader for every whole number a line gives: each reader gives its
// range, and what lies outside is refused, never wrapped into it.
TEST(LineReader, AWholeNumberOutOfItsRangeIsRefused) {
  constexpr long long kMin = std::numeric_limits<long long>::min(), kMax = std::numeric_limits<long long>::max();
  struct Case {
    const char* word;
    long long lowest, highest;
    std::optional<long long> value;
  };
  const Case cases[] = {
      {"33029", 0, 0xFFFF, 33029},
      {"4295000325", 0, 0xFFFF, std::nullopt},  // 2^32 above 33029
      {"-4294934267", 0, 0xFFFF, std::nullopt},
      {"65536", 0, 0xFFFF, std::nullopt},
      {"0", 1, 0xFFFF, std::nullopt},
      {"0x80004005", -2147483648LL, 4294967295LL, 0x80004005LL},
      {"-2147467259", -2147483648LL, 4294967295LL, -2147467259LL},
      {"0x100000000", -2147483648LL, 4294967295LL, std::nullopt},
      {"-0x1F", kMin, kMax, -31},
      {"+7", kMin, kMax, 7},
      {"010", kMin, kMax, 10},  // decimal: no octal
      {"9223372036854775807", kMin, kMax, kMax},
      {"9223372036854775808", kMin, kMax, std::nullopt},
      {"-9223372036854775808", kMin, kMax, kMin},
      {"-9223372036854775809", kMin, kMax, std::nullopt},
      {"99999999999999999999999999", 0, 5, std::nullopt},
      {"18446744073709551621", 0, 10, std::nullopt},  // 2^64 + 5
      {"", kMin, kMax, std::nullopt},
      {"-", kMin, kMax, std::nullopt},
      {"0x", kMin, kMax, std::nullopt},
      {"1e3", kMin, kMax, std::nullopt},
      {" 1", kMin, kMax, std::nullopt},
      {"12abc", kMin, kMax, std::nullopt},
  };
  for (const Case& c : cases) {
    long long value = 12345;
    EXPECT_EQ(LineReader::WholeNumber(c.word, c.lowest, c.highest, value), c.value.has_value()) << c.word;
    EXPECT_EQ(value, c.value.value_or(12345)) << c.word;
  }
  unsigned id = 0;
  EXPECT_FALSE(LineReader::WholeNumber("4295000325", id));
  EXPECT_TRUE(LineReader::WholeNumber("4294967295", id));
  EXPECT_EQ(id, 4294967295u);
  int small = 0;
  EXPECT_FALSE(LineReader::WholeNumber("2147483648", small));
  EXPECT_FALSE(LineReader::WholeNumber("-1", id));
}

// What is printed for a person to type back reads as the same text.
TEST(LineReader, APrintedNameOrWordReadsBackAsItself) {
  const char* const texts[] = {"Process/Base Plate", "Process/Cover #2", "#lead", "say \"hi\"", "a;b", " lead",
                               "trail ", "\ttab", "back\\\\slash", "A\\/B", "Düse Ø5", "(2) first", "(x)",
                               "", "cancel", "two\nlines", "path/;\r\n", "in\tside", "\\n as typed",
                               "end\\"};
  for (const char* text : texts) {
    // Every printed form keeps to its one line: no line break or tab as such.
    for (const std::string& printed :
         {LineReader::AsTyped(text), LineReader::AsWord(text), LineReader::Quote(text)})
      EXPECT_EQ(printed.find_first_of("\r\n\t"), std::string::npos) << printed;
    LineReader line;
    ASSERT_TRUE(line.Read("set 652 " + LineReader::Quote(text))) << text;
    ASSERT_EQ(line.Count(), 3u) << text;
    EXPECT_EQ(line[2].text, text);
    ASSERT_TRUE(line.Read("model " + LineReader::AsTyped(text))) << text;
    std::string name;
    if (*text) {
      ASSERT_TRUE(line.NameFrom(1, name)) << text;
      EXPECT_EQ(name, text);
    }
    ASSERT_TRUE(line.Read("answer file " + LineReader::AsWord(text))) << text;
    ASSERT_EQ(line.Count(), 3u) << text;
    EXPECT_EQ(line[2].text, text);
  }
  EXPECT_EQ(LineReader::AsTyped("Process/Base Plate"), "Process/Base Plate");
  EXPECT_EQ(LineReader::AsTyped("Process/Cover #2"), "\"Process/Cover #2\"");
  EXPECT_EQ(LineReader::AsWord("saved copy.pdo"), "\"saved copy.pdo\"");
  EXPECT_EQ(LineReader::Quote("a;\r\n\tb"), "\"a;\\r\\n\\tb\"");
}

}  // namespace

}  // namespace test_linereader
