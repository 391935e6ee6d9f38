/*
 * Exercises the kc_ucfig key/value store: lookups, boolean words, line parsing, reading and
 * rewriting one section of a file, and the printed listing. Each test gets its own store and
 * scratch folder from the fixture, fills the store with kc_ucfig_set or from a file, and reads it
 * back through the fixture's helpers. Rewrites are compared with golden files as whole texts, so
 * spacing and untouched lines count too. Tests that provoke failures drain the shared error queue
 * to check the codes.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "kc_strls.h"
#include "kc_test_util.h"
#include "kc_ucfig.h"
#include "qxtest/paths.h"

namespace {

using kctest::Capture;
using kctest::ReadFile;
using kctest::ScratchDir;
using kctest::TakeErrorCodes;
using kctest::WriteFile;

std::string Golden(const std::string &name) {
  return ReadFile(qxtest::SourceDir() + "/tests/QXGDTAnalyze/QXCoreUtils/golden/" + name);
}

// The store lives inside the engine's lifetime: it is initialised after the error queue and freed
// before the message system is terminated. Keep that order when adding to SetUp or TearDown.
class ConfigTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(0, kc_ucfig_init(&cfg_));
  }
  void TearDown() override {
    kc_ucfig_free(&cfg_);
    EngineTest::TearDown();
  }
  // Returns a marker text for a missing key, so that one string comparison covers both presence
  // and value. The buffer is read only when found is set.
  std::string Get(const char *key) {
    char value[KC_UCFIG_VALUE_MAX + 1];
    int found = 0;
    EXPECT_EQ(0, kc_ucfig_get(&cfg_, key, value, &found));
    return found ? value : "<absent>";
  }
  // Reads column 3 of the table directly, row by row. The rewrite tests expect Kc_FALSE there
  // after kc_ucfig_write_section, whether it succeeded or failed.
  std::vector<std::string> Marks() {
    std::vector<std::string> out;
    for (int r = 0; r < cfg_.table.row_count; ++r) {
      char *m = nullptr;
      kc_strtb_get_cell(&cfg_.table, 3, r, &m);
      out.emplace_back(m);
    }
    return out;
  }
  Kc_UserConfig cfg_{};
  ScratchDir dir_;
};

TEST_F(ConfigTest, KeysCompareWithoutCaseAndKeepFirstSpelling) {
  kc_ucfig_set(&cfg_, "Tol_Standard", "ISO");
  EXPECT_EQ("ISO", Get("TOL_STANDARD"));
  // Differs from the stored key only in case, so it replaces the value in the same row: the count
  // stays 1 and the key keeps its first spelling.
  kc_ucfig_set(&cfg_, "tol_standard", "ANSI94");
  EXPECT_EQ("ANSI94", Get("Tol_Standard"));
  int count = 0;
  kc_ucfig_get_count(&cfg_, &count);
  EXPECT_EQ(1, count);
  char key[KC_UCFIG_VALUE_MAX + 1];
  int found = 0;
  kc_ucfig_get_first_key(&cfg_, key, &found);
  EXPECT_STREQ("Tol_Standard", key);
  kc_ucfig_set(&cfg_, "Second", "2");
  kc_ucfig_get_next_key(&cfg_, "TOL_STANDARD", key, &found);
  EXPECT_EQ(1, found);
  EXPECT_STREQ("Second", key);
  // Asking for the key after the last one is not an error; it only reports found as 0.
  kc_ucfig_get_next_key(&cfg_, "second", key, &found);
  EXPECT_EQ(0, found);
  ASSERT_EQ(0, kc_ucfig_remove(&cfg_, "SECOND"));
  ASSERT_EQ(0, kc_ucfig_remove(&cfg_, "absent"));
  EXPECT_EQ("<absent>", Get("Second"));
}

// Three blanks are stored but read as if the key were missing, so the default 10.0 is returned
// instead.
TEST_F(ConfigTest, BlankValueCountsAsAbsent) {
  kc_ucfig_set(&cfg_, "Angle_Eps", "   ");
  EXPECT_EQ("<absent>", Get("angle_eps"));
  char value[KC_UCFIG_VALUE_MAX + 1];
  kc_ucfig_get_default(&cfg_, "Angle_Eps", "10.0", value);
  EXPECT_STREQ("10.0", value);
}

TEST_F(ConfigTest, BooleanWords) {
  struct Case { const char *value; int recognised; int result; } cases[] = {
      {"yes", 1, 1}, {"ON", 1, 1}, {"t", 1, 1}, {"1", 1, 1}, {"F", 1, 0}, {"off", 1, 0},
      {"No", 1, 0},  {"0", 1, 0},  {"2", 0, 7}, {"true ", 0, 7}, {"yess", 0, 7}};
  for (const Case &c : cases) {
    kc_ucfig_set(&cfg_, "flag", c.value);
    int found = 0, recognised = -1, value = -1;
    ASSERT_EQ(0, kc_ucfig_get_bool(&cfg_, "FLAG", &found, &recognised, &value));
    EXPECT_EQ(c.recognised, recognised) << c.value;
    int with_default = -1;
    // The default 7 is neither 0 nor 1, so a result of 7 proves that the word was not recognised
    // and the default was used.
    kc_ucfig_get_bool_default(&cfg_, "flag", 7, &with_default);
    EXPECT_EQ(c.result, with_default) << c.value;
  }
  int value = -1;
  kc_ucfig_get_bool_default(&cfg_, "missing", 1, &value);
  EXPECT_EQ(1, value);
}

TEST_F(ConfigTest, ClassifiesAndParsesLines) {
  // Edge cases: one slash starts a setting while two start a comment, a section needs no closing
  // bracket, and a blank section name or a missing key makes the line neither section nor setting.
  struct Case { const char *line; int kind; } cases[] = {
      {"  \t\n", KC_UCFIG_BLANK},   {"; c", KC_UCFIG_COMMENT},   {"! c", KC_UCFIG_COMMENT},
      {"  # c", KC_UCFIG_COMMENT},  {"// c", KC_UCFIG_COMMENT},  {"/ x", KC_UCFIG_SETTING},
      {"[ S ] tail", KC_UCFIG_SECTION}, {"[open", KC_UCFIG_SECTION}, {"[  ]", KC_UCFIG_OTHER},
      {"= v", KC_UCFIG_OTHER},      {"key", KC_UCFIG_SETTING},   {" k = v ; not a comment", KC_UCFIG_SETTING},
  };
  for (const Case &c : cases) {
    int kind = -1;
    kc_ucfig_classify_line(c.line, &kind);
    EXPECT_EQ(c.kind, kind) << c.line;
  }
  char key[KC_UCFIG_VALUE_MAX + 1], value[KC_UCFIG_VALUE_MAX + 1];
  // Only the first equals sign splits the line and a semicolon does not end the value, so the
  // value is everything after that sign with its outer blanks trimmed.
  ASSERT_EQ(0, kc_ucfig_parse_assignment(" k = v ; x = y \n", key, value));
  EXPECT_STREQ("k", key);
  EXPECT_STREQ("v ; x = y", value);
  ASSERT_EQ(0, kc_ucfig_parse_section("[ Engine ] x", key));
  EXPECT_STREQ("Engine", key);
  EXPECT_EQ(1, kc_ucfig_parse_section("]x", key));
  EXPECT_EQ(1, kc_ucfig_parse_assignment("=v", key, value));
  // The two failed parses above queued one error each, both with code 1.
  EXPECT_EQ((std::vector<long>{1, 1}), TakeErrorCodes());
}

TEST_F(ConfigTest, ReadsOneSection) {
  std::string path = dir_.Path("e.cfg");
  WriteFile(path, "; comment\n[ Engine ]\nAngle_Eps = 5\nNoValue\n[Other]\nx = 1\n");
  struct Case { const char *section; int section_found; std::string angle; } cases[] = {
      {"engine", 1, "5"}, {"", 0, "<absent>"}, {"Missing", 0, "<absent>"}};
  for (const Case &c : cases) {
    // Without clearing, Angle_Eps from the first case would still be there when the later cases
    // expect it to be absent.
    kc_ucfig_clear(&cfg_);
    int file_found = 0, section_found = -1;
    // The section name is matched without case, so "engine" finds "[ Engine ]". A section that is
    // not there still returns 0 and is reported only through section_found.
    ASSERT_EQ(0, kc_ucfig_read_section(&cfg_, path.c_str(), c.section, &file_found, &section_found));
    EXPECT_EQ(1, file_found);
    EXPECT_EQ(c.section_found, section_found) << c.section;
    EXPECT_EQ(c.angle, Get("ANGLE_EPS")) << c.section;
    EXPECT_EQ("<absent>", Get("x"));
  }
  int count = 0;
  int ff = 0, sf = 0;
  // The last loop pass left the store empty, so the count of 2 comes from this read alone.
  kc_ucfig_read_section(&cfg_, path.c_str(), "Engine", &ff, &sf);
  kc_ucfig_get_count(&cfg_, &count);
  EXPECT_EQ(2, count);  // NoValue is a key with an empty value
  // Both flags start at 1, so the 0 expected in file_found must have been written by the call. A
  // missing file is no failure here.
  int file_found = 1, section_found = 1;
  ASSERT_EQ(0, kc_ucfig_read_section(&cfg_, dir_.Path("none.cfg").c_str(), "Engine", &file_found,
                                     &section_found));
  EXPECT_EQ(0, file_found);
  Kc_StrList sections{};
  kc_strls_init(&sections, 1);
  kc_ucfig_list_sections(&cfg_, path.c_str(), &sections);
  int n = 0;
  kc_strls_get_count(&sections, &n);
  EXPECT_EQ(2, n);
  kc_strls_free(&sections);
}

TEST_F(ConfigTest, RewritesOneSectionAgainstGoldenFiles) {
  struct Case { const char *input; const char *section; const char *expected; } cases[] = {
      {"sections.cfg", "a", "sections_a_rewritten.cfg"},
      {"tail.cfg", "A", "tail_a_rewritten.cfg"},
      {"sections.cfg", "", "sections_unnamed_rewritten.cfg"},
  };
  kc_ucfig_set(&cfg_, "k1", "9");
  kc_ucfig_set(&cfg_, "k3", "3");
  for (const Case &c : cases) {
    std::string path = dir_.Path(c.input);
    // Works on a scratch copy, which also gives the third case a fresh sections.cfg after the
    // first case rewrote it.
    WriteFile(path, Golden(c.input));
    ASSERT_EQ(0, kc_ucfig_write_section(&cfg_, path.c_str(), c.section)) << c.input;
    EXPECT_EQ(Golden(c.expected), ReadFile(path)) << c.input << " [" << c.section << "]";
    EXPECT_EQ((std::vector<std::string>{"Kc_FALSE", "Kc_FALSE"}), Marks());
    // Rewriting the result must change nothing; blank lines or settings that pile up on each save
    // would show here.
    ASSERT_EQ(0, kc_ucfig_write_section(&cfg_, path.c_str(), c.section));
    EXPECT_EQ(Golden(c.expected), ReadFile(path)) << "second rewrite of " << c.input;
  }
}

TEST_F(ConfigTest, RewriteOfMissingFileCreatesTheSection) {
  std::string path = dir_.Path("new.cfg");
  kc_ucfig_set(&cfg_, "Angle_Eps", "5");
  kc_ucfig_set(&cfg_, "Point_Eps", "0.01");
  ASSERT_EQ(0, kc_ucfig_write_section(&cfg_, path.c_str(), "S"));
  EXPECT_EQ("[ S ]\n\nAngle_Eps = 5\nPoint_Eps = 0.01\n", ReadFile(path));
  // A blank path and a folder that does not exist each fail and queue code 1.
  EXPECT_EQ(1, kc_ucfig_write_section(&cfg_, "  ", "S"));
  EXPECT_EQ(1, kc_ucfig_write_section(&cfg_, dir_.Path("no/such/dir.cfg").c_str(), "S"));
  EXPECT_EQ((std::vector<long>{1, 1}), TakeErrorCodes());
}

TEST_F(ConfigTest, FailedRewriteLeavesTheFileAsItWas) {
  std::string path = dir_.Path("c.cfg");
  WriteFile(path, Golden("sections.cfg"));
  kc_ucfig_set(&cfg_, "k1", std::string(200, 'v').c_str());
  // Writes beyond 16 bytes fail, so the rewrite breaks off midway.
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 16;
  // By default SIGXFSZ ends the process; once ignored, the oversized write returns an error that
  // the library can handle.
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  int result = kc_ucfig_write_section(&cfg_, path.c_str(), "A");
  // The limit holds for the whole process, so it is restored before the checks and before later
  // tests write files.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(1, result);
  EXPECT_EQ(Golden("sections.cfg"), ReadFile(path));
  EXPECT_EQ((std::vector<std::string>{"Kc_FALSE"}), Marks());
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
  // No temporary file is left behind.
  EXPECT_EQ(0, std::system(("test $(ls -A '" + dir_.Dir() + "' | wc -l) -eq 1").c_str()));
}

TEST_F(ConfigTest, DescribeSizesColumns) {
  Capture empty;
  kc_ucfig_describe(&cfg_, empty.Sink());
  EXPECT_EQ((std::vector<std::string>{"User Configuration", "------------------",
                                      "  No settings found..."}),
            empty.Lines());
  // The first column takes the width of its longest entry: "Variable" is padded to the 9
  // characters of "Angle_Eps", followed by two blanks.
  kc_ucfig_set(&cfg_, "Angle_Eps", "10.0");
  Capture one;
  kc_ucfig_describe(&cfg_, one.Sink());
  EXPECT_EQ((std::vector<std::string>{"User Configuration", "------------------",
                                      "  Variable   Value   To File", "  Angle_Eps  10.0     "}),
            one.Lines());
}

TEST_F(ConfigTest, ToListsAndDuplicates) {
  kc_ucfig_set(&cfg_, "A", "1");
  kc_ucfig_set(&cfg_, "b", "2");
  Kc_StrList keys{}, values{};
  kc_strls_init(&keys, 1);
  kc_strls_init(&values, 1);
  ASSERT_EQ(0, kc_ucfig_to_lists(&cfg_, &keys, &values));
  // Index 1 in both lists must belong to the same setting, here the second one added.
  char *k = nullptr, *v = nullptr;
  kc_strls_get(&keys, 1, &k);
  kc_strls_get(&values, 1, &v);
  EXPECT_STREQ("b", k);
  EXPECT_STREQ("2", v);
  kc_strls_free(&keys);
  kc_strls_free(&values);
  char *dup = nullptr;
  int found = 0;
  ASSERT_EQ(0, kc_ucfig_get_dup(&cfg_, "B", &dup, &found));
  EXPECT_STREQ("2", dup);
  // The caller owns the duplicated text and releases it with kc_free, here before dup is reused
  // for the next call.
  kc_free(dup);
  ASSERT_EQ(0, kc_ucfig_get_first_key_dup(&cfg_, &dup, &found));
  EXPECT_STREQ("A", dup);
  kc_free(dup);
}

}  // namespace
