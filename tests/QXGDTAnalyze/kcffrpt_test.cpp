// The functional-feature report over parts built with the process-model
// builder and modelled by the engine: the part report's sections in order,
// the options that switch them, suppression, the report texts missing, the
// set-up and its failures; and the feature entry's pieces on hand-made
// records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_dtrgt.h"
#include "kc_err.h"
#include "kc_ffrpt.h"
#include "kc_fncft.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_part.h"
#include "kc_strls.h"
#include "kc_support.h"
#include "kc_tol.h"
#include "kcmodel_support.h"
#include "procmodel/journal.h"
#include "qxtest/paths.h"

using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

namespace fs = std::filesystem;

using Options = std::vector<std::pair<const char *, const char *>>;
using Lines = std::vector<std::string>;

// The text centred in 80 columns, as the report prints title and header.
std::string C(const std::string &text) {
  // Starts as 80 blanks and is overwritten in place, so a title keeps its trailing blanks and
  // whole lines can be compared. "Functional Feature Report" has 25 characters: 25 / 2 gives 12,
  // so it starts at column 28. Odd lengths lean one column right. The max keeps the start at 0 for
  // text wider than the page.
  std::string line(80, ' ');
  const int start = std::max(0, 40 - static_cast<int>(text.size()) / 2);
  line.replace(start, text.size(), text);
  return line;
}

// The part title and header lines of a report under ASME 1994.
Lines Header(const std::string &part, bool suppressing) {
  // The second line is the report title. Write sets reports up with an empty title, so 80 blanks
  // are expected there, not an empty string.
  return {" ",
          C(""),
          C("Part " + part),
          C("Functional Feature Report"),
          C("Www Mmm dd yyyy  hh:mm:ss"),
          C(suppressing ? "Suppressed rules are left out" : "Every rule is reported"),
          C("Drafting standard: ASME Y14.5M-1994")};
}

// The lines of every part in turn.
Lines Join(std::initializer_list<Lines> parts) {
  // Appends the blocks in argument order, so a test can spell out the report of several parts as
  // header, body, header, body.
  Lines out;
  for (const Lines &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The suppression list of the GD&T analysis command, leading blank and all.
const char kCommandSuppression[] =
    " 10010 20000 20010 20011 20020 20030 20040 20050 20060 20061 20070 20071 20080 20090 20095 20100 20110 "
    "20111 20120 20121 20122 20130 20140 20150";

// Long messages are on and the optional sections are off. With ffrpt_show_datums_first FALSE a
// datum feature gets its entry under Features, so a part with no surviving problem prints just its
// header, an empty line and the Features title.
const Options kCommandOptions = {{"ffrpt_show_long_msg", "TRUE"},
                                 {"ffrpt_rules_to_suppress", kCommandSuppression},
                                 {"ffrpt_show_feature_dof", "FALSE"},
                                 {"ffrpt_show_datums_first", "FALSE"},
                                 {"ffrpt_show_untoleranced_features", "FALSE"},
                                 {"ffrpt_show_feature_stats", "FALSE"}};

// The message files installed in a folder of their own and an empty current
// folder, so the engine finds exactly what a test leaves there.
class FFReport : public EngineTest {
 protected:
  // The base fixture comes up first. Everything after it changes state of the whole process,
  // namely the message queue, an environment variable and the current folder, and TearDown has to
  // put that back.
  void SetUp() override {
    EngineTest::SetUp();
    kc_mesqu_clear();
    // The process id in the folder names keeps test processes that run side by side out of each
    // other's files.
    const std::string tag = std::to_string(::getpid());
    root_ = fs::temp_directory_path() / ("kcffrpt_install_" + tag);
    cwd_ = fs::temp_directory_path() / ("kcffrpt_cwd_" + tag);
    // Install() is derived from root_, so root_ must already be set here. Creating the nested path
    // also creates root_ itself.
    fs::create_directories(Install());
    fs::create_directories(cwd_);
    // Overwriting lets the copy succeed when a folder of the same name was left by an earlier run
    // that ended early.
    for (const char *name : {"kc_error.msg", "kc_rules.msg", "kc_rpts.msg"})
      fs::copy_file(qxtest::DataPath(name), Install() / name, fs::copy_options::overwrite_existing);
    // The value is copied into saved_ before setenv runs, because the pointer from getenv may no
    // longer be valid once the environment changes.
    const char *old = std::getenv("QOR_INSTALL");
    had_ = old != nullptr;
    if (old) saved_ = old;
    ::setenv("QOR_INSTALL", root_.c_str(), 1);
    // Taken before the switch to cwd_, since TearDown needs the folder the process started in.
    old_cwd_ = fs::current_path();
    fs::current_path(cwd_);
  }
  // Undoes SetUp roughly in reverse. The engine ends while its message files still exist, and the
  // drafting standard that Model set is reset so it does not carry over into the next test.
  void TearDown() override {
    kc_core_terminate();
    kc_tol_reset_standard();
    // The process leaves cwd_ before the folder is removed; some platforms refuse to delete the
    // current folder of a running process.
    fs::current_path(old_cwd_);
    if (had_)
      ::setenv("QOR_INSTALL", saved_.c_str(), 1);
    else
      ::unsetenv("QOR_INSTALL");
    fs::remove_all(root_);
    fs::remove_all(cwd_);
    EngineTest::TearDown();
  }
  // Where the message files stand below the QOR_INSTALL root. Tests delete files from here to see
  // how a report copes without them.
  fs::path Install() const { return root_ / "Program" / "ZurEru"; }

  // Finds the message files and models every part of the document.
  void Model(Builder &b, int standard = KC_STANDARD_ANSI94) {
    // The host document is attached first, because the build reads its parts from there. The
    // message files and the standard are also settled before the build, which already makes
    // messages for parts, features and tolerances it cannot use.
    Attach(b);
    kc_core_find_message_files();
    kc_tol_set_standard(standard);
    // A fatal assertion leaves just this function, so the calling test goes on after a failed
    // build. The streamed Errors() is evaluated on failure alone, which leaves the queue untouched
    // after a successful build for the tests that check it.
    ASSERT_EQ(0, kc_core_build_model()) << Errors();
  }
  // Every part's report with these options, date and time masked; problems
  // gets each part's flag.
  Lines Write(const Options &options, std::vector<int> *problems = nullptr) {
    // Each call makes and frees its own configuration, report and line list, so a test can model
    // once and write the same parts several times with different options.
    Kc_UserConfig cfg;
    kc_ucfig_init(&cfg);
    for (const auto &[key, value] : options) kc_ucfig_set(&cfg, key, value);
    Kc_FFReport rpt;
    Kc_StrList list;
    // No destination and no path are given, so the report opens no file. The sink is pointed at
    // the string list afterwards; done before the set-up, that would be lost when the record is
    // initialised.
    EXPECT_EQ(0, kc_ffrpt_init(&rpt, "", 0, nullptr, 0, nullptr, &cfg));
    kc_strls_init(&list, 1);
    kc_rpt_init_strlist(&rpt.sink, &list);
    Kc_PtrList *parts = nullptr;
    int n = 0;
    kc_core_get_parts(&parts, &n);
    for (int i = 0; i < n; ++i) {
      void *part = nullptr;
      kc_ptrls_get(parts, i, &part);
      // Starts at -1, which is neither of the two expected flags, so a report call that leaves the
      // flag unset shows up in problems.
      int has = -1;
      EXPECT_EQ(0, kc_ffrpt_report_part(&rpt, static_cast<Kc_Part *>(part), &has)) << Errors();
      if (problems) problems->push_back(has);
    }
    // The lines are copied into std::string before the list that holds them is freed.
    Lines out = Masked(&list);
    kc_strls_free(&list);
    EXPECT_EQ(0, kc_ffrpt_free(&rpt));
    kc_ucfig_free(&cfg);
    return out;
  }
  // Models and writes in one step. Tests that need the engine's records, or several writes of one
  // model, call Model and Write themselves.
  Lines Report(Builder &b, const Options &options, std::vector<int> *problems = nullptr) {
    Model(b);
    return Write(options, problems);
  }
  // The queued errors as "code at location", oldest first; the queue is emptied.
  static std::string Errors() {
    // Reading the errors also removes them, so a second call returns an empty string. Tests use
    // that both to prove nothing was posted and to discard errors they expected.
    std::string out;
    Kc_Error e;
    int found = 1;
    // The loop ends when the queue reports nothing found or when the pop itself fails, so a
    // failing queue cannot keep it running.
    while (kc_errqu_pop(&e, &found) == 0 && found) {
      // Empty from the start, so an error without a location still yields a valid string; the
      // extra byte is for the terminator.
      char where[KC_ERR_LOCATION_MAX + 1] = "";
      kc_err_get_location(&e, where);
      out += std::to_string(e.message.id) + " at " + where + "; ";
    }
    return out;
  }
  static Lines Masked(const Kc_StrList *list) {
    // The day may be padded with a blank, hence the blank in its first character class. Date and
    // mask are both 15 characters long, and time and mask both 8, so masking does not disturb the
    // centring and the line still equals C("Www Mmm dd yyyy  hh:mm:ss").
    static const std::regex date("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}");
    static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    int n = 0;
    kc_strls_get_count(list, &n);
    Lines out;
    for (int i = 0; i < n; ++i) {
      char *s = nullptr;
      kc_strls_get(list, i, &s);
      // A null entry is taken as an empty line, because a regex replacement needs a real string.
      out.push_back(std::regex_replace(std::regex_replace(s ? s : "", date, "Www Mmm dd yyyy"), time, "hh:mm:ss"));
    }
    return out;
  }
  // Compares whole lines, blanks included. "Features" is therefore not found in "Datum Features",
  // and a line that gained a prefix counts as missing.
  static bool Has(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Gives the first match, or -1 when there is none. Callers check for -1 before they use the
  // result as an offset from begin().
  static long IndexOf(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : it - lines.begin();
  }

  fs::path root_, cwd_, old_cwd_;
  // Tells a variable that was not set from one set to an empty string; TearDown unsets the first
  // and restores the second.
  bool had_ = false;
  std::string saved_;
};

// Plate: Top (datum A) with a negative flatness zone, Bore with a described
// size tolerance and one of an unknown characteristic, Peg untoleranced.
void Plate(Builder &b) {
  // Supplies one feature for each outcome: Top has a finding and is a datum feature, Bore mixes a
  // valid with an invalid tolerance, and Peg has none. Characteristic 6 is reported as flatness
  // and 15 as unknown.
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  b.Pin(plate, "Peg", {15, 5, 0}, {0, 0, 1}, 1, 5);
  b.Datum(plate, "A", {top});
  b.GdtTolerance(top, "Flat", 6, -0.05);
  // Bore has radius 1, so its nominal diameter 2 with -0.1 and 0.1 is reported as 1.9000 to
  // 2.1000. The description spans two lines so that a test can see that the report prints the
  // first one alone.
  CComQIPtr<IAPElement>(b.SizeTolerance(bore, "Dia", -0.1, 0.1))->SetDescription("Bore size\nfor the dowel");
  b.GdtTolerance(bore, "Odd", 15, 0.1);
}

// Bracket: Face with a sound flatness, Bore whose only finding is that no
// frame locates it.
void Bracket(Builder &b) {
  // With rule 20000 suppressed nothing is left to report here, whereas Plate keeps its negative
  // zone and its unknown characteristic. Tests use this part to see how suppression empties a
  // report.
  CComPtr<IAPNode> bracket = b.Part(nullptr, "Bracket");
  CComPtr<IAPNode> face = b.Plane(bracket, "Face", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPNode> bore = b.Hole(bracket, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  b.GdtTolerance(face, "Flat", 6, 0.05);
  b.SizeTolerance(bore, "Dia", -0.1, 0.1);
}

// Compares the complete report instead of searching for lines, so a section that moves, a lost
// blank line or an extra line fails the test.
TEST_F(FFReport, PartReportWritesEverySectionInOrder) {
  Builder b;
  Plate(b);
  std::vector<int> problems;
  // The suppressed rules are ones this part does not break, so its findings still print. 10010 has
  // a text in kc_rules.msg and 99999 has none, which covers both ways the closing section prints a
  // rule.
  const Lines lines = Report(b,
                             {{"ffrpt_show_suppressed_rules", "TRUE"},
                              {"ffrpt_rules_to_suppress", "10010 99999"}},
                             &problems);
  // Top appears under Datum Features and not again under Features. Bore's axis runs along z, so
  // the row marks x and y as constrained for translation and rotation and leaves the z columns
  // blank. The numbers agree with the entries: three features, Peg untoleranced, Top and Bore with
  // problems.
  const Lines body = {
      "",
      "Statistics",
      "  Functional features:      3",
      "  Untoleranced features:    1",
      "  Features with problems:   2",
      "  Datum reference frames:   0",
      "",
      "Datum Features",
      "Feature Top[A] (Plane)",
      "  Tolerances:",
      "    Flat [Form] Flatness -0.0500 ",
      "Flatness zone size is negative",
      "  Degrees of freedom (X: constrained in x, y, z):",
      "    Feature  T:          R:          size or pattern: No  base: Yes",
      "  Applied tolerances:",
      "    Flat [Form]  T:          R:          size: None  form: Explicit",
      "",
      "",
      "Features",
      "Feature Bore (Hole)",
      "  Tolerances:",
      "    Dia [Size] Size 1.9000 to 2.1000",
      "      Bore size",
      "  Invalid tolerances:",
      "Tolerance Odd: unknown characteristic",
      "  Degrees of freedom (X: constrained in x, y, z):",
      "    Feature  T: X  X     R: X  X     size or pattern: Yes  base: Yes",
      "  Applied tolerances:",
      "    Dia [Size]  T:          R:          size: Explicit  form: Implied",
      "  Findings:",
      "Feature not located",
      "",
      "",
      "Untoleranced Features",
      "  Peg (Pin) ",
      "",
      "Suppressed Rules",
      "10010",
      "Datum label not allowed",
      "99999",
      "  (No text for this rule in kc_rules.msg)",
  };
  EXPECT_EQ(Join({Header("Plate", true), body}), lines);
  EXPECT_EQ(std::vector<int>{1}, problems);
  // The rule without a text becomes a line of the report; it must not leave an error in the queue
  // as well.
  EXPECT_EQ("", Errors());
}

// Fixes the placeholder line of each section that has nothing to show. With no options set the
// suppression list is empty, so the header says that every rule is reported and no Suppressed
// Rules section follows.
TEST_F(FFReport, EmptyPartPrintsTheTextOfEveryEmptySection) {
  Builder b;
  b.Part(nullptr, "Blank");
  std::vector<int> problems;
  const Lines lines = Report(b, {}, &problems);
  const Lines body = {"",
                          "Statistics",
                          "  Functional features:      0",
                          "  Untoleranced features:    0",
                          "  Features with problems:   0",
                          "  Datum reference frames:   0",
                          "",
                          "Datum Features",
                          "  No datum features.",
                          "",
                          "Features",
                          "  No toleranced features to check.",
                          "",
                          "Untoleranced Features",
                          "  No untoleranced features counted."};
  EXPECT_EQ(Join({Header("Blank", false), body}), lines);
  // The flag has to be written as 0 for an empty part; if it were left alone, Write's starting
  // value of -1 would appear here.
  EXPECT_EQ(std::vector<int>{0}, problems);
}

TEST_F(FFReport, OptionsSwitchSectionsAndHowMessagesPrint) {
  struct Case {
    const char *what;
    Options options;
    Lines present, absent;
  };
  // Each case lists whole lines that must and must not appear. Where 20000 is suppressed and the
  // suppressed rules are shown, "Feature not located" is still present, but as the rule's text in
  // the closing section; the missing "  Findings:" proves the finding itself is gone. A rule
  // number is the prefix plus two blanks plus the number, so "ZD> " gives "ZD>   20000".
  const Case cases[] = {
      {"defaults", {}, {"Datum Features", "Statistics", "Untoleranced Features", "  Peg (Pin) ", "Feature not located",
                        "  Degrees of freedom (X: constrained in x, y, z):"},
       {"Suppressed Rules", "  20000"}},
      {"no statistics", {{"ffrpt_show_feature_stats", "no"}}, {"Datum Features"},
       {"Statistics", "  Functional features:      3"}},
      {"no untoleranced", {{"ffrpt_show_untoleranced_features", "F"}}, {"Statistics"},
       {"Untoleranced Features", "  Peg (Pin) "}},
      {"no feature dof", {{"ffrpt_show_feature_dof", "off"}}, {"Feature not located"},
       {"  Degrees of freedom (X: constrained in x, y, z):", "  Applied tolerances:",
        "    Dia [Size]  T:          R:          size: Explicit  form: Implied"}},
      {"an unknown word keeps the default", {{"ffrpt_show_feature_dof", "maybe"}},
       {"  Degrees of freedom (X: constrained in x, y, z):"}, {}},
      {"long messages",
       {{"ffrpt_show_long_msg", "yes"}},
       {"No tolerance of the feature refers to a datum reference frame, so nothing",
        "locates the feature on its part.", "Tolerance Odd has a characteristic the analysis does not know. It takes no",
        "The tolerance zone size (callout or statistical value) is below zero."},
       {"Feature not located", "Tolerance Odd: unknown characteristic"}},
      {"prefix and rule numbers",
       {{"ffrpt_print_rule_nums", "TRUE"}, {"ffrpt_zel_des_string", "ZD> "}},
       {"ZD> Feature not located", "ZD>   20000", "ZD> Flatness zone size is negative", "ZD>   2040",
        "Tolerance Odd: unknown characteristic"},  // validity messages take no prefix
       {"Feature not located"}},
      {"suppressed rules shown",
       {{"ffrpt_show_suppressed_rules", "TRUE"}, {"ffrpt_rules_to_suppress", " 20000"}},
       {"Suppressed Rules", "20000", "Feature not located", C("Suppressed rules are left out")},
       {"  Findings:"}},
      {"suppressed rules shown, none suppressed", {{"ffrpt_show_suppressed_rules", "TRUE"}},
       {"Suppressed Rules", "  No rules are suppressed.", C("Every rule is reported")}, {}},
      {"explicit lists change nothing",
       {{"ffrpt_explicit_errors", "20000"}, {"ffrpt_explicit_warnings", "2040"}},
       {"Feature not located", "Flatness zone size is negative"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Part and engine model are built anew for each case, so no case depends on the one before it.
    Builder b;
    Plate(b);
    const Lines lines = Report(b, c.options);
    for (const std::string &line : c.present) EXPECT_TRUE(Has(lines, line)) << "missing: " << line;
    for (const std::string &line : c.absent) EXPECT_FALSE(Has(lines, line)) << "unexpected: " << line;
    // The engine lets go of the model and the host is detached while b is still alive. The next
    // pass can then attach its own document to an empty engine.
    kc_core_terminate();
    Host().Detach();
  }
}

// Runs both settings of ffrpt_show_datums_first on the same part. The option decides which section
// holds the entry of a datum feature, and the entry must neither vanish nor appear twice.
TEST_F(FFReport, DatumFeatureHasItsEntryInOneSectionOnly) {
  for (const char *first : {"TRUE", "FALSE"}) {
    SCOPED_TRACE(first);
    Builder b;
    Plate(b);
    const Lines lines = Report(b, {{"ffrpt_show_datums_first", first}});
    const long datums = IndexOf(lines, "Datum Features"), features = IndexOf(lines, "Features");
    const long top = IndexOf(lines, "Feature Top[A] (Plane)");
    // Both indexes must be real before the comparisons below; a -1 would count as a position ahead
    // of every line.
    ASSERT_NE(-1, features);
    ASSERT_NE(-1, top);
    // The index finds the first match alone, so the count is what shows there is no second entry
    // in the other section.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Feature Top[A] (Plane)"));
    if (std::strcmp(first, "TRUE") == 0) {
      EXPECT_TRUE(datums < top && top < features) << datums << " " << top << " " << features;
    } else {
      // With the option off the datum section is left out entirely, title included, and Top moves
      // below the Features title.
      EXPECT_EQ(-1, datums);
      EXPECT_LT(features, top);
    }
    kc_core_terminate();
    Host().Detach();
  }
}

// Suppression is applied when entries are written, not when features are counted. The statistics
// therefore report one feature with problems while neither an entry nor the part's flag shows it.
TEST_F(FFReport, FeatureWhoseFindingsAreAllSuppressedHasNoEntryButIsCounted) {
  Builder b;
  Bracket(b);
  std::vector<int> problems;
  const Lines lines = Report(b, {{"ffrpt_rules_to_suppress", " 20000"}}, &problems);
  EXPECT_FALSE(Has(lines, "Feature Bore (Hole)"));
  // The placeholder depends on whether the part has toleranced features, not on whether an entry
  // was printed. Face and Bore both carry tolerances, so the section stays empty without it.
  EXPECT_TRUE(Has(lines, "  No toleranced features to check.") == false);
  // The counting pass suppresses nothing.
  EXPECT_TRUE(Has(lines, "  Features with problems:   1"));
  // The flag follows what survives suppression, so it is 0 although the statistics above count 1.
  EXPECT_EQ(std::vector<int>{0}, problems);
}

TEST_F(FFReport, CommandSettingsShowOnlySurvivingProblems) {
  Builder b;
  Bracket(b);
  // A second top-level part, so the test also shows that neither findings nor the problem flag
  // pass from one part's report to the next.
  CComPtr<IAPNode> shaft = b.Part(nullptr, "Shaft");
  CComPtr<IAPNode> journal = b.Pin(shaft, "Journal", {0, 0, 0}, {0, 0, 1}, 2, 10);
  // Radius 2 gives a nominal diameter of 4, reported as 3.9500 to 4.0500.
  b.SizeTolerance(journal, "Dia", -0.05, 0.05);
  b.GdtTolerance(journal, "Odd", 15, 0.1);
  std::vector<int> problems;
  // The unknown characteristic is a validity message and not among the suppressed rules. It
  // therefore keeps Journal's entry alive, while Bracket's one finding, 20000, is on the list.
  const Lines lines = Report(b, kCommandOptions, &problems);
  const Lines journal_entry = {
      "",
      "Features",
      "Feature Journal (Pin)",
      "  Tolerances:",
      "    Dia [Size] Size 3.9500 to 4.0500",
      "  Invalid tolerances:",
      "Tolerance Odd has a characteristic the analysis does not know. It takes no",
      "part in the analysis.",
      "",
  };
  EXPECT_EQ(Join({Header("Bracket", true), Lines{"", "Features"}, Header("Shaft", true), journal_entry}), lines);
  // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
  // two macro arguments.
  EXPECT_EQ((std::vector<int>{0, 1}), problems);
}

TEST_F(FFReport, MissingReportTextsGiveThreeLinesPerPartAndNoProblems) {
  // Removed before the engine looks for its message files, so neither modelling nor writing gets
  // to see it.
  fs::remove(Install() / "kc_rpts.msg");
  Builder b;
  Plate(b);
  b.Part(nullptr, "Blank");
  std::vector<int> problems;
  const Lines lines = Report(b, {}, &problems);
  const std::string missing = C("(Message file kc_rpts.msg could not be found)");
  // Without its texts the report gives up after the title lines: a blank, the empty title and the
  // notice, once per part.
  EXPECT_EQ((Lines{" ", C(""), missing, " ", C(""), missing}), lines);
  // Plate has problems, yet its flag is 0, because its features are not checked once the texts are
  // missing. A part that could not be built behaves differently; see
  // PartAloneThatCannotBeBuiltIsStillReported.
  EXPECT_EQ((std::vector<int>{0, 0}), problems);
}

// Holes: a pattern with its own size tolerance whose second member carries
// a tolerance of an unknown characteristic; the pattern's own findings are
// all functional-feature rules.
void Holes(Builder &b, bool pattern_invalid = false) {
  // H1 has no tolerance and H2 just an invalid one, so a problem can reach the pattern's entry
  // through H2. With pattern_invalid the pattern gets a problem of its own as well, one the
  // command's suppression list does not remove.
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> pattern = b.Pattern(plate, "Holes", 2);
  CComPtr<IAPNode> h1 = b.Hole(pattern, "H1", {0, 10, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> h2 = b.Hole(pattern, "H2", {10, 10, 0}, {0, 0, -1}, 1, 5);
  b.SizeTolerance(pattern, "PatSize", -0.1, 0.1);
  if (pattern_invalid) b.GdtTolerance(pattern, "PatOdd", 15, 0.1);
  b.GdtTolerance(h2, "H2Odd", 15, 0.1);
}

TEST_F(FFReport, PatternWithAProblemMemberHasAnEntryOnlyWhenSubfeaturesShow) {
  Builder b;
  Holes(b);
  // Modelled once and written twice below, so the two reports differ by the subfeature option and
  // nothing else.
  Model(b);
  std::vector<int> problems;
  // Removes the pattern's own findings. What is left is the invalid tolerance on H2, so whether
  // the pattern has an entry depends on its members being shown.
  Options options = {{"ffrpt_rules_to_suppress", kCommandSuppression}};
  const Lines shown = Write(options, &problems);
  EXPECT_TRUE(Has(shown, "Feature Holes (Pattern)"));
  const long members = IndexOf(shown, "  Members:");
  // Guards the slice below, which counts from this position.
  ASSERT_NE(-1, members);
  // Every subfeature is written, with or without a problem of its own.
  const Lines block(shown.begin() + members, shown.begin() + members + 10);
  // Ten lines from the Members title on: H1 is listed without tolerances, H2 with its message,
  // each closed by a line of one blank, and then the two empty lines that end the pattern's entry.
  EXPECT_EQ((Lines{"  Members:", "Feature H1 (Hole)", "    (no tolerances)", " ", "Feature H2 (Hole)",
                   "  Invalid tolerances:", "Tolerance H2Odd: unknown characteristic", " ", "", ""}),
            block);
  // Added to the same options, so the suppression list stays in force for the second write.
  options.push_back({"ffrpt_show_pattern_subfeatures", "FALSE"});
  const Lines hidden = Write(options, &problems);
  EXPECT_FALSE(Has(hidden, "Feature Holes (Pattern)"));
  EXPECT_FALSE(Has(hidden, "Feature H2 (Hole)"));
  // Write appends to problems, so the list holds one flag per write: 1 with the members shown, 0
  // with them hidden.
  EXPECT_EQ((std::vector<int>{1, 0}), problems);
}

TEST_F(FFReport, SymmetricPatternTurnsFreelyAboutItsAxisDuringItsEntryOnly) {
  Builder b;
  Holes(b, true);
  Model(b);
  Kc_Feature *pattern = nullptr;
  int found = 0;
  ASSERT_EQ(0, kc_fncft_find_by_name(&pattern, "Holes", &found));
  ASSERT_EQ(1, found);
  // A copy of the freedom bits before any report is written. It is the reference for proving that
  // the report restores what it changes while printing.
  const unsigned int mask = pattern->dof.word;
  // Comparing with the whole of KC_DOF_RZ demands all of its bits. If the rotation about z were
  // free to begin with, the two cases below would print the same row and prove nothing.
  ASSERT_EQ(KC_DOF_RZ, mask & KC_DOF_RZ);
  // The rows differ in the third rotation column alone: it holds an X normally and a blank when
  // patterns are taken as symmetric.
  const struct {
    const char *symmetric;
    const char *dof;
  } cases[] = {{"FALSE", "    Feature  T: X  X     R: X  X  X  size or pattern: Yes  base: Yes"},
               {"TRUE", "    Feature  T: X  X     R: X  X     size or pattern: Yes  base: Yes"}};
  for (const auto &c : cases) {
    const Lines lines = Write({{"ffrpt_all_patterns_symmetric", c.symmetric}});
    EXPECT_TRUE(Has(lines, c.dof)) << c.symmetric;
    // Checked after each write, since both cases use the same record and a bit lost in one would
    // falsify the next.
    EXPECT_EQ(mask, pattern->dof.word) << c.symmetric;
  }
}

// An invalid tolerance is treated in two ways. The statistics do not count Lone as untoleranced,
// but it has no usable tolerance, so the untoleranced section still names it.
TEST_F(FFReport, FeatureWithOnlyInvalidTolerancesCountsAsTolerancedButIsListed) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> lone = b.Hole(plate, "Lone", {0, 0, 0}, {0, 0, -1}, 1, 5);
  b.GdtTolerance(lone, "Odd", 15, 0.1);
  const Lines lines = Report(b, {});
  EXPECT_TRUE(Has(lines, "  Untoleranced features:    0"));
  EXPECT_TRUE(Has(lines, "Feature Lone (Hole)"));
  const long section = IndexOf(lines, "Untoleranced Features");
  ASSERT_NE(-1, section);
  // The section prints Lone and then the placeholder, because the placeholder goes by the count,
  // which is 0. Comparing up to end() also shows that this is the last section.
  EXPECT_EQ((Lines{"Untoleranced Features", "  Lone (Hole) ", "  No untoleranced features counted."}),
            Lines(lines.begin() + section, lines.end()));
}

TEST_F(FFReport, DatumFrameNamesItselfAndGivesTheFreedomItsToleranceControls) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
  CComPtr<IAPDrf> drf = b.Drf(plate, "A", {a});
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  b.GdtTolerance(top, "Flat", 6, 0.05);
  // The frame has A as its only datum. The final 1 and 3 appear in the report as the (M) modifier
  // and the (DIA) zone.
  b.GdtTolerance(bore, "Pos", 10, 0.2, drf, 1, 3);
  b.SizeTolerance(bore, "Dia", -0.1, 0.1);
  Model(b);
  const Lines full = Write({});
  EXPECT_TRUE(Has(full, "  Datum reference frames:   1"));
  // A is a plane across the bore's axis: it fixes the rotations about x and y but cannot hold the
  // bore within that plane. The position tolerance is therefore classed as orientation, and its
  // row has no translation marks.
  EXPECT_TRUE(Has(full, "    Pos [Ort ]  T:          R: X  X     size: None  form: None"));
  std::vector<int> problems;
  // The same model under the command's settings: the freedom rows disappear and the long message
  // takes the place of the short one.
  const Lines lines = Write(kCommandOptions, &problems);
  // The message about the free translation stands directly below the tolerance that caused it and
  // ahead of the size line, so a reader can tell which callout it belongs to.
  const Lines body = {"",
                          "Features",
                          "Feature Bore (Hole)",
                          "  Tolerances:",
                          "    Pos [Ort ] Position (DIA)0.2000(M) [A]",
                          "The datums of the frame leave free a translation the tolerance controls.",
                          "    Dia [Size] Size 1.9000 to 2.1000",
                          ""};
  EXPECT_EQ(Join({Header("Plate", true), body}), lines);
  EXPECT_EQ(std::vector<int>{1}, problems);
  EXPECT_EQ("", Errors());
}

// A tolerance made in a sheet has no name: its lines and its messages call
// it by its kind and feature, as the tree shows it under the feature. Each
// framed case references B alone, so its frame has no primary datum.
TEST_F(FFReport, UnnamedTolerancesAreCalledByTheirKindAndFeature) {
  // The label serves twice: as the start of the tolerance's line and, for framed cases, inside its
  // validity message. The composite case expects the lower segment to be named in both.
  const struct {
    const char *label;
    int characteristic;  // 0: size
    bool on_plane, framed, composite;
  } cases[] = {
      {"Size of Bore", 0, false, false, false},
      {"Surface Profile of Top", 12, true, true, false},
      {"Surface Profile of Top, lower segment", 12, true, true, true},
      {"Position of Bore", 10, false, true, false},
      {"Angularity of Top", 1, true, true, false},
      {"Cylindricity of Bore", 5, false, false, false},
      {"Flatness of Top", 6, true, false, false},
      {"(+/-) Location of Bore", 16, false, true, false},
      {"Parallelism of Top", 8, true, true, false},
      {"Perpendicularity of Bore", 9, false, true, false},
      {"Total Runout of Bore", 13, false, true, false},
      {"Straightness of Bore", 11, false, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    CComPtr<IAPNode> side = b.Plane(plate, "Side", {-10, 0, 5}, {-1, 0, 0}, 20, 10);
    CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 10}, {0, 0, -1}, 1, 10);
    CComPtr<IAPDatum> datum_b = b.Datum(plate, "B", {side});
    // The primary list is empty and B sits in the secondary place, which is what triggers the
    // missing-primary message.
    CComPtr<IAPDrf> no_primary = b.Drf(plate, "B", {}, {datum_b});
    // Raw pointers borrowed from top and bore, which hold their references until the end of the
    // pass.
    IAPNode *feature = c.on_plane ? top.p : bore.p;
    // Size is not one of the characteristics passed to GdtTolerance; the builder has a separate
    // call for it, so 0 serves as its mark in the table.
    if (c.characteristic == 0) {
      b.SizeTolerance(feature, "", -0.1, 0.1);
    } else {
      // The .p gives both arms of the conditional one pointer type; a smart pointer and nullptr
      // would not combine directly.
      CComPtr<IAPTolerance> t = b.GdtTolerance(feature, "", c.characteristic, 0.1, c.framed ? no_primary.p : nullptr);
      // The composite settings are on a second interface of the tolerance, reached by a query. The
      // lower segment gets the frame without a primary too.
      if (c.composite) {
        CComQIPtr<IAPGdtTolerance2> g2(t);
        ASSERT_EQ(S_OK, g2->SetCompositeType(2));
        ASSERT_EQ(S_OK, g2->SetLowerZoneSize(0.05));
        ASSERT_EQ(S_OK, g2->SetLowerDrf(no_primary));
      }
    }
    // A named tolerance set aside gives the feature an entry in any case.
    b.GdtTolerance(feature, "Bad", 10, 0.1, no_primary);
    const Lines lines = Report(b, {});
    // The blank and the bracket close the label. Without them "Surface Profile of Top" would also
    // match the line of "Surface Profile of Top, lower segment".
    const std::string line = "    " + std::string(c.label) + " [";
    // rfind with position 0 tests whether the line begins with the text; the rest, such as zone
    // and class, varies by case and is not checked here.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(line, 0) == 0; }))
        << ::testing::PrintToString(lines);
    // Tolerances without a frame have no datums to complain about, so for them just the line is
    // checked.
    if (c.framed) {
      EXPECT_TRUE(Has(lines, "Tolerance " + std::string(c.label) + ": no primary datum"))
          << ::testing::PrintToString(lines);
    }
    EXPECT_TRUE(Has(lines, "Tolerance Bad: no primary datum"));
    EXPECT_EQ("", Errors());
    kc_core_terminate();
    Host().Detach();
  }
}

// A Position without datums is located from its own feature: that datum is
// the analysis's own, and the feature's heading names no datum.
TEST_F(FFReport, PositionWithoutDatumsHeadsItsFeatureWithoutADatum) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> vent = b.Hole(plate, "Vent", {5, 5, 0}, {0, 0, -1}, 1, 5);
  b.SizeTolerance(vent, "", -0.05, 0.05);
  // No frame is passed, and the 0 leaves out the modifier, so the line shows (DIA) without an (M).
  b.GdtTolerance(vent, "", 10, 0.025, nullptr, 0, 3);
  const Lines lines = Report(b, {});
  // Has compares the whole line, so a heading with a datum label in brackets after Vent would
  // fail.
  EXPECT_TRUE(Has(lines, "Feature Vent (Hole)")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, "    Position of Vent [Form] Position (DIA)0.0250 ")) << ::testing::PrintToString(lines);
  EXPECT_EQ("", Errors());
}

// A part with one sound callout: its report finds nothing.
void Sound(Builder &b, const char *name) {
  // Placed before and after a broken part, it shows that the reports around the broken one are
  // unaffected.
  CComPtr<IAPNode> part = b.Part(nullptr, name);
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 20, 20);
  b.GdtTolerance(face, "Flat", 6, 0.05);
}

// Keeps the engine's own order, so tests can check that a failed part is neither dropped nor
// moved.
std::vector<std::string> PartNames() {
  Kc_PtrList *parts = nullptr;
  int n = 0;
  kc_core_get_parts(&parts, &n);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(parts, i, &p);
    names.emplace_back(static_cast<Kc_Part *>(p)->name);
  }
  return names;
}

// Gives null when no part has the name. The record belongs to the engine's model, so it must not
// be used after kc_core_terminate.
Kc_Part *PartNamed(const char *name) {
  Kc_Part *part = nullptr;
  int found = 0;
  kc_part_find_by_name(&part, name, &found);
  return found ? part : nullptr;
}

// A part the engine cannot read stays in its place with why, the errors it
// posted leave the queue with it, and its report says it was not checked
// instead of passing for clean.
TEST_F(FFReport, PartThatCannotBeBuiltIsReportedAsNotCheckedAmongTheGoodOnes) {
  // The builders are lambdas without captures, so they convert to plain function pointers. Each
  // gives a feature a zero direction vector, from which no axis or normal can be formed.
  const struct {
    const char *what;
    void (*broken)(Builder &, IAPNode *);
    const char *error;
  } cases[] = {
      {"pin without an axis", [](Builder &b, IAPNode *p) { b.Pin(p, "Peg", {0, 0, 0}, {0, 0, 0}, 1, 5); },
       "Peg: Host model query failed"},
      {"plane without a normal",
       [](Builder &b, IAPNode *p) { b.Plane(p, "Skew", {0, 0, 0}, {0, 0, 0}, 5, 5); },
       "Skew: Host model query failed"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    // The broken part stands in the middle, so the test covers a part handled before the failure
    // and one handled after it.
    Sound(b, "Good");
    CComPtr<IAPNode> bad = b.Part(nullptr, "Bad");
    // Bad also has a sound, toleranced face. Its absence from the report shows that no feature of
    // a failed part is checked, not just the faulty one.
    b.GdtTolerance(b.Plane(bad, "Face", {0, 0, 0}, {0, 0, 1}, 20, 20), "Flat", 6, 0.05);
    c.broken(b, bad);
    Sound(b, "Good2");
    // Model expects the build to return 0: one unreadable part does not fail the build as a whole.
    Model(b);
    EXPECT_EQ((std::vector<std::string>{"Good", "Bad", "Good2"}), PartNames());
    EXPECT_EQ("", Errors()) << "the part's errors went with it";
    Kc_Message *failure = nullptr;
    Kc_StrList *errors = nullptr;
    // A sound part answers the query too, with a null failure, so callers have to test the pointer
    // and not the return value.
    ASSERT_EQ(0, kc_part_get_failure(PartNamed("Good"), &failure, &errors));
    EXPECT_EQ(nullptr, failure);
    ASSERT_EQ(0, kc_part_get_failure(PartNamed("Bad"), &failure, &errors));
    ASSERT_NE(nullptr, failure);
    EXPECT_EQ(KC_PART_MSG_NOT_BUILT, failure->id);
    // The part's description must give the reason as well, with the failure on one line and the
    // engine's error indented below it.
    kcmodel::Lines described;
    ASSERT_EQ(0, kc_part_describe(PartNamed("Bad"), described.rpt()));
    EXPECT_TRUE(described.Has("    Not checked: Part Bad: could not be built")) << ::testing::PrintToString(described.Get());
    EXPECT_TRUE(described.Has(std::string("        ") + c.error));

    std::vector<int> problems;
    const Lines lines = Write(kCommandOptions, &problems);
    const Lines clean = {"", "Features"};
    // This block takes the place of the Features section. The header is still printed, so the
    // reader knows which part was left out.
    const Lines not_checked = {"",
                               "Part Not Checked",
                               "Part Bad could not be read from the process model,",
                               "so none of its features was checked. The engine reported:",
                               std::string("    ") + c.error};
    EXPECT_EQ(Join({Header("Good", true), clean, Header("Bad", true), not_checked, Header("Good2", true), clean}),
              lines);
    // A part that was not checked counts as a problem even though no rule found anything.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), problems);
    kc_core_terminate();
    Host().Detach();
  }
}

TEST_F(FFReport, PartAloneThatCannotBeBuiltIsStillReported) {
  Builder b;
  // There is no good part to fall back on, and the build still has to succeed so that the reason
  // can be reported.
  b.Pin(b.Part(nullptr, "Bad"), "Peg", {0, 0, 0}, {0, 0, 0}, 1, 5);
  std::vector<int> problems;
  const Lines lines = Report(b, {}, &problems);
  EXPECT_TRUE(Has(lines, "Part Not Checked")) << ::testing::PrintToString(lines);
  EXPECT_FALSE(Has(lines, "Statistics")) << "no section of a part that was not checked";
  EXPECT_EQ(std::vector<int>{1}, problems);
  // Without the report texts the part still says why.
  fs::remove(Install() / "kc_rpts.msg");
  // Write appends, so the flag of the first report has to go before the second is checked.
  problems.clear();
  const Lines bare = Write({}, &problems);
  EXPECT_EQ((Lines{" ", C(""), C("(Message file kc_rpts.msg could not be found)"), "Part Bad: could not be built",
                   "    Peg: Host model query failed"}),
            bare);
  // Unlike the missing-text case with good parts, where the flags are 0, a part that could not be
  // built keeps its flag of 1.
  EXPECT_EQ(std::vector<int>{1}, problems);
}

// A part whose link fails is kept as far as it got and reported as not
// checked, never as clean: a datum's features whose list cannot be counted
// or read are a failed host read, not a datum without features.
TEST_F(FFReport, PartWhoseLinkFailsIsReportedAsNotChecked) {
  // Covers both ways of losing the list: its length cannot be read, or an element cannot. Either
  // could be mistaken for an empty datum.
  for (const char *read : {"IAPPointerList::GetLength", "IAPPointerList::GetElement"}) {
    SCOPED_TRACE(read);
    Builder b;
    Sound(b, "Good");
    CComPtr<IAPNode> bad = b.Part(nullptr, "Bad");
    CComPtr<IAPNode> base = b.Plane(bad, "Base", {0, 0, 0}, {0, 0, 1}, 20, 20);
    CComPtr<IAPNode> top = b.Plane(bad, "Top", {0, 0, 5}, {0, 0, 1}, 20, 20);
    CComPtr<IAPDatum> a = b.Datum(bad, "A", {base});
    b.GdtTolerance(top, "Par", 4, 0.05, b.Drf(bad, "A", {a}));
    // Model is not used here, because the journal and the fault have to be set between attaching
    // and building.
    Attach(b);
    kc_core_find_message_files();
    kc_tol_set_standard(KC_STANDARD_ANSI94);
    // The link reads datum A's features: a sound run's journal tells which
    // pointer-list read that is, and that read then fails.
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    ASSERT_EQ(0, kc_core_build_model()) << Errors();
    qx::procmodel::Journal::Enable(false);
    int nth = 0;
    bool listed = false;
    // Counts calls of the chosen method up to the first one after GetFeaturesOfDatum. If two
    // length reads come earlier and the third follows it, nth becomes 3 and the third call is the
    // one made to fail.
    for (const auto &e : qx::procmodel::Journal::Entries()) {
      listed = listed || e.method == "IAPUtilities::GetFeaturesOfDatum";
      if (e.method != read) continue;
      ++nth;
      if (listed) break;
    }
    // If the build had never asked for the datum's features, nth would point at some unrelated
    // read.
    ASSERT_TRUE(listed);
    // The engine starts again from nothing on the same document, so the second build makes the
    // same calls in the same order and the count from the sound run still applies.
    kc_core_terminate();
    Host().Detach();
    Attach(b);
    kc_core_find_message_files();
    qx::procmodel::InjectFault(read, nth, E_FAIL);
    // The result is kept and the faults cleared before the assertion; a fatal failure would
    // otherwise leave the test with the fault still armed for later ones.
    const int built = kc_core_build_model();
    qx::procmodel::ClearFaults();
    ASSERT_EQ(0, built) << Errors();
    EXPECT_EQ((std::vector<std::string>{"Good", "Bad"}), PartNames());
    EXPECT_EQ("", Errors());
    Kc_Message *failure = nullptr;
    Kc_StrList *errors = nullptr;
    ASSERT_EQ(0, kc_part_get_failure(PartNamed("Bad"), &failure, &errors));
    ASSERT_NE(nullptr, failure);
    // Differs from KC_PART_MSG_NOT_BUILT: the features were read, and the failure came while
    // datums and tolerances were being tied to them.
    EXPECT_EQ(KC_PART_MSG_NOT_LINKED, failure->id);
    std::vector<int> problems;
    const Lines lines = Write(kCommandOptions, &problems);
    EXPECT_TRUE(Has(lines, "The features, datums and tolerances of part Bad"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(Has(lines, "    A: Host model query failed")) << ::testing::PrintToString(lines);
    // This would be the message for a datum that really has no features; printing it here would
    // blame the model for a read that failed.
    EXPECT_FALSE(Has(lines, "Datum A is established by no datum feature and no datum target."))
        << ::testing::PrintToString(lines);
    EXPECT_EQ((std::vector<int>{0, 1}), problems);
    kc_core_terminate();
    Host().Detach();
  }
}

// A feature the part set aside is listed with its message, so a part whose
// only feature was set aside does not read as clean.
TEST_F(FFReport, FeaturesSetAsideAreListedWithTheirMessage) {
  // Each case gives the part a single feature that cannot be used. The build succeeds, so the
  // report is the place where the loss becomes visible.
  const struct {
    const char *what;
    void (*feature)(Builder &, IAPNode *);
    Lines listed;
  } cases[] = {
      {"surface that cannot be placed",
       [](Builder &b, IAPNode *p) {
         CComPtr<IAPNode> skin = kctest::GeneralSurface(b, p, "Skin");
         // Names the points S0, S1 and S2 and puts them at x = 0, 1 and 2 on one line. There are
         // three of them, but they span no plane, so they cannot stand in for the missing
         // characteristic points.
         for (double x : {0.0, 1.0, 2.0}) b.Point(skin, ("S" + std::to_string(int(x))).c_str(), {x, 0, 0}, {0, 0, 1});
         b.GdtTolerance(skin, "Prof", 12, 0.1);
       },
       {"A surface of feature Skin has no characteristic points from the host, and the",
        "feature has fewer than three named points that span a plane, so the",
        "surface's frame cannot be placed. The feature takes no part in the analysis."}},
      {"pattern without members",
       [](Builder &b, IAPNode *p) { b.SizeTolerance(b.Pattern(p, "Empty", 2), "Size", -0.1, 0.1); },
       {"Feature Empty has no surfaces, feature points or members that give it",
        "modeling points. It takes no part in the analysis."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    c.feature(b, b.Part(nullptr, "Plate"));
    std::vector<int> problems;
    const Lines lines = Report(b, kCommandOptions, &problems);
    // The placeholder alone would read like a clean part. The list after it and the flag of 1 make
    // the difference.
    EXPECT_EQ(Join({Header("Plate", true), Lines{"", "Features", "  No toleranced features to check.", "",
                                                 "Features Set Aside"},
                    c.listed}),
              lines);
    EXPECT_EQ(std::vector<int>{1}, problems);
    // Short messages give the summary.
    problems.clear();
    // Default options print the short form of the message, so just the section title is checked,
    // and that it appears once.
    const Lines brief = Write({}, &problems);
    EXPECT_EQ(1, std::count(brief.begin(), brief.end(), "Features Set Aside"));
    EXPECT_EQ(std::vector<int>{1}, problems);
    kc_core_terminate();
    Host().Detach();
  }
}

// A datum the part set aside is listed beside the features, with its
// message, and the part has problems: a tolerance citing it is checked
// without it.
TEST_F(FFReport, DatumsSetAsideAreListedWithTheirMessage) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  // A sound feature with a sound tolerance, so the flag of 1 can come from the datum alone.
  b.GdtTolerance(b.Plane(plate, "Face", {0, 0, 0}, {0, 0, 1}, 20, 20), "Flat", 6, 0.05);
  // No feature list and no targets, so nothing establishes the datum. No tolerance refers to it
  // either; it is listed all the same.
  b.Datum(plate, "B", {});
  std::vector<int> problems;
  const Lines lines = Report(b, kCommandOptions, &problems);
  // The Features section stays empty without its placeholder, because Face is toleranced and
  // merely has no findings.
  EXPECT_EQ(Join({Header("Plate", true), Lines{"", "Features", "", "Datums Set Aside",
                                               "Datum B is established by no datum feature and no datum target."}}),
            lines);
  EXPECT_EQ(std::vector<int>{1}, problems);
  EXPECT_EQ("", Errors());
}

// A tolerance whose datum references the host cannot give is set aside with
// what the engine reported; the rest of its part is checked.
TEST_F(FFReport, ToleranceWhoseDatumReferencesCannotBeReadIsSetAside) {
  // Three routes to a tolerance's datums: the frame of its upper segment, that of its lower
  // segment, and the frame read for a plus/minus location.
  const struct {
    const char *method;
    int characteristic;
    bool composite;
  } cases[] = {
      {"IAPGdtTolerance::GetDrf", 10, false},
      {"IAPGdtTolerance2::GetLowerDrf", 10, true},
      {"IAPGdtTolerance::GetDrf", 16, false},  // the measured-from datum of a plus/minus location
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method + std::string(c.composite ? " (composite)" : ""));
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
    CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
    CComPtr<IAPDrf> drf = b.Drf(plate, "A", {a});
    CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
    b.SizeTolerance(bore, "Dia", -0.1, 0.1);
    CComPtr<IAPTolerance> t = b.GdtTolerance(bore, "Loc", c.characteristic, 0.2, drf, 1, 3);
    // The lower frame is needed for the second case, whose fault is on reading it.
    if (c.composite) {
      CComQIPtr<IAPGdtTolerance2> g2(t);
      ASSERT_EQ(S_OK, g2->SetCompositeType(2));
      ASSERT_EQ(S_OK, g2->SetLowerZoneSize(0.1));
      ASSERT_EQ(S_OK, g2->SetLowerDrf(drf));
    }
    Attach(b);
    kc_core_find_message_files();
    kc_tol_set_standard(KC_STANDARD_ANSI94);
    // Armed just before the build, for the first call of the method. Loc is the one geometric
    // tolerance in the part, so that call is made for Loc.
    qx::procmodel::InjectFault(c.method, 1, E_FAIL);
    const int built = kc_core_build_model();
    // Cleared ahead of the assertion, which may leave the test, so the fault cannot reach another
    // one.
    qx::procmodel::ClearFaults();
    ASSERT_EQ(0, built) << Errors();
    EXPECT_EQ("", Errors());
    Kc_Message *failure = nullptr;
    Kc_StrList *errors = nullptr;
    ASSERT_EQ(0, kc_part_get_failure(PartNamed("Plate"), &failure, &errors));
    // The part itself has not failed. The damage stops at one tolerance, and Bore's size is still
    // there to be checked.
    EXPECT_EQ(nullptr, failure);
    std::vector<int> problems;
    const Lines lines = Write(kCommandOptions, &problems);
    EXPECT_TRUE(Has(lines, "The datum references of tolerance Loc could not be read from the process"))
        << ::testing::PrintToString(lines);
    // The engine's own reason is printed in the report, which is why the error queue was already
    // empty above.
    EXPECT_TRUE(Has(lines, "Host model query failed")) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::vector<int>{1}, problems);
    kc_core_terminate();
    Host().Detach();
  }
}

// A secondary datum on a pattern of parallel slots locates its frame's move
// whether the slots' mid-planes are one plane or stand at different heights
// (the second slot's points are then moved onto its face and offset onto
// the pattern plane).
TEST_F(FFReport, SlotPatternDatumMapsAtOneHeightOrAtSeveral) {
  // S1 stands at the origin. {0, 30, 0} shifts S2 in y alone, which leaves the mid-planes in one
  // plane; {20, 5, 0} also shifts it by 20 in x, which sets them at different heights.
  const struct {
    const char *what;
    qx::procmodel::Vec3 second;
  } cases[] = {{"one height", {0, 30, 0}}, {"different heights", {20, 5, 0}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    CComPtr<IAPNode> block = b.Part(nullptr, "Block");
    CComPtr<IAPNode> slots = b.Pattern(block, "Slots", 4);
    b.Slot(slots, "S1", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10, 2, 5);
    b.Slot(slots, "S2", c.second, {0, 1, 0}, {0, 0, 1}, 10, 2, 5);
    CComPtr<IAPNode> bottom = b.Plane(block, "Bottom", {10, 15, -5}, {0, 0, -1}, 40, 40);
    CComPtr<IAPNode> side = b.Plane(block, "Side", {-10, 0, 0}, {-1, 0, 0}, 20, 10);
    CComPtr<IAPDatum> a = b.Datum(block, "A", {bottom});
    CComPtr<IAPDatum> datum_b = b.Datum(block, "B", {slots});
    // Side's tolerance makes use of the frame, with the plane A first and the slot pattern B
    // second, so the link has to work out the frame's move from the pattern.
    b.GdtTolerance(side, "Pos", 10, 0.05, b.Drf(block, "A|B", {a}, {datum_b}));
    Model(b);
    EXPECT_EQ("", Errors());
    Kc_Part *part = PartNamed("Block");
    ASSERT_NE(nullptr, part);
    Kc_Message *failure = nullptr;
    Kc_StrList *errors = nullptr;
    ASSERT_EQ(0, kc_part_get_failure(part, &failure, &errors));
    // The text is built from the failure only when there is one, as the pointer is null in the
    // passing case.
    EXPECT_EQ(nullptr, failure) << (failure ? failure->tokens[0] : "");
    Kc_Feature *pattern = nullptr;
    void *p = nullptr;
    // Runs until the list refuses an index, so no count is needed. The clear after the loop drops
    // whatever that last, failing read posted.
    for (int i = 0; kc_ptrls_get(&part->features, i, &p) == 0; ++i)
      if (std::strcmp(static_cast<Kc_Feature *>(p)->name, "Slots") == 0) pattern = static_cast<Kc_Feature *>(p);
    kc_errqu_clear();
    ASSERT_NE(nullptr, pattern);
    // Both layouts must be recognised as the same pattern type; the height of the slots must not
    // change it.
    EXPECT_EQ(KC_FT_PARALLEL_PLANE_PATTERN, pattern->type);
    Kc_PtrList unmapped;
    kc_ptrls_init(&unmapped, 1);
    // Starts at -1, so the 0 expected below has to come from the call.
    int n = -1;
    EXPECT_EQ(0, kc_part_collect_unmapped_drfs(part, &unmapped, &n));
    kc_ptrls_free(&unmapped);
    EXPECT_EQ(0, n) << "the frame's move maps";
    kc_core_terminate();
    Host().Detach();
  }
}

// The standard is a setting of the whole process and is chosen anew for each case; an empty part
// is enough, since the header alone is checked.
TEST_F(FFReport, HeaderNamesTheStandardInForce) {
  const struct {
    int standard;
    const char *line;
  } cases[] = {{KC_STANDARD_ANSI82, "Drafting standard: ANSI Y14.5M-1982"},
               {KC_STANDARD_ANSI94, "Drafting standard: ASME Y14.5M-1994"},
               {KC_STANDARD_ISO, "Drafting standard: ISO"}};
  for (const auto &c : cases) {
    Builder b;
    b.Part(nullptr, "Blank");
    Model(b, c.standard);
    EXPECT_TRUE(Has(Write({}), C(c.line))) << c.line;
    kc_core_terminate();
    Host().Detach();
  }
}

}  // namespace

namespace {

// Set-up, rule lists and release on the report record alone.
class FFReportRecord : public FFReport {
 protected:
  // The configuration is made after the base set-up and freed before the base teardown. Tests
  // share cfg_ between the reports they set up, so a key stays set until it is given another
  // value.
  void SetUp() override {
    FFReport::SetUp();
    kc_ucfig_init(&cfg_);
  }
  void TearDown() override {
    kc_ucfig_free(&cfg_);
    FFReport::TearDown();
  }
  // Copies the engine's list into a vector, so that order and repeats can be compared in one step.
  static std::vector<long> Values(const Kc_LongList *list) {
    int n = 0;
    kc_lngls_get_count(list, &n);
    std::vector<long> out;
    for (int i = 0; i < n; ++i) {
      long v = 0;
      kc_lngls_get(list, i, &v);
      out.push_back(v);
    }
    return out;
  }
  Kc_UserConfig cfg_;
};

// Covers the reading of rule numbers: separators, repeats, words without digits and blank values.
// The two explicit lists must be filled from their own keys.
TEST_F(FFReportRecord, RuleListsSplitAtEverySeparatorAndKeepEachNumberOnce) {
  const struct {
    const char *value;
    std::vector<long> rules;
  } cases[] = {
      {"10010 20000 20010", {10010, 20000, 20010}},
      {"10010,,;\t20000\n20010 ", {10010, 20000, 20010}},  // mixed, repeated separators split once
      {" 20010 10010 20010", {20010, 10010}},               // a repeat is added once
      {"abc 12x", {0, 12}},                                 // no leading digits: 0
      {"   ", {}},                                          // blank: as if absent
      {kCommandSuppression, {10010, 20000, 20010, 20011, 20020, 20030, 20040, 20050, 20060, 20061, 20070, 20071,
                             20080, 20090, 20095, 20100, 20110, 20111, 20120, 20121, 20122, 20130, 20140, 20150}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    // Replaces the value the previous case left in cfg_. The lower-case key further down reaches
    // the same entry, so its "1" is overwritten here too.
    kc_ucfig_set(&cfg_, "FFRPT_RULES_TO_SUPPRESS", c.value);  // keys ignore case
    kc_ucfig_set(&cfg_, "ffrpt_explicit_errors", "5 6");
    kc_ucfig_set(&cfg_, "ffrpt_explicit_warnings", "7");
    Kc_FFReport rpt;
    ASSERT_EQ(0, kc_ffrpt_init(&rpt, "T", 0, nullptr, 0, nullptr, &cfg_));
    EXPECT_EQ(c.rules, Values(&rpt.rules_to_suppress));
    EXPECT_EQ((std::vector<long>{5, 6}), Values(&rpt.explicit_errors));
    EXPECT_EQ(std::vector<long>{7}, Values(&rpt.explicit_warnings));
    // Fixed at set-up: a later change of the key does not reach the report.
    kc_ucfig_set(&cfg_, "ffrpt_rules_to_suppress", "1");
    // The list was read into the report's own record by kc_ffrpt_init; a change of options
    // therefore needs a new set-up.
    EXPECT_EQ(c.rules, Values(&rpt.rules_to_suppress));
    EXPECT_EQ(0, kc_ffrpt_free(&rpt));
  }
}

TEST_F(FFReportRecord, TitleKeepsItsFirst128Characters) {
  const std::string title(200, 't');
  Kc_FFReport rpt;
  ASSERT_EQ(0, kc_ffrpt_init(&rpt, title.c_str(), 0, nullptr, 0, nullptr, &cfg_));
  // The title is compared up to its terminator, so it must not just hold the first 128 characters
  // but also end there.
  EXPECT_EQ(title.substr(0, 128), rpt.title);
  kc_ffrpt_free(&rpt);
}

TEST_F(FFReportRecord, FailedSetUpLeavesNothingBehindAndFreesSafely) {
  // The folder in between does not exist, so opening the file fails whatever rights the test runs
  // with.
  const std::string unopenable = (cwd_ / "no_such_folder" / "report.txt").string();
  const struct {
    const char *what;
    int destinations;
    const char *path;
    int mode;
    bool config;
    long error;
  } cases[] = {{"no configuration", 0, nullptr, 0, false, 1},
               {"file that cannot be opened", KC_DEST_FILE, unopenable.c_str(), 1, true, 37},
               {"unknown file mode", KC_DEST_FILE, "x.txt", 5, true, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    kc_ucfig_set(&cfg_, "ffrpt_rules_to_suppress", "20000");
    Kc_FFReport rpt;
    // Junk in every byte. A set-up that failed before clearing the record would leave wild
    // pointers for the frees below.
    std::memset(&rpt, 0x5a, sizeof rpt);  // whatever the caller's storage held
    EXPECT_EQ(1, kc_ffrpt_init(&rpt, "T", c.destinations, c.path, c.mode, nullptr, c.config ? &cfg_ : nullptr));
    // Errors() gives "code at location", so the leading characters are the code of the oldest
    // error; reading it also empties the queue.
    EXPECT_EQ(std::to_string(c.error), Errors().substr(0, std::to_string(c.error).size()));
    // No allocation and no open file may remain, since a caller may ignore a report whose set-up
    // failed.
    EXPECT_EQ(0, rpt.rules_to_suppress.allocated);
    EXPECT_EQ(0, rpt.problem_features.allocated);
    EXPECT_EQ(nullptr, rpt.sink.file);
    // A report that is not set up refuses to write.
    Kc_Part *part = kcmodel::NewPart("P");
    int problems = -1;
    // Refusing is an error, but the caller's flag is still set to 0, so nobody reads an old value
    // as a result.
    EXPECT_EQ(1, kc_ffrpt_report_part(&rpt, part, &problems));
    EXPECT_EQ(0, problems);
    EXPECT_EQ(1, kc_ffrpt_print_queued_messages(&rpt));
    kc_part_free(part);
    // Discards the errors of the two refusals, so that the next case finds its own error first.
    Errors();
    // Two frees in a row, because callers may release a report without knowing whether its set-up
    // succeeded or whether it was released already.
    EXPECT_EQ(0, kc_ffrpt_free(&rpt));
    EXPECT_EQ(0, kc_ffrpt_free(&rpt));
  }
  // The unknown mode is refused before the file is touched, so not even an empty file is created.
  EXPECT_FALSE(fs::exists(cwd_ / "x.txt"));
}

TEST_F(FFReportRecord, FreeClosesTheFileAndASecondFreeIsHarmless) {
  const std::string path = (cwd_ / "report.txt").string();
  Kc_FFReport rpt;
  ASSERT_EQ(0, kc_ffrpt_init(&rpt, "Title", KC_DEST_FILE, path.c_str(), 1, nullptr, &cfg_));
  kc_rpt_print_line(&rpt.sink, "one line");
  // Set to something other than zero, so that the check after the free shows the counters are
  // really reset.
  rpt.counters[0] = 4;
  EXPECT_EQ(0, kc_ffrpt_free(&rpt));
  EXPECT_EQ(nullptr, rpt.sink.file);
  EXPECT_EQ(0, rpt.counters[0]);
  EXPECT_EQ(0, rpt.untoleranced_features.allocated);
  // The first free must leave the record in a state the second can walk through without closing
  // the file or releasing memory again.
  EXPECT_EQ(0, kc_ffrpt_free(&rpt));
  // Eight characters and a line end make 9 bytes. The title given at set-up is not in the file,
  // because set-up prints nothing.
  EXPECT_EQ(9u, fs::file_size(path));  // "one line\n", flushed by the close
}

}  // namespace

namespace {

// The queued-message printing on messages pushed by hand.
class FFReportQueue : public FFReportRecord {
 protected:
  // The message carries the path of the rules file, from which its text is read on printing. The
  // engine must have found that file first, which SetUp sees to.
  void Push(long id) {
    char *rules = nullptr;
    kc_core_get_rules_msg_file(&rules);
    Kc_Message m;
    kc_mes_init(&m, id, rules);
    kc_mesqu_push(&m);
  }
  // Prints what has been pushed so far. The options go into the shared cfg_ before the set-up,
  // because the report reads its rule lists just once.
  Lines Print(const Options &options) {
    for (const auto &[key, value] : options) kc_ucfig_set(&cfg_, key, value);
    Kc_FFReport rpt;
    Kc_StrList list;
    kc_strls_init(&list, 1);
    EXPECT_EQ(0, kc_ffrpt_init(&rpt, "", 0, nullptr, 0, nullptr, &cfg_));
    kc_rpt_init_strlist(&rpt.sink, &list);
    EXPECT_EQ(0, kc_ffrpt_print_queued_messages(&rpt)) << Errors();
    int left = -1;
    kc_mesqu_get_count(&left);
    // Printing must empty the queue, suppressed messages included; otherwise they would turn up
    // under the next feature.
    EXPECT_EQ(0, left);
    Lines out = Masked(&list);
    kc_ffrpt_free(&rpt);
    kc_strls_free(&list);
    return out;
  }
  void SetUp() override {
    FFReportRecord::SetUp();
    // Comes after the base set-up, which puts the message files in place and sets QOR_INSTALL. The
    // queue is then cleared, so a test starts with just the messages it pushes.
    kc_core_find_message_files();
    kc_mesqu_clear();
  }
};

TEST_F(FFReportQueue, PrefixAndRuleNumberFrameEachSurvivingMessage) {
  Push(2040);
  Push(20000);
  Push(2050);
  // The suppressed message in the middle leaves neither its text nor its number, and the other two
  // keep the order in which they were pushed. The prefix goes before the number line as well as
  // the text.
  EXPECT_EQ((Lines{"ZD> Flatness zone size is negative", "ZD>   2040", "ZD> Flatness carries a material modifier",
                   "ZD>   2050"}),
            Print({{"ffrpt_print_rule_nums", "TRUE"},
                   {"ffrpt_zel_des_string", "ZD> "},
                   {"ffrpt_rules_to_suppress", "20000"}}));
}

TEST_F(FFReportQueue, LongMessagesPrintTheirDetailLines) {
  Push(20000);
  EXPECT_EQ((Lines{"No tolerance of the feature refers to a datum reference frame, so nothing",
                   "locates the feature on its part."}),
            Print({{"ffrpt_show_long_msg", "TRUE"}}));
}

TEST_F(FFReportQueue, OnlySuppressedMessagesPrintNothing) {
  // Pushed twice, since suppression has to drop every copy of a rule and not just the first.
  Push(20000);
  Push(20000);
  EXPECT_EQ(Lines{}, Print({{"ffrpt_rules_to_suppress", "20000"}}));
}

}  // namespace

namespace {

// The feature entry's pieces on hand-made records.
class FFReportEntry : public FFReportQueue {
 protected:
  // The base set-up makes cfg_, which kc_ffrpt_init needs. The sink is then pointed at list_, so
  // lines gather there from several calls until Take collects them.
  void SetUp() override {
    FFReportQueue::SetUp();
    part_ = kcmodel::NewPart("P");
    kc_strls_init(&list_, 1);
    ASSERT_EQ(0, kc_ffrpt_init(&rpt_, "", 0, nullptr, 0, nullptr, &cfg_));
    kc_rpt_init_strlist(&rpt_.sink, &list_);
  }
  // The tolerances here are never added to a feature's list, so freeing the part does not reach
  // them and they are deleted one by one. Their descriptions come from the engine's allocator and
  // go back through kc_free.
  void TearDown() override {
    kc_ffrpt_free(&rpt_);
    kc_strls_free(&list_);
    for (Kc_Tolerance *t : tols_) {
      kc_free(t->description);
      delete t;
    }
    kc_part_free(part_);
    FFReportQueue::TearDown();
  }
  // Sets the report up again with these options.
  void Reinit(const Options &options) {
    // A new set-up is needed because options are read at that point. The fresh sink has to be
    // pointed at list_ again; lines already gathered there are kept.
    kc_ffrpt_free(&rpt_);
    for (const auto &[key, value] : options) kc_ucfig_set(&cfg_, key, value);
    ASSERT_EQ(0, kc_ffrpt_init(&rpt_, "", 0, nullptr, 0, nullptr, &cfg_));
    kc_rpt_init_strlist(&rpt_.sink, &list_);
  }
  Lines Take() {
    // Hands over the lines and starts an empty list, so each check sees what was printed since the
    // previous one.
    Lines out = Masked(&list_);
    kc_strls_free(&list_);
    kc_strls_init(&list_, 1);
    return out;
  }
  // The braces zero the record, so whatever a test does not set is off. Callout and statistical
  // size get the same value, and the explicit form control is what prints as [Form].
  Kc_Tolerance *Geometric(const char *name, int type, double zone, int shape) {
    auto *t = new Kc_Tolerance{};
    std::strcpy(t->name, name);
    t->kind = KC_TOLKIND_GEOMETRIC;
    t->type = type;
    t->use_callout = 1;
    t->form = KC_CONTROL_EXPLICIT;
    t->geo.upper.size_callout = t->geo.upper.size_stat = zone;
    t->geo.upper.shape = shape;
    tols_.push_back(t);
    return t;
  }
  Kc_Part *part_ = nullptr;
  Kc_StrList list_;
  Kc_FFReport rpt_;
  std::vector<Kc_Tolerance *> tols_;
};

TEST(FFReportDof, RowsMarkAnAxisConstrainedInEitherSense) {
  // A row has seven characters with x, y and z at positions 0, 3 and 6. One sense is enough for a
  // mark: KC_DOF_MTX and KC_DOF_PRZ together give "X      " for translation and "      X" for
  // rotation.
  const struct {
    unsigned int mask;
    const char *trans, *rot;
  } cases[] = {{0, "       ", "       "},
               {KC_DOF_MTX | KC_DOF_PRZ, "X      ", "      X"},
               {KC_DOF_PTY | KC_DOF_MRX, "   X   ", "X      "},
               {KC_DOF_ALL, "X  X  X", "X  X  X"},
               {KC_DOF_TZ | KC_DOF_RY | ~KC_DOF_ALL, "      X", "   X   "}};  // bits above the flags ignored
  for (const auto &c : cases) {
    Kc_DofMask m{c.mask};
    // Seven columns and the terminator; the function fills both buffers in full, blanks included.
    char trans[8], rot[8];
    EXPECT_EQ(0, kc_ffrpt_format_dof(&m, trans, rot));
    EXPECT_STREQ(c.trans, trans) << std::hex << c.mask;
    EXPECT_STREQ(c.rot, rot) << std::hex << c.mask;
  }
}

TEST_F(FFReportEntry, HeadingLabelsADatumFeatureAndItsTargets) {
  Kc_Feature *f = kcmodel::NewFeature(part_, "Base", KC_FT_PLANE);
  Kc_Feature *other = kcmodel::NewFeature(part_, "Side", KC_FT_PLANE);
  f->description = kc_str_dup("Bottom face");
  int next_id = 0;
  // A datum of the host's (an element id), or one the analysis made from a
  // feature (none), which no heading shows.
  auto add_datum = [&](const char *name, int kind, bool made = false) {
    // Allocated with kc_malloc and zeroed because the part's list takes the datum over, and
    // kc_part_free releases it in TearDown. Only the list that belongs to the datum's kind is
    // initialised.
    auto *d = static_cast<Kc_Datum *>(kc_malloc(sizeof(Kc_Datum)));
    std::memset(d, 0, sizeof *d);
    std::strcpy(d->name, name);
    d->handle = Kc_Handle{1, made ? 0 : ++next_id};
    d->kind = kind;
    kc_ptrls_init(kind == KC_DATUM_FEATURES ? &d->features : &d->targets, 0);
    kc_ptrls_init(&d->collected, 0);
    d->part = part_;
    kc_ptrls_add(&part_->datums, d);
    return d;
  };
  // The target is added to its datum, which is reached from the part. Target names rather than the
  // datum's name go into the heading.
  auto add_target = [&](Kc_Datum *d, const char *name, Kc_Feature *on) {
    auto *t = static_cast<Kc_DatumTarget *>(kc_malloc(sizeof(Kc_DatumTarget)));
    std::memset(t, 0, sizeof *t);
    kc_dscpt_init(&t->polygon);
    std::strcpy(t->name, name);
    t->feature = on;
    t->datum = d;
    kc_ptrls_add(&d->targets, t);
  };
  kc_ptrls_add(&add_datum("A", KC_DATUM_FEATURES)->features, f);
  // One datum with targets on two features: B1 and B3 lie on Base and B2 on Side, so each heading
  // must pick out its own.
  Kc_Datum *b = add_datum("B", KC_DATUM_TARGETS);
  add_target(b, "B1", f);
  add_target(b, "B2", other);
  add_target(b, "B3", f);
  kc_ptrls_add(&add_datum("C", KC_DATUM_FEATURES)->features, other);
  // Made by the analysis, with no element id. Its name must be absent from Side's heading, which
  // shows B2 and C alone.
  kc_ptrls_add(&add_datum("Side", KC_DATUM_FEATURES, true)->features, other);

  // The last argument chooses the form: 0 gives the heading with the description on a line of its
  // own, 1 an indented single line with the description at its end.
  ASSERT_EQ(0, kc_ffrpt_print_feature_heading(&rpt_, f, 0));
  ASSERT_EQ(0, kc_ffrpt_print_feature_heading(&rpt_, f, 1));
  ASSERT_EQ(0, kc_ffrpt_print_feature_heading(&rpt_, other, 0));
  Kc_Feature *loose = kcmodel::NewFeature(part_, "Loose", KC_FT_HOLE);
  ASSERT_EQ(0, kc_ffrpt_print_feature_heading(&rpt_, loose, 1));
  // Labels follow the order of the part's datums and are joined by colons. Loose belongs to no
  // datum and has no brackets; the blank at its end is where a description would follow.
  EXPECT_EQ((Lines{"Feature Base[A:B1:B3] (Plane)", "Bottom face", "  Base[A:B1:B3] (Plane) Bottom face",
                   "Feature Side[B2:C] (Plane)", "  Loose (Hole) "}),
            Take());
}

TEST_F(FFReportEntry, GeometricLinesShowZoneFrameModifiersAndStatistics) {
  Kc_Feature *f = kcmodel::NewFeature(part_, "Bore", KC_FT_HOLE);
  Kc_Tolerance *t = Geometric("Pos", KC_TT_POSITION, 0.2, KC_ZONE_DIAMETRAL);
  t->feature = f;
  // Geometric already made the form control explicit. With location set as well, the line shows
  // [Loc ], so location takes precedence.
  t->location = KC_CONTROL_EXPLICIT;
  t->geo.upper.modifier.value = KC_MOD_MMC;
  t->geo.upper.has_projected = 1;
  t->geo.upper.projected_distance = 12.5;
  t->geo.composite = 1;
  // Copied first and changed afterwards, so the lower segment differs from the upper in the fields
  // set below and keeps the others.
  t->geo.lower = t->geo.upper;
  t->geo.lower.size_callout = t->geo.lower.size_stat = 0.05;
  t->geo.lower.shape = KC_ZONE_SPHERICAL;
  t->geo.lower.modifier.value = KC_MOD_NONE;
  t->geo.lower.has_projected = 0;
  // Entries 0 and 16 of the flags print as "Free state" and "Average diameter", each on its own
  // line after the segments.
  t->geo.standard_modifiers[0] = 1;
  t->geo.standard_modifiers[16] = 1;
  // The printed description stops after 80 characters, which here falls just after the blank
  // behind "the", and the text after the line break is not printed.
  t->description = kc_str_dup(
      "A description longer than eighty characters that goes on and on and on past the cut\nsecond line");
  double scalar = 0.03;
  t->stats_source = 1;
  t->stats_count = 1;
  // Points at a local variable, so it has to be taken out of the record again before the record
  // outlives this test body.
  t->stats_values = &scalar;
  ASSERT_EQ(0, kc_ffrpt_print_tolerance(&rpt_, t)) << Errors();
  t->stats_values = nullptr;  // not the record's to free
  EXPECT_EQ((Lines{"    Pos [Loc ] Position (DIA)0.2000(M)  (P) 12.50",
                   "      lower segment (SPH)0.0500 ",
                   "      Free state",
                   "      Average diameter",
                   "      A description longer than eighty characters that goes on and on and on past the ",
                   "      Statistical value 0.0300"}),
            Take());
}

TEST_F(FFReportEntry, ZoneShapesAndAnUnknownKind) {
  // A non-diametral zone prints no tag at all, while a shape outside the known values prints (---)
  // and does not fail.
  const struct {
    int shape;
    const char *line;
  } cases[] = {{KC_ZONE_DIAMETRAL, "    Flat [Form] Flatness (DIA)0.1000 "},
               {KC_ZONE_NON_DIAMETRAL, "    Flat [Form] Flatness 0.1000 "},
               {KC_ZONE_SPHERICAL, "    Flat [Form] Flatness (SPH)0.1000 "},
               {7, "    Flat [Form] Flatness (---)0.1000 "}};
  for (const auto &c : cases) {
    Kc_Tolerance *t = Geometric("Flat", KC_TT_FLATNESS, 0.1, c.shape);
    ASSERT_EQ(0, kc_ffrpt_print_tolerance(&rpt_, t)) << Errors();
    EXPECT_EQ(Lines{c.line}, Take());  // no description: its blank line is dropped
  }
  Kc_Tolerance *odd = Geometric("Odd", KC_TT_UNKNOWN, 0.1, 1);
  // The kind, not the characteristic, decides how a tolerance is printed. Without one the call
  // fails with error 5 and leaves no half-written line behind.
  odd->kind = KC_TOLKIND_NONE;
  EXPECT_EQ(1, kc_ffrpt_print_tolerance(&rpt_, odd));
  EXPECT_EQ(Lines{}, Take());
  // "5 at kc_ffrpt" is 13 characters long: the code and the start of the location, without
  // depending on the rest of it.
  EXPECT_EQ("5 at kc_ffrpt", Errors().substr(0, 13));
  // Blank lines are allowed again after the description.
  kc_rpt_print_line(&rpt_.sink, "");
  EXPECT_EQ(Lines{""}, Take());
}

TEST_F(FFReportEntry, PlusMinusLineGivesLimitsFromTheNominal) {
  Kc_Tolerance *t = Geometric("Loc", KC_TT_PM_LOCATION, 0.0, 0);
  // Changes the record Geometric made into a plus/minus one, so the pm fields are the ones that
  // count and the zone of 0.0 is not printed.
  t->kind = KC_TOLKIND_PLUSMINUS;
  t->form = KC_CONTROL_NONE;
  t->location = KC_CONTROL_EXPLICIT;
  t->pm.nominal = 25.0;
  t->pm.rel_low_callout = -0.1;
  t->pm.rel_high_callout = 0.2;
  // The absolute limits fit the nominal: 25 - 0.1 is 24.9 and 25 + 0.2 is 25.2. The line shows the
  // relative pair, so printing the absolute one by mistake would be noticed.
  t->pm.abs_low_callout = 24.9;
  t->pm.abs_high_callout = 25.2;
  ASSERT_EQ(0, kc_ffrpt_print_tolerance(&rpt_, t)) << Errors();
  EXPECT_EQ(Lines{"    Loc [Loc ] (+/-) Location -0.1000 to 0.2000 from nominal"}, Take());
}

TEST_F(FFReportEntry, FeatureWithoutProblemsPrintsNothingAndKeepsItsMask) {
  Kc_Feature *first = kcmodel::NewFeature(part_, "First", KC_FT_PLANE);
  // Bits chosen by hand, so that the row printed below can be predicted and a changed mask would
  // be seen.
  first->dof.word = KC_DOF_TZ | KC_DOF_RX;
  Reinit({{"ffrpt_rules_to_suppress", kCommandSuppression}});
  // With 1 as the last argument a feature is written only if it has a problem. Suppression leaves
  // none here, so there are no lines and the counter stays at 0.
  ASSERT_EQ(0, kc_ffrpt_report_feature(&rpt_, first, 1)) << Errors();
  EXPECT_EQ(Lines{}, Take());
  EXPECT_EQ(0, rpt_.counters[2]);
  EXPECT_EQ(KC_DOF_TZ | KC_DOF_RX, first->dof.word);
  // Written all the same when not only problems are asked for.
  ASSERT_EQ(0, kc_ffrpt_report_feature(&rpt_, first, 0)) << Errors();
  const Lines lines = Take();
  // Stops the test before lines[0] to lines[2] are read from an empty list.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("Feature First (Plane)", lines[0]);
  EXPECT_EQ("  Tolerances:", lines[1]);
  EXPECT_EQ("    (none)", lines[2]);
  // KC_DOF_TZ marks the third translation column and KC_DOF_RX the first rotation column.
  EXPECT_TRUE(Has(lines, "    Feature  T:       X  R: X        size or pattern: No  base: Yes"));
  EXPECT_TRUE(Has(lines, "    (none)"));
  // The entry was written on request and not because of a problem, so the counter must not move.
  EXPECT_EQ(0, rpt_.counters[2]);
}

}  // namespace
