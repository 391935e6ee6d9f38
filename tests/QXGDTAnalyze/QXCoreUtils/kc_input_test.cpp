/*
 * Exercises one Kc_Input reading lines from a string list or a file, through to copying them into
 * a report. InputTest owns the input and the list behind it; FromList refills that list and
 * reopens the input on it, and ReadAll then drains the input into a vector, so a test compares the
 * whole outcome at once. Tests that need a file write it into a ScratchDir first. Failures show up
 * as a return code of 1 plus a posted code, which TakeErrorCodes collects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kc_input.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_test_util.h"

namespace {

using kctest::ReadFile;
using kctest::ScratchDir;
using kctest::TakeErrorCodes;
using kctest::WriteFile;

class InputTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    kc_strls_init(&list_, 1);
    kc_input_init(&in_);
  }
  // Reverse order of SetUp: the input is closed before the list it was opened on is freed.
  void TearDown() override {
    kc_input_close(&in_);
    kc_strls_free(&list_);
    EngineTest::TearDown();
  }
  // Some tests call this repeatedly without closing in between, so opening must replace the
  // earlier source and start again at the first line.
  void FromList(std::initializer_list<const char *> lines) {
    kc_strls_clear(&list_);
    for (const char *l : lines) kc_strls_add(&list_, l);
    ASSERT_EQ(0, kc_input_open_strlist(&in_, &list_));
  }
  // Every remaining line, then the end marker "<eof>".
  std::vector<std::string> ReadAll() {
    std::vector<std::string> out;
    char line[KC_INPUT_LINE_SIZE];
    // The cap stops a reader that never reports the end from hanging the test; the missing "<eof>"
    // then makes the comparison fail.
    for (int i = 0; i < 100; ++i) {
      int eof = 0;
      EXPECT_EQ(0, kc_input_read_line(&in_, line, &eof));
      if (eof) {
        out.push_back("<eof>");
        break;
      }
      out.emplace_back(line);
    }
    return out;
  }
  Kc_StrList list_{};
  Kc_Input in_{};
};

TEST_F(InputTest, ListLinesGetANewline) {
  FromList({"a", "b", ""});
  EXPECT_EQ((std::vector<std::string>{"a\n", "b\n", "\n", "<eof>"}), ReadAll());
}

TEST_F(InputTest, CommentMarkerCutsLines) {
  // A cut keeps the text before the marker, its trailing blank and the newline. A line that starts
  // with the marker comes back as "" with no newline, unlike an empty list line, which reads as
  // "\n".
  struct Case { bool marker; std::vector<std::string> expected; } cases[] = {
      {true, {"x = 1 \n", "", "y\n", "<eof>"}},
      {false, {"x = 1 // c\n", "// c\n", "y\n", "<eof>"}},
  };
  for (const Case &c : cases) {
    FromList({"x = 1 // c", "// c", "y"});
    if (c.marker) {
      kc_input_set_comment_marker(&in_, "//");
    } else {
      // Set first, so that the clearing is what gets tested and not a marker that was never there.
      kc_input_set_comment_marker(&in_, "//");
      kc_input_clear_comment_marker(&in_);
    }
    EXPECT_EQ(c.expected, ReadAll());
  }
}

TEST_F(InputTest, StatementsJoinLinesUpToSemicolon) {
  // Each line break turns into one blank and empty lines add nothing: "a", "", "b;" gives "a b",
  // while "a", ";" gives "a " with the joining blank kept. Text after the last semicolon still
  // counts as a statement.
  struct Case { std::vector<const char *> lines; std::vector<std::string> statements; } cases[] = {
      {{"a", "", "b;"}, {"a b"}},
      {{"a", ";"}, {"a "}},
      {{"  one;", "two", "three ;", "tail"}, {"one", "two three ", "tail"}},
      {{}, {}},
  };
  for (const Case &c : cases) {
    kc_strls_clear(&list_);
    for (const char *l : c.lines) kc_strls_add(&list_, l);
    kc_input_open_strlist(&in_, &list_);
    std::vector<std::string> got;
    for (int i = 0; i < 10; ++i) {
      char *text = nullptr;
      int eof = 0;
      ASSERT_EQ(0, kc_input_read_statement(&in_, &text, &eof));
      // The text is looked at before eof, so a last statement delivered together with the end mark
      // is not lost. The caller frees it.
      if (text) got.emplace_back(text);
      kc_free(text);
      if (eof) break;
    }
    EXPECT_EQ(c.statements, got);
  }
}

TEST_F(InputTest, LongFileLineArrivesInPieces) {
  ScratchDir dir;
  std::string path = dir.Path("long.txt");
  WriteFile(path, std::string(300, 'q') + "\nend\n");
  ASSERT_EQ(0, kc_input_open_file(&in_, path.c_str()));
  EXPECT_EQ((std::vector<std::string>{std::string(256, 'q'), std::string(44, 'q') + "\n", "end\n",
                                      "<eof>"}),
            ReadAll());
}

TEST_F(InputTest, TrimmedFindAndSkip) {
  FromList({"", "alpha", "beta gamma", "delta"});
  char line[KC_INPUT_LINE_SIZE];
  int eof = 0;
  kc_input_read_line_trimmed(&in_, line, &eof);
  EXPECT_STREQ("", line);
  ASSERT_EQ(0, kc_input_find_line(&in_, "gam", line, &eof));
  EXPECT_EQ(0, eof);
  EXPECT_STREQ("beta gamma\n", line);
  // A marker text: a search that runs off the end returns 0, sets eof and leaves the buffer alone.
  std::strcpy(line, "kept");
  ASSERT_EQ(0, kc_input_find_line(&in_, "nowhere", line, &eof));
  EXPECT_EQ(1, eof);
  EXPECT_STREQ("kept", line);
  FromList({"1", "2", "3"});
  ASSERT_EQ(0, kc_input_skip_lines(&in_, 2, &eof));
  EXPECT_EQ((std::vector<std::string>{"3\n", "<eof>"}), ReadAll());
}

TEST_F(InputTest, ReadWithoutSourceAndBadSources) {
  char line[KC_INPUT_LINE_SIZE];
  // Starts at 5 to prove that even a failing read writes 0 here.
  int eof = 5;
  EXPECT_EQ(1, kc_input_read_line(&in_, line, &eof));
  EXPECT_EQ(0, eof);
  ScratchDir dir;
  EXPECT_EQ(1, kc_input_open_file(&in_, dir.Path("missing").c_str()));
  EXPECT_EQ(1, kc_input_set_source(&in_, KC_DEST_STRLIST, nullptr, nullptr));
  int kind = -1;
  kc_input_get_kind(&in_, &kind);
  EXPECT_EQ(0, kind);
  EXPECT_EQ((std::vector<long>{1, 37, 1}), TakeErrorCodes());
}

// The results dialog's save: report lines from a list, raw into a file.
TEST_F(InputTest, CopiesListRawIntoFileReport) {
  ScratchDir dir;
  std::string path = dir.Path("report.txt");
  FromList({"Title", "    indented", ""});
  Kc_Report rpt;
  ASSERT_EQ(0, kc_rpt_open_file(&rpt, path.c_str(), 1));
  ASSERT_EQ(0, kc_input_copy_raw_to_report(&in_, &rpt));
  kc_rpt_close(&rpt);
  EXPECT_EQ("Title\n    indented\n\n", ReadFile(path));

  FromList({"a", "b"});
  ASSERT_EQ(0, kc_rpt_open_file(&rpt, path.c_str(), 1));
  // Unlike the raw copy, this one ends each line a second time: "a\n" arrives as "a\n\n".
  ASSERT_EQ(0, kc_input_copy_to_report(&in_, &rpt));
  kc_rpt_close(&rpt);
  EXPECT_EQ("a\n\nb\n\n", ReadFile(path));
}

TEST_F(InputTest, DescribeNamesTheSource) {
  ScratchDir dir;
  std::string path = dir.Path("f.txt");
  WriteFile(path, "x\n");
  kctest::Capture a, b;
  kc_input_describe(&in_, a.Sink());
  kc_input_open_file(&in_, path.c_str());
  kc_input_describe(&in_, b.Sink());
  EXPECT_EQ((std::vector<std::string>{"Input", "-----", "Source:  (none)."}), a.Lines());
  EXPECT_EQ("Source: File (" + path + ").", b.Lines()[2]);
}

}  // namespace
