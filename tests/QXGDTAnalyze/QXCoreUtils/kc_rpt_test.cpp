/*
 * Checks that a report sends printed text to the destinations chosen by flags: console, file,
 * callback and string list. The fixture gives each test a fresh report and an empty list, while
 * the callback collects lines in a global that has to be cleared between tests. Tests either set
 * up this report and read its destinations back, or pass a Capture's sink to the print calls and
 * compare the captured lines. Calls that fail return 1 and post a code, which the test then takes
 * with TakeErrorCodes().
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kc_mes.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_test_util.h"

namespace {

using kctest::Capture;
using kctest::ReadFile;
using kctest::ScratchDir;
using kctest::TakeErrorCodes;
using kctest::WriteFile;

// Lines handed to the Function destination.
std::vector<std::string> g_called;
// The callback receives only the text and no user pointer, so the lines have to land in a global.
// Each one is copied into a std::string, so nothing depends on how long the pointer stays valid.
void Collect(const char *line) { g_called.emplace_back(line); }

class ReportTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The global outlives the fixture, so lines from an earlier test would otherwise show up in
    // this one.
    g_called.clear();
    kc_strls_init(&list_, 1);
    kc_rpt_init(&rpt_);
  }
  void TearDown() override {
    // The report goes first because its line_list may still point at list_. Several tests have
    // closed it already, so a second close has to be harmless.
    kc_rpt_close(&rpt_);
    kc_strls_free(&list_);
    EngineTest::TearDown();
  }
  std::vector<std::string> ListLines() {
    std::vector<std::string> out;
    int n = 0;
    kc_strls_get_count(&list_, &n);
    for (int i = 0; i < n; ++i) {
      char *s = nullptr;
      kc_strls_get(&list_, i, &s);
      out.emplace_back(s);
    }
    return out;
  }
  Kc_StrList list_{};
  Kc_Report rpt_{};
};

// Indent and prefix apply to all four destinations, but line ends differ. Console and file get a
// newline after "abc", while callback and list get the bare "    abc". The raw call adds no
// newline anywhere, so its own "\n" stays in the callback and list entries.
TEST_F(ReportTest, EveryDestinationGetsTheIndentedLine) {
  ScratchDir dir;
  std::string path = dir.Path("out.txt");
  rpt_.line_list = &list_;
  ASSERT_EQ(0, kc_rpt_set_destinations(&rpt_, KC_DEST_CONSOLE | KC_DEST_FILE | KC_DEST_FUNCTION |
                                                  KC_DEST_STRLIST,
                                       path.c_str(), 1, Collect));
  ASSERT_EQ(0, kc_rpt_set_indent(&rpt_, 4));
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, kc_rpt_print_line(&rpt_, "abc"));
  ASSERT_EQ(0, kc_rpt_print_raw(&rpt_, "raw\n"));
  ASSERT_EQ(0, kc_rpt_print_prefixed(&rpt_, "text", "> "));
  std::string console = testing::internal::GetCapturedStdout();
  // Closed first so that the file is complete when ReadFile opens it.
  kc_rpt_close(&rpt_);
  const std::string expected_text = "    abc\n    raw\n    > text\n";
  EXPECT_EQ(expected_text, console);
  EXPECT_EQ(expected_text, ReadFile(path));
  std::vector<std::string> lines = {"    abc", "    raw\n", "    > text"};
  EXPECT_EQ(lines, g_called);
  EXPECT_EQ(lines, ListLines());
}

TEST_F(ReportTest, ConsoleThenListForFlags9) {
  rpt_.line_list = &list_;
  // The literal 9 pins the numeric flag values: it has to mean console plus string list, so
  // renumbering the KC_DEST constants fails here.
  ASSERT_EQ(0, kc_rpt_set_destinations(&rpt_, 9, nullptr, 0, nullptr));
  kc_rpt_set_indent(&rpt_, 2);
  testing::internal::CaptureStdout();
  kc_rpt_print_line(&rpt_, "abc");
  EXPECT_EQ("  abc\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ((std::vector<std::string>{"  abc"}), ListLines());
}

// With blanks allowed, the entries follow the calls: one for the line, two for the underlined
// text, one prefixed, one centred as four spaces, then "x" and two blank lines of one space each.
TEST_F(ReportTest, SuppressedBlankLinesAreDropped) {
  struct Case { int allow; std::vector<std::string> expected; } cases[] = {
      {0, {"x"}},
      {1, {" ", "", "", "", "    ", "x", " ", " "}},
  };
  for (const Case &c : cases) {
    Capture cap;
    if (!c.allow) kc_rpt_suppress_blank_lines(cap.Sink());
    kc_rpt_print_line(cap.Sink(), " ");
    kc_rpt_print_underlined(cap.Sink(), "", '=');
    kc_rpt_print_prefixed(cap.Sink(), "", "prefix ");  // blank test looks at the text
    kc_rpt_print_centered(cap.Sink(), "", 4);
    kc_rpt_print_line(cap.Sink(), "x");
    kc_rpt_print_blank_lines(cap.Sink(), 2);
    std::vector<std::string> expected = c.expected;
    // Entry 3 is the prefixed call, whose empty text still prints its prefix when blanks are
    // allowed.
    if (c.allow) expected[3] = "prefix ";
    EXPECT_EQ(expected, cap.Lines()) << "allow " << c.allow;
  }
}

// Spare width is split in half and an odd space goes to the right: "ab" in 5 leaves 3, giving 1
// before and 2 after. Text wider than the field keeps its first characters.
TEST_F(ReportTest, CentresAndCutsToWidth) {
  struct Case { const char *text; int width; const char *expected; } cases[] = {
      {"No Features With Problems Were Found", 80,
       "                      No Features With Problems Were Found                      "},
      {"abcdefghijklmnopqrst", 10, "abcdefghij"},
      {"ab", 1, "a"},
      {"ab", 5, " ab  "},
  };
  for (const Case &c : cases) {
    Capture cap;
    ASSERT_EQ(0, kc_rpt_print_centered(cap.Sink(), c.text, c.width));
    EXPECT_EQ((std::vector<std::string>{c.expected}), cap.Lines()) << c.text;
  }
  Capture cap;
  EXPECT_EQ(1, kc_rpt_print_centered(cap.Sink(), "x", 0));
  EXPECT_TRUE(cap.Lines().empty());
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
}

TEST_F(ReportTest, SamePathKeepsFileOpenWithoutTruncating) {
  ScratchDir dir;
  std::string path = dir.Path("r.txt");
  ASSERT_EQ(0, kc_rpt_open_file(&rpt_, path.c_str(), 1));
  kc_rpt_print_line(&rpt_, "first");
  // Mode 1 empties a file when it really opens it, so "first" survives only because the path is
  // recognised as already open.
  ASSERT_EQ(0, kc_rpt_set_destinations(&rpt_, KC_DEST_FILE, path.c_str(), 1, nullptr));
  kc_rpt_print_line(&rpt_, "second");
  kc_rpt_close(&rpt_);
  EXPECT_EQ("first\nsecond\n", ReadFile(path));
  // Mode 0 appends to what is there.
  ASSERT_EQ(0, kc_rpt_open_file(&rpt_, path.c_str(), 0));
  kc_rpt_print_line(&rpt_, "third");
  kc_rpt_close(&rpt_);
  EXPECT_EQ("first\nsecond\nthird\n", ReadFile(path));
}

// The path has 165 characters even before the scratch directory is counted, well over the 128 that
// the name query returns. Comparing against the cut name would miss the match, reopen the file and
// lose "one".
TEST_F(ReportTest, LongPathIsKeptWholeAndReportedCut) {
  ScratchDir dir;
  std::string sub = dir.Path(std::string(100, 'd'));
  ASSERT_EQ(0, mkdir(sub.c_str(), 0755));
  std::string path = sub + "/" + std::string(60, 'f') + ".txt";
  ASSERT_EQ(0, kc_rpt_open_file(&rpt_, path.c_str(), 1));
  kc_rpt_print_line(&rpt_, "one");
  // The very same path must not reopen (and so empty) the file.
  ASSERT_EQ(0, kc_rpt_set_destinations(&rpt_, KC_DEST_FILE, path.c_str(), 1, nullptr));
  kc_rpt_print_line(&rpt_, "two");
  char name[KC_RPT_NAME_MAX + 1];
  kc_rpt_get_file_name(&rpt_, name);
  EXPECT_EQ(path.substr(0, 128), name);
  kc_rpt_close(&rpt_);
  EXPECT_EQ("one\ntwo\n", ReadFile(path));
}

// Mode 2 is refused with code 1 and a missing directory with code 37. Neither may replace the
// console flag set beforehand.
TEST_F(ReportTest, BadModeAndUnopenableFileLeaveFlags) {
  ScratchDir dir;
  kc_rpt_init_console(&rpt_);
  EXPECT_EQ(1, kc_rpt_set_destinations(&rpt_, KC_DEST_FILE, dir.Path("x").c_str(), 2, nullptr));
  EXPECT_EQ(1, kc_rpt_set_destinations(&rpt_, KC_DEST_FILE, dir.Path("no/such/x").c_str(), 1, nullptr));
  EXPECT_EQ((std::vector<long>{1, 37}), TakeErrorCodes());
  int flags = 0;
  kc_rpt_get_destinations(&rpt_, &flags);
  EXPECT_EQ(KC_DEST_CONSOLE, flags);
  EXPECT_EQ(1, kc_rpt_open_file(&rpt_, dir.Path("no/such/x").c_str(), 1));
  EXPECT_EQ((std::vector<long>{37}), TakeErrorCodes());
  char name[KC_RPT_NAME_MAX + 1];
  kc_rpt_get_file_name(&rpt_, name);
  // With no file open the name reads as one space, not as an empty string.
  EXPECT_STREQ(" ", name);
  EXPECT_EQ(1, kc_rpt_set_indent(&rpt_, -1));
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
}

// Trailing blanks go, the empty line stays, and the last line counts without a newline. A missing
// file returns 0 and adds nothing.
TEST_F(ReportTest, PrintsFilesTrimmedAndIgnoresMissingOnes) {
  ScratchDir dir;
  WriteFile(dir.Path("in.txt"), "alpha  \t\nbeta\n\ngamma");
  Capture cap;
  ASSERT_EQ(0, kc_rpt_print_file(cap.Sink(), dir.Path("in.txt").c_str()));
  ASSERT_EQ(0, kc_rpt_print_file(cap.Sink(), dir.Path("missing.txt").c_str()));
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "", "gamma"}), cap.Lines());
}

TEST_F(ReportTest, DescribeNamesDestinationsAndIndent) {
  ScratchDir dir;
  std::string path = dir.Path("d.txt");
  kc_rpt_init_console(&rpt_);
  Capture a;
  ASSERT_EQ(0, kc_rpt_describe(&rpt_, a.Sink()));
  EXPECT_EQ((std::vector<std::string>{"Report", "------",
                                      "    Destination: Console,  (indenting  0 chars)"}),
            a.Lines());
  kc_rpt_set_destinations(&rpt_, KC_DEST_FILE | KC_DEST_STRLIST, path.c_str(), 1, nullptr);
  kc_rpt_set_indent(&rpt_, 12);
  Capture b;
  kc_rpt_describe(&rpt_, b.Sink());
  EXPECT_EQ("    Destination: File (" + path + "), Kc_StrList,  (indenting 12 chars)", b.Lines()[2]);
}

// In the message file "#7" starts message 7, "*" marks summary lines and "&" detail lines.
// Printing by ID sets no tokens, so %T1 vanishes and leaves "Sum ". An unknown ID prints a notice
// and still returns 0.
TEST_F(ReportTest, PrintsMessageLinesFromTheFile) {
  ScratchDir dir;
  std::string path = dir.Path("m.msg");
  WriteFile(path, "#7\n*Sum %T1\n&one\n&two %T1\n");
  Kc_Message *msg = new Kc_Message;
  kc_mes_init(msg, 7, path.c_str());
  kc_mes_set_token(msg, 1, "X");
  Capture cap;
  ASSERT_EQ(0, kc_rpt_print_msg_summary_prefixed(cap.Sink(), msg, "- "));
  ASSERT_EQ(0, kc_rpt_print_msg_detail_prefixed(cap.Sink(), msg, "* "));
  ASSERT_EQ(0, kc_rpt_print_msg_detail_centered(cap.Sink(), msg, 9));
  ASSERT_EQ(0, kc_rpt_print_msg_id_summary(cap.Sink(), 7, path.c_str()));
  ASSERT_EQ(0, kc_rpt_print_msg_id_detail(cap.Sink(), 8, path.c_str()));
  EXPECT_EQ((std::vector<std::string>{"- Sum X", "* one", "* two X", "   one   ", "  two X  ",
                                      "Sum ", "(Message ID not found)"}),
            cap.Lines());
  delete msg;
}

}  // namespace
