// The results displays as text: a golden histogram and contributor report
// over a small hand-checked fixture, the figures that depend on which
// limits exist, and the PostScript a printed report carries.
#include <gtest/gtest.h>

#include <sstream>

#include "hostimpl/resultsdisplay.h"

namespace {

using qx::host::ResultsDisplay;

// Ten values around 10 with limits 9.85 and 10.25: one below, one above.
// The mean and deviation are given (0.1) so that Cp = 0.4 / 0.6 and
// Cpk = (10 - 9.85) / 0.3 can be checked by hand. The bins are 0.045 wide
// from 9.81 to 10.26, no value on an inner edge. Shown with six places.
ResultsDisplay::Figures Gap() {
  ResultsDisplay::Figures f;
  f.places = 6;
  f.name = "Gap";
  // The samples average 9.999, not 10, so a display that worked out its own mean instead of taking
  // f.mean would not print 10.000000. One value of ten lies outside each limit, which gives the
  // shares of 10 % below, 10 % above and 20 % out of spec.
  f.values = {9.81, 9.87, 9.93, 9.96, 9.98, 10.01, 10.02, 10.04, 10.11, 10.26};
  f.mean = 10.0;
  f.deviation = 0.1;
  f.nominal = 10.0;
  f.low = 9.85;
  f.high = 10.25;
  return f;
}

// A full bar is 40 marks. The histogram scales its bars to the fullest bin, so where that bin
// holds 2 samples a bin with 1 gets 20 marks. The contributor reports scale to 100 % instead: a
// share of 62.5 % gets 0.625 * 40 = 25 marks.
std::string Bar(int n) { return std::string(static_cast<std::size_t>(n), '#'); }

// The whole text is compared, so the order of the lines, their indents and their padding are all
// fixed here. The bin from 9.945 holds 9.96 and 9.98; the last bin must take in its upper edge, or
// the maximum 10.26 would be counted nowhere. An empty bin keeps its line, with nothing after the
// bar sign.
TEST(ResultsDisplayTest, HistogramShowsBinsLimitsSharesAndCapability) {
  const std::vector<std::string> expected = {
      "Histogram of Gap: 10 samples, mean 10.000000, std dev 0.100000",
      "  nominal 10.000000",
      "  limits 9.850000 to 10.250000",
      "  min 9.810000, max 10.260000",
      "  below 10.000000 %, above 10.000000 %, out of spec 20.000000 %",
      "  Cp 0.666667, Cpk 0.500000",
      "  9.810000 to 9.855000     1 |" + Bar(20),
      "  9.855000 to 9.900000     1 |" + Bar(20),
      "  9.900000 to 9.945000     1 |" + Bar(20),
      "  9.945000 to 9.990000     2 |" + Bar(40),
      "  9.990000 to 10.035000     2 |" + Bar(40),
      "  10.035000 to 10.080000     1 |" + Bar(20),
      "  10.080000 to 10.125000     1 |" + Bar(20),
      "  10.125000 to 10.170000     0 |",
      "  10.170000 to 10.215000     0 |",
      "  10.215000 to 10.260000     1 |" + Bar(20),
  };
  EXPECT_EQ(ResultsDisplay::Histogram(Gap()), expected);
}

TEST(ResultsDisplayTest, ContributorsAreRankedByShareWithTheirBars) {
  ResultsDisplay::Figures f = Gap();
  // The HLM value is the distance between the two builds set below, 10.11 - 9.95 = 0.16. Their
  // middle is 10.03, so builds worked out as nominal plus and minus half of it would show other
  // figures.
  f.hlm = 0.16;
  // Builds as the view gives them, not centred on the nominal.
  f.lowBuild = 9.95;
  f.highBuild = 10.11;
  // Given out of order on purpose: the report has to sort them by falling share before it numbers
  // them, and pads each name to the longest one so that the shares line up.
  f.hlmContributors = {{"Process:Fixture:Face", 12.5}, {"Process:Plate:Top", 62.5}, {"Process:Plate:Bottom", 25}};
  std::vector<std::string> expected = {
      "HLM report of Gap: 0.160000",
      "  nominal 10.000000, low build 9.950000, high build 10.110000",
      "  contributors, shares of the linear worst case (HLM):",
      "   1. Process:Plate:Top     62.500000 % |" + Bar(25),
      "   2. Process:Plate:Bottom  25.000000 % |" + Bar(10),
      "   3. Process:Fixture:Face  12.500000 % |" + Bar(5),
  };
  EXPECT_EQ(ResultsDisplay::HlmReport(f), expected);
  // Without the builds the report says so rather than guess them.
  f.lowBuild.reset();
  f.highBuild.reset();
  expected[1] = "  nominal 10.000000, builds not known without a mean shift";
  EXPECT_EQ(ResultsDisplay::HlmReport(f), expected);
  // The figures still hold three HLM contributors at this point, so the "no contributors" line
  // shows that the mean shift report does not borrow them.
  f.shift = 0.01;
  f.sampledShift = -0.002;
  EXPECT_EQ(ResultsDisplay::MeanShiftReport(f),
            (std::vector<std::string>{"Mean shift report of Gap: 0.010000, sampled -0.002000", "  no contributors"}));
}

// Which figures a report shows follows the limits it has.
TEST(ResultsDisplayTest, SharesAndIndicesFollowTheLimitsThatExist) {
  // An empty optional stands for a limit that does not exist. With one limit only that side's
  // share is shown and the capability line is left out, because no row with a single limit expects
  // one. In the "upper only" row the limit is 10.0, and five of the ten samples are greater, hence
  // 50 %.
  struct Case {
    const char* what;
    std::optional<double> low, high;
    double deviation;
    std::vector<std::string> tail;  // the lines after min and max
    std::string limits;
  } cases[] = {
      {"both", 9.85, 10.25, 0.1, {"  below 10.000000 %, above 10.000000 %, out of spec 20.000000 %", "  Cp 0.666667, Cpk 0.500000"},
       "  limits 9.850000 to 10.250000"},
      {"lower only", 9.85, std::nullopt, 0.1, {"  below 10.000000 %, out of spec 10.000000 %"},
       "  lower limit 9.850000, no upper limit"},
      {"upper only", std::nullopt, 10.0, 0.1, {"  above 50.000000 %, out of spec 50.000000 %"},
       "  no lower limit, upper limit 10.000000"},
      {"none", std::nullopt, std::nullopt, 0.1, {}, "  no limits"},
      {"no variation", 9.85, 10.25, 0, {"  below 10.000000 %, above 10.000000 %, out of spec 20.000000 %",
                                        "  Cp and Cpk undefined: no variation"},
       "  limits 9.850000 to 10.250000"},
  };
  for (const Case& c : cases) {
    ResultsDisplay::Figures f = Gap();
    f.low = c.low;
    f.high = c.high;
    f.deviation = c.deviation;
    const std::vector<std::string> lines = ResultsDisplay::ProcessReport(f);
    // The slice below runs from the fifth line to the one before the last. With fewer than five
    // lines its start would pass its end, so the test has to stop here.
    ASSERT_GE(lines.size(), 5u) << c.what;
    EXPECT_EQ(lines[2], c.limits) << c.what;
    EXPECT_EQ(lines[3], "  min 9.810000, max 10.260000") << c.what;
    // What lies between the min and max line and the closing spread line. It is empty when there
    // are no limits, which also proves that no share or capability line is printed then.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1), c.tail) << c.what;
    EXPECT_EQ(lines.back(), c.deviation > 0 ? "  mean - 3 std dev 9.700000, mean + 3 std dev 10.300000"
                                            : "  mean - 3 std dev 10.000000, mean + 3 std dev 10.000000")
        << c.what;
  }
}

TEST(ResultsDisplayTest, AllValuesAlikeFillOneBin) {
  ResultsDisplay::Figures f = Gap();
  // With min equal to max the range is zero, so there is no width to divide into bins.
  f.values.assign(4, 10.0);
  f.deviation = 0;
  const std::vector<std::string> lines = ResultsDisplay::Histogram(f);
  EXPECT_EQ(lines.back(), "  10.000000 to 10.000000     4 |" + Bar(40));
  // The capability line directly before the last line proves that there is one bin line and no
  // empty ones beside it.
  EXPECT_EQ(lines[lines.size() - 2], "  Cp and Cpk undefined: no variation");
}

// Reads the shown strings back out of the PostScript, undoing its escapes.
std::vector<std::string> Shown(const std::string& ps, int* pages) {
  std::vector<std::string> out;
  std::istringstream in(ps);
  *pages = 0;
  for (std::string line; std::getline(in, line);) {
    // A page is counted where it is put out, not from the header, so the count checks what the
    // header claims.
    if (line == "showpage") ++*pages;
    const auto open = line.find(" moveto (");
    if (open == std::string::npos) continue;
    std::string text;
    // The searched text " moveto (" is 9 characters long, so the string starts at open + 9. It
    // ends at ") show"; an escaped parenthesis cannot end it early, because the branches below
    // step over the character after a backslash.
    for (std::size_t i = open + 9; i < line.size() && line.compare(i, 6, ") show") != 0; ++i) {
      if (line[i] != '\\') {
        text += line[i];
      } else if (line[i + 1] >= '0' && line[i + 1] <= '7') {
        // An octal escape has three digits, as in \011 for a tab. The index moves on by those
        // three, and the loop's own step then passes the last digit.
        text += static_cast<char>(std::stoi(line.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        text += line[++i];
      }
    }
    out.push_back(text);
  }
  return out;
}

TEST(ResultsDisplayTest, PostScriptCarriesEveryLineOverAsManyPagesAsNeeded) {
  // One line for each kind of character that needs care in a PostScript string: parentheses, a
  // backslash and a control character. The 70 lines that follow make 73 in all, too many for one
  // page.
  std::vector<std::string> lines = {"Title (with parentheses)", "  back\\slash", std::string("  tab\there")};
  for (int i = 0; i < 70; ++i) lines.push_back("  line " + std::to_string(i));
  const std::string ps = ResultsDisplay::PostScript("Histogram of Gap", lines);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix. The page count stands in the header, ahead of the pages themselves.
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n%%Title: Histogram of Gap\n%%Pages: 2\n", 0), 0u) << ps.substr(0, 80);
  int pages = 0;
  // This call also fills in pages, so it has to come before the check of the count.
  EXPECT_EQ(Shown(ps, &pages), lines);
  EXPECT_EQ(pages, 2);
  // Shown would read these parentheses the same way without their backslashes, so the escapes are
  // looked for in the raw text.
  EXPECT_NE(ps.find("(Title \\(with parentheses\\)) show"), std::string::npos);
  EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
}

// The document's decimal places set every figure, shares too;
// its process report sigma level sets the spread line.
TEST(ResultsDisplayTest, DecimalPlacesAndSigmaLevelShapeTheFigures) {
  struct Case {
    int places, sigmaLevel;
    std::vector<std::string> report;
  } cases[] = {
      {ResultsDisplay::kDefaultPlaces, ResultsDisplay::kDefaultSigmaLevel,
       {"Process report of Gap: 10 samples, mean 10.0000, std dev 0.1000", "  nominal 10.0000",
        "  limits 9.8500 to 10.2500", "  min 9.8100, max 10.2600",
        "  below 10.0000 %, above 10.0000 %, out of spec 20.0000 %",
        "  Cp 0.6667, Cpk 0.5000", "  mean - 3 std dev 9.7000, mean + 3 std dev 10.3000"}},
      {6, 6,
       {"Process report of Gap: 10 samples, mean 10.000000, std dev 0.100000", "  nominal 10.000000",
        "  limits 9.850000 to 10.250000", "  min 9.810000, max 10.260000",
        "  below 10.000000 %, above 10.000000 %, out of spec 20.000000 %", "  Cp 0.666667, Cpk 0.500000",
        "  mean - 6 std dev 9.400000, mean + 6 std dev 10.600000"}},
      {2, 4,
       {"Process report of Gap: 10 samples, mean 10.00, std dev 0.10", "  nominal 10.00", "  limits 9.85 to 10.25",
        "  min 9.81, max 10.26", "  below 10.00 %, above 10.00 %, out of spec 20.00 %", "  Cp 0.67, Cpk 0.50",
        "  mean - 4 std dev 9.60, mean + 4 std dev 10.40"}},
  };
  for (const Case& c : cases) {
    ResultsDisplay::Figures f = Gap();
    f.places = c.places;
    f.sigmaLevel = c.sigmaLevel;
    EXPECT_EQ(ResultsDisplay::ProcessReport(f), c.report) << c.places << " places, " << c.sigmaLevel << " sigma";
    // "Process report" is 14 characters long. With those exchanged, the title lines of both
    // displays must be the same.
    EXPECT_EQ(ResultsDisplay::Histogram(f)[0], std::string(c.report[0]).replace(0, 14, "Histogram")) << c.places;
    f.hlm = 0.16;
    f.lowBuild = 9.95;
    f.highBuild = 10.11;
    f.shift = 0.01;
    f.sampledShift = -0.002;
    f.hlmContributors = {{"Top", 62.5}};
    const std::vector<std::string> hlm = ResultsDisplay::HlmReport(f);
    ASSERT_EQ(hlm.size(), 4u);
    // The number of places changes the printed share but not the bar, which stays at 25 marks for
    // 62.5 %.
    EXPECT_EQ(hlm[3], "   1. Top  " + ResultsDisplay::Format("%.*f", c.places, 62.5) + " % |" + Bar(25))
        << "shares with the places too";
    if (c.places != 6) continue;
    EXPECT_EQ(hlm[0], "HLM report of Gap: 0.160000");
    EXPECT_EQ(hlm[1], "  nominal 10.000000, low build 9.950000, high build 10.110000");
    EXPECT_EQ(ResultsDisplay::MeanShiftReport(f)[0], "Mean shift report of Gap: 0.010000, sampled -0.002000");
  }
}

// A few samples of 200,000 out of spec, or all but a few: each share reads
// with the document's places; one too small for them reads as below the
// smallest figure they show, never as zero, and one short of the whole as
// above the largest short of 100, never as 100; none out reads as zero.
TEST(ResultsDisplayTest, AShareReadsAsNoneOrAllOnlyWhenItIs) {
  // The counts are out of 200,000, so 5 samples are 0.0025 %: two places cannot show that, six
  // can. 199,997 samples are 99.9985 %, which two places would round to 100.00, so the row expects
  // "> 99.99 %".
  struct Case {
    int places, below, above;
    const char* shares;
  } cases[] = {
      {2, 5, 3, "  below < 0.01 %, above < 0.01 %, out of spec < 0.01 %"},
      {6, 5, 3, "  below 0.002500 %, above 0.001500 %, out of spec 0.004000 %"},
      {0, 5, 0, "  below < 1 %, above 0 %, out of spec < 1 %"},
      {3, 0, 0, "  below 0.000 %, above 0.000 %, out of spec 0.000 %"},
      {2, 30, 0, "  below 0.01 %, above 0.00 %, out of spec 0.01 %"},
      {2, 199997, 0, "  below > 99.99 %, above 0.00 %, out of spec > 99.99 %"},
      {6, 199997, 0, "  below 99.998500 %, above 0.000000 %, out of spec 99.998500 %"},
      {0, 199999, 0, "  below > 99 %, above 0 %, out of spec > 99 %"},
      {2, 200000, 0, "  below 100.00 %, above 0.00 %, out of spec 100.00 %"},
  };
  for (const Case& c : cases) {
    ResultsDisplay::Figures f;
    f.places = c.places;
    f.name = "Cover Gap";
    f.values.assign(200000, 15.0);
    for (int i = 0; i < c.below; ++i) f.values[static_cast<std::size_t>(i)] = 14.9695;
    // Starting at index 100 keeps these samples clear of the ones set below the limit. A row with
    // samples above must therefore have at most 100 below, or the two groups would overwrite each
    // other.
    for (int i = 0; i < c.above; ++i) f.values[static_cast<std::size_t>(100 + i)] = 15.0351;
    f.mean = 15.0;
    f.deviation = 0.0075;
    f.low = 14.97;
    f.high = 15.03;
    const std::vector<std::string> lines = ResultsDisplay::Histogram(f);
    ASSERT_GE(lines.size(), 5u) << c.places;
    EXPECT_EQ(lines[4], c.shares) << c.places << " places, " << c.below << " below";
  }
  // A contributor's share too.
  ResultsDisplay::Figures f = Gap();
  f.places = 2;
  f.hlm = 0.16;
  // At two places these would round to 100.00 and 0.00, the two readings a partial share must not
  // have.
  f.hlmContributors = {{"Top", 99.996}, {"Edge", 0.004}};
  const std::vector<std::string> hlm = ResultsDisplay::HlmReport(f);
  ASSERT_EQ(hlm.size(), 5u);
  EXPECT_EQ(hlm[3].substr(0, 21), "   1. Top  > 99.99 % ");
  // A share of 0.004 % of 40 marks is far less than one mark, yet the bar still shows one.
  EXPECT_EQ(hlm[4], "   2. Edge < 0.01 % |#");
}

}  // namespace
