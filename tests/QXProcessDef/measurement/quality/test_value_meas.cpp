/*
 * Loads complete documents with value measurements and checks what the evaluation writes back into
 * them, from subgroup summaries and histogram through charts and rule hits to the final colour.
 * Tests build the XML with ValueXml and Wrap, run Load, then read attributes with Attr or Number,
 * elements with Nth and notices with Messages. Those reads see the latest Load, so checks after a
 * loop concern its last case. Most expected figures are text with six decimals, since the printed
 * form is part of what is tested; others are worked out again from the raw values.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>
#include <tuple>
#include <utility>

#include "curvefit/CurveFit.h"
#include "quality_fixture.h"

namespace {

using Values = QualityTest;

// Missing tokens are left out of the figures and counted in nm, so "1.0 x 2.0" gives mean 1.5,
// range 1 and deviation 0.707107 with nm 1. With a single value left, as in "inf 2 nan", range and
// deviation are 0 instead of a division by n - 1 = 0. The large offset row needs a deviation taken
// from differences to the mean: squares near 1e10 leave a double too few digits for a spread of
// 0.001.
TEST_F(Values, SubgroupSummariesAndRemovals) {
  struct Case {
    const char* what;
    std::string attrs;
    std::vector<std::string> subgroups;
    std::string mn, r, sd, nm;  // of the first kept subgroup
    // The number of subgroups kept and the number removed.
    std::string nsg, msg;
    std::string notice;  // one notice that must be there ("" for none)
  } cases[] = {
      {"missing middle value", "name='A' sgs='3'", {"1.0 x 2.0", "1 1 1"}, "1.500000", "1.000000", "0.707107", "1", "2",
       "0", ""},
      {"missing first value", "name='A' sgs='3'", {"x 5.0 7.0", "1 1 1"}, "6.000000", "2.000000", "1.414214", "1", "2",
       "0", ""},
      // Fine resolution keeps its spread (0.001), whatever the size of the values.
      {"fine resolution", "name='A' sgs='3'", {"10.000 10.001 10.002"}, "10.001000", "0.002000", "0.001000",
       "<absent>", "1", "0", ""},
      {"large offset", "name='A' sgs='3'", {"100000.000 100000.001 100000.002"}, "100000.001000", "0.002000",
       "0.001000", "<absent>", "1", "0", ""},
      {"size 1 keeps single values", "name='A' sgs='1'", {"4.5", "1 2"}, "4.500000", "0.000000", "0.000000",
       "<absent>", "1", "1",
       "A: Subgroup size 1 outside supported range. Will use minimum supported size of 2."},
      {"blank vals removed", "name='A' sgs='2'", {"  ", "1 2"}, "1.500000", "1.000000", "0.707107", "<absent>", "1",
       "1", "A, subgroup 1: No values in subgroup. Subgroup removed."},
      {"wrong count removed", "name='A' sgs='2'", {"1 2 3", "1 2"}, "1.500000", "1.000000", "0.707107", "<absent>",
       "1", "1", "A, subgroup 1: 3 values, subgroup size is 2. Subgroup removed."},
      {"only missing removed", "name='A' sgs='2'", {"x -", "1 2"}, "1.500000", "1.000000", "0.707107", "<absent>",
       "1", "1", "A, subgroup 1: Contains only missing values. Subgroup removed."},
      {"infinite and NaN tokens are missing", "name='A' sgs='3'", {"inf 2 nan", "1 1 1"}, "2.000000", "0.000000",
       "0.000000", "2", "2", "0", ""},
      // Values are decimal: a hexadecimal token reads as 0 followed by text.
      {"hexadecimal tokens are missing", "name='A' sgs='3'", {"0x10 2 -0x1p3", "1 1 1"}, "2.000000", "0.000000",
       "0.000000", "2", "2", "0", ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap(ValueXml(c.attrs, c.subgroups))), S_OK) << c.what;
    // No index means the first sg. In the rows that remove the first subgroup this is already the
    // second one, hence the figures of "1 2".
    EXPECT_EQ(Attr("sg", "mn"), c.mn) << c.what;
    EXPECT_EQ(Attr("sg", "r"), c.r) << c.what;
    EXPECT_EQ(Attr("sg", "sd"), c.sd) << c.what;
    EXPECT_EQ(Attr("sg", "nm"), c.nm) << c.what;
    EXPECT_EQ(Attr("spcvalue", "nsg"), c.nsg) << c.what;
    EXPECT_EQ(Attr("spcvalue", "msg"), c.msg) << c.what;
    if (!c.notice.empty()) {
      EXPECT_THAT(Messages(2), ::testing::Contains(c.notice)) << c.what;
    }
  }
}

// The declared size decides which subgroups stay, while the supported maximum only picks the chart
// factors. If 25 were used for both, the subgroup of 25 would stay and the two of 30 would go.
TEST_F(Values, SizeAboveTwentyFiveComparesTheDeclaredSize) {
  std::string thirty, twentyFive;
  for (int i = 0; i < 30; ++i) thirty += std::to_string(10 + i % 3) + " ";
  for (int i = 0; i < 25; ++i) twentyFive += "10 ";
  ASSERT_EQ(Load(Wrap(ValueXml("name='B' sgs='30'", {thirty, twentyFive, thirty}))), S_OK);
  EXPECT_EQ(Attr("spcvalue", "nsg"), "2");
  EXPECT_THAT(Messages(2), ::testing::Contains("B, subgroup 2: 25 values, subgroup size is 30. Subgroup removed."));
  EXPECT_THAT(Messages(2),
              ::testing::Contains("B: Subgroup size 30 outside supported range. Will use maximum supported size of 25."));
  // Charted with the factors of 25: A2 0.153.
  const double rbar = Number("xbarr", 0, "rbar");
  // Both kept subgroups hold 10, 11 and 12 ten times each, so their range is 2 and the limit lies
  // 0.306 above the centre.
  EXPECT_NEAR(Number("xbarr", 0, "uclx") - Number("xbarr", 0, "xbb"), 0.153 * rbar, 1e-6);
}

TEST_F(Values, NoValidSubgroupStopsBeforeTheCharts) {
  // The size is compared as declared, 0, and not as the supported minimum of 2, otherwise "1 2"
  // would be kept. Running out of subgroups is a notice and not an error.
  ASSERT_EQ(Load(Wrap(ValueXml("name='C' sgs='0'", {"1 2", "3"}))), S_OK);
  EXPECT_EQ(Attr("spcvalue", "nsg"), "0");
  EXPECT_EQ(Attr("spcvalue", "msg"), "2");
  EXPECT_EQ(Nth("histo"), nullptr);
  EXPECT_EQ(Nth("xbarr"), nullptr);
  EXPECT_THAT(Messages(2), ::testing::Contains("C: Measurement has no valid subgroups"));
}

TEST_F(Values, RelativeLimitsBecomeAbsolute) {
  ASSERT_EQ(Load(Wrap(ValueXml("name='R' sgs='2' rel='yes' lsl='-0.1' usl='0.1' tar='5'", {"5 5.02"}))), S_OK);
  EXPECT_EQ(Attr("spcvalue", "lsl"), "4.900000");
  EXPECT_EQ(Attr("spcvalue", "usl"), "5.100000");
  // The limits are absolute after this, and rel says so. Left at yes, the next evaluation of the
  // written file would add the target a second time.
  EXPECT_EQ(Attr("spcvalue", "rel"), "f");
  EXPECT_EQ(Attr("spcvalue", "tar"), "5");
  // Without a target the mean of all values counts, removed subgroups included.
  ASSERT_EQ(Load(Wrap(ValueXml("name='S' sgs='2' rel='t' usl='1'", {"1 3", "8"}))), S_OK);
  // The mean of 1, 3 and 8 is 4, which puts the limit at 5. Without the removed subgroup the mean
  // would be 2 and the limit 3.
  EXPECT_EQ(Attr("spcvalue", "usl"), "5.000000");
  EXPECT_EQ(Attr("spcvalue", "lsl"), "<absent>");
  EXPECT_THAT(Messages(2), ::testing::Contains("S: No target for relative spec limits. Sample mean used."));
}

// Subgroups of size 5 with means 10.0, 10.2, 9.8 and ranges 0.5, 0.4, 0.6.
const std::vector<std::string> kChartExample = {"9.75 10 10 10 10.25", "10.0 10.2 10.2 10.2 10.4",
                                                "9.5 9.8 9.8 9.8 10.1"};

// With the factors for size 5, uclx is 10 + 0.577 * 0.5 = 10.2885 and uclr is 2.114 * 0.5 = 1.057.
// A clsig of 2 scales the X-bar distance by 2/3, giving 10.192333, but for the range chart it
// scales the whole limit, giving 0.704667. sighat is 0.5 / 2.326 and cp is 2 / (6 * 0.214961), so
// neither depends on clsig.
TEST_F(Values, XbarRChartOfTheWorkedExample) {
  struct Case {
    std::string clsig;
    std::string uclx, uclr;
  } cases[] = {{"", "10.288500", "1.057000"}, {"clsig='2'", "10.192333", "0.704667"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap(ValueXml("name='X' sgs='5' lsl='9' usl='11' " + c.clsig, kChartExample))), S_OK);
    EXPECT_EQ(Attr("xbarr", "xbb"), "10.000000");
    EXPECT_EQ(Attr("xbarr", "rbar"), "0.500000");
    EXPECT_EQ(Attr("xbarr", "uclx"), c.uclx);
    EXPECT_EQ(Attr("xbarr", "lclr"), "<absent>");
    EXPECT_EQ(Attr("xbarr", "uclr"), c.uclr);
    EXPECT_EQ(Attr("xbarr", "sighat"), "0.214961");
    EXPECT_EQ(Attr("xbarr", "cp"), "1.550667");
    EXPECT_EQ(Attr("xbarr", "cpk"), "1.550667");
    EXPECT_TRUE(Messages(2).empty());
  }
  EXPECT_EQ(Attr("spcvalue", "clsig"), "2");
  ASSERT_EQ(Load(Wrap(ValueXml("name='X' sgs='5'", kChartExample))), S_OK);
  EXPECT_EQ(Attr("xbarr", "lclx"), "9.711500");
  // The default is written into the document when the file names no clsig.
  EXPECT_EQ(Attr("spcvalue", "clsig"), "3");
}

TEST_F(Values, QuestionableSigmaIsReportedByBothChartsAndUsed) {
  ASSERT_EQ(Load(Wrap(ValueXml("name='X' sgs='5' clsig='7'", kChartExample))), S_OK);
  EXPECT_THAT(Messages(2), ::testing::Contains("X: 7 is questionable Range control limit sigma"));
  EXPECT_THAT(Messages(2), ::testing::Contains("X: 7 is questionable Sigma control limit sigma"));
  // The odd sigma is only reported and still scales the limit, here to about 2.466333.
  EXPECT_NEAR(Number("xbarr", 0, "uclr"), 0.5 * 2.114 * 7 / 3, 1e-6);
}

// A locked value keeps the text it has in the file, and one that is absent is computed from the
// locked ones. Capability ignores the lock: with the locked centre 10.1 cpk would be about 1.396,
// but the data's centre of 10 gives 1.550667.
TEST_F(Values, LockedLimitsStayWhileCapabilityUsesTheData) {
  ASSERT_EQ(Load(Wrap(ValueXml("name='L' sgs='5' lsl='9' usl='11'", kChartExample,
                               "<xbarr cllock='yes' lclx='9.5' xbb='10.1' rbar='0.6' sighat='9' lclr='0.1'/>"))),
            S_OK);
  EXPECT_EQ(Attr("xbarr", "lclx"), "9.5");
  EXPECT_EQ(Attr("xbarr", "xbb"), "10.1");
  // Kept because it is locked, although a chart of size 5 gets no lower range limit of its own.
  EXPECT_EQ(Attr("xbarr", "lclr"), "0.1");
  EXPECT_EQ(Attr("xbarr", "uclx"), "10.446200");  // 10.1 + 0.577 * 0.6
  EXPECT_EQ(Attr("xbarr", "sighat"), "0.214961");  // from the data
  EXPECT_EQ(Attr("xbarr", "cpk"), "1.550667");
  // Not locked: every value is computed, and a lower range limit below size
  // 7 left in the file does not survive.
  ASSERT_EQ(Load(Wrap(ValueXml("name='L' sgs='5'", kChartExample, "<xbarr cllock='locked' lclx='9.5' lclr='0.1'/>"))),
            S_OK);
  // The word "locked" does not count as yes, so the limits from the file are replaced.
  EXPECT_EQ(Attr("xbarr", "lclx"), "9.711500");
  EXPECT_EQ(Attr("xbarr", "lclr"), "<absent>");
}

// Two spreads are in play. The histogram indices and pp and ppk use the deviation of all values,
// about 1.1547, while cp and cpk of the chart use sighat, the mean subgroup deviation divided by
// 0.7979, about 1.7724. The lower limit is the nearer one, 3 away from the mean, and decides the
// one-sided indices.
TEST_F(Values, CapabilityOnKnownData) {
  // Values 9, 11, 9, 11: mean 10, sd sqrt(4/3); subgroup sd sqrt(2).
  ASSERT_EQ(Load(Wrap(ValueXml("name='K' sgs='2' lsl='7' usl='14'", {"9 11", "9 11"}))), S_OK);
  const double sd = std::sqrt(4.0 / 3.0);
  EXPECT_NEAR(Number("histo", 0, "sd"), sd, 1e-6);
  EXPECT_NEAR(Number("histo", 0, "cp"), 7 / (6 * sd), 1e-6);
  EXPECT_NEAR(Number("histo", 0, "cpk"), 3 / sd / 3, 1e-6);
  EXPECT_NEAR(Number("xbars", 0, "pp"), 7 / (6 * sd), 1e-6);
  EXPECT_NEAR(Number("xbars", 0, "ppk"), 1 / sd, 1e-6);
  const double sighat = std::sqrt(2.0) / 0.7979;
  EXPECT_NEAR(Number("xbars", 0, "sighat"), sighat, 1e-6);
  EXPECT_NEAR(Number("xbars", 0, "cp"), 7 / (6 * sighat), 1e-6);
  // Only an upper limit: no cp, cpk from that limit alone.
  ASSERT_EQ(Load(Wrap(ValueXml("name='K' sgs='2' usl='14'", {"9 11", "9 11"}))), S_OK);
  EXPECT_EQ(Attr("xbars", "cp"), "<absent>");
  EXPECT_NEAR(Number("xbars", 0, "cpk"), 4 / sighat / 3, 1e-6);
  // No spread: no index at all.
  ASSERT_EQ(Load(Wrap(ValueXml("name='K' sgs='2' lsl='7' usl='14'", {"10 10", "10 10"}))), S_OK);
  // Zero spread would put a zero in the divisor, so the attributes are left out.
  for (const char* a : {"cp", "cpk", "pp", "ppk"}) EXPECT_EQ(Attr("xbarr", a), "<absent>") << a;
}

// Centre lines and capability indices worked out here from the values
// alone, unrounded, then printed as the document prints them.
struct ChartFigures {
  // Keyed by attribute name, with "<absent>" for a figure that must be missing, so each entry can
  // be compared directly with what Attr returns.
  std::map<std::string, std::string> xbarr, xbars;
};
// Works only for subgroups of one common size from 2 to 5 and needs at least one of the two
// limits; a null pointer means that limit is not given. It uses nothing but the raw values, so a
// rounding step inside the evaluation shows up as a different last digit.
ChartFigures FiguresFromValues(const std::vector<std::vector<double>>& subgroups, const double* lsl,
                               const double* usl) {
  // Divisors that turn a mean range (d2) or a mean deviation (c4) into an estimate of sigma, by
  // subgroup size. The lookup with at throws for a size not listed.
  const std::map<std::size_t, double> d2 = {{2, 1.128}, {3, 1.693}, {4, 2.059}, {5, 2.326}};
  const std::map<std::size_t, double> c4 = {{2, 0.7979}, {3, 0.8862}, {4, 0.9213}, {5, 0.9400}};
  // Sample deviation with divisor n - 1, so it needs two values or more.
  auto sd = [](const std::vector<double>& v) {
    const double m = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    double q = 0;
    for (double x : v) q += (x - m) * (x - m);
    return std::sqrt(q / static_cast<double>(v.size() - 1));
  };
  double means = 0, ranges = 0, sds = 0;
  std::vector<double> all;
  for (const auto& g : subgroups) {
    means += std::accumulate(g.begin(), g.end(), 0.0) / static_cast<double>(g.size());
    ranges += *std::max_element(g.begin(), g.end()) - *std::min_element(g.begin(), g.end());
    sds += sd(g);
    all.insert(all.end(), g.begin(), g.end());
  }
  const double m = static_cast<double>(subgroups.size());
  const double xbb = means / m, overall = sd(all);
  auto text = [](double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return std::string(buf);
  };
  // Fills one chart. The first pair of indices uses the estimate from within the subgroups, the
  // second the deviation of all values, so pp and ppk come out the same for both charts.
  auto fill = [&](std::map<std::string, std::string>& chart, const char* center, double bar, double sighat) {
    chart["xbb"] = text(xbb);
    chart[center] = text(bar);
    chart["sighat"] = text(sighat);
    for (const auto& [cp, cpk, sigma] : {std::tuple{"cp", "cpk", sighat}, std::tuple{"pp", "ppk", overall}}) {
      chart[cp] = lsl && usl ? text((*usl - *lsl) / (6 * sigma)) : "<absent>";
      // An absent limit becomes infinitely far away, so min picks the side that exists. With only
      // usl given, low is infinite and cpk equals high.
      const double low = lsl ? (xbb - *lsl) / (3 * sigma) : INFINITY;
      const double high = usl ? (*usl - xbb) / (3 * sigma) : INFINITY;
      chart[cpk] = text(std::min(low, high));
    }
  };
  const std::size_t n = subgroups.front().size();
  ChartFigures f;
  fill(f.xbarr, "rbar", ranges / m, ranges / m / d2.at(n));
  fill(f.xbars, "sbar", sds / m, sds / m / c4.at(n));
  return f;
}

// The last row shows the effect most clearly: its ranges average 0.0000013 but print as 0.000001,
// and a cp figured from the printed mean range would be 30 percent too large.
TEST_F(Values, CentreLinesAndIndicesComeFromTheUnroundedValues) {
  // Most of these sets print a different last digit somewhere when the
  // charts are figured from the summaries as printed.
  const double lo = 9.8, hi = 10.2, tinyLo = -0.001, tinyHi = 0.001;
  struct Case {
    const char* what;
    std::vector<std::vector<double>> subgroups;
    const double* lsl;
    const double* usl;
  } cases[] = {
      {"three of three",
       {{10.0446, 10.0531, 10.0021}, {10.0021, 10.0237, 9.9752}, {10.0306, 10.1388, 10.0287}}, &lo, &hi},
      {"grand mean on a rounding edge",
       {{10.0852, 10.0503, 10.0405}, {9.9794, 9.9818, 9.9276}, {9.9235, 9.9622, 10.0374}, {10.0061, 10.0411, 10.0481}},
       &lo, &hi},
      {"mean deviation on a rounding edge",
       {{10.0615, 9.9962, 9.9798, 9.9085}, {9.933, 10.0805, 10.0163, 9.9789}, {10.0315, 9.9836, 9.9772, 10.0707}},
       &lo, &hi},
      {"upper limit only",
       {{9.9874, 9.9854, 9.9537}, {10.0212, 9.9645, 10.0708}, {9.967, 10.0139, 9.9533}}, nullptr, &hi},
      {"lower limit only",
       {{9.9874, 9.9854, 9.9537}, {10.0212, 9.9645, 10.0708}, {9.967, 10.0139, 9.9533}}, &lo, nullptr},
      {"spread below the printed digits",
       {{0, 0.0000014}, {0.0000003, 0.0000012}, {0.0000001, 0.0000017}}, &tinyLo, &tinyHi},
  };
  for (const auto& c : cases) {
    std::vector<std::string> subgroups;
    for (const auto& g : c.subgroups) {
      std::ostringstream text;
      // The rows sit on rounding edges, so the values must reach the document as exactly the
      // doubles that FiguresFromValues gets.
      text.precision(17);
      for (double v : g) text << v << ' ';
      subgroups.push_back(text.str());
    }
    std::string attrs = "name='F' sgs='" + std::to_string(c.subgroups.front().size()) + "'";
    // std::to_string prints six decimals, so a limit in the table must not need more, or the file
    // and the expected figures would use different limits.
    if (c.lsl) attrs += " lsl='" + std::to_string(*c.lsl) + "'";
    if (c.usl) attrs += " usl='" + std::to_string(*c.usl) + "'";
    ASSERT_EQ(Load(Wrap(ValueXml(attrs, subgroups))), S_OK) << c.what;
    const ChartFigures want = FiguresFromValues(c.subgroups, c.lsl, c.usl);
    for (const auto& [chart, figures] : {std::pair{"xbarr", &want.xbarr}, std::pair{"xbars", &want.xbars}})
      for (const auto& [attr, value] : *figures)
        EXPECT_EQ(Attr(chart, attr.c_str()), value) << c.what << ": " << chart << "/@" << attr;
  }
}

// m2 to m4 are plain moments with divisor n, and the last two checks apply the corrections for
// sample size. For n = 10 the skewness factor is sqrt(90) / 8, about 1.186. The kurtosis formula
// divides by n - 3, so the sample needs more than three values.
TEST_F(Values, MomentsAreTheAdjustedSampleSkewnessAndExcessKurtosis) {
  const std::vector<double> v = {1, 2, 2, 3, 3, 3, 4, 10, 0.5, 2.5};
  std::vector<std::string> subgroups;
  // Takes the values in pairs for subgroups of 2, so v needs an even number of them.
  for (std::size_t i = 0; i < v.size(); i += 2) subgroups.push_back(std::to_string(v[i]) + " " + std::to_string(v[i + 1]));
  ASSERT_EQ(Load(Wrap(ValueXml("name='M' sgs='2' nocurvefit='On'", subgroups))), S_OK);
  const double n = static_cast<double>(v.size());
  const double mean = std::accumulate(v.begin(), v.end(), 0.0) / n;
  double m2 = 0, m3 = 0, m4 = 0;
  for (double x : v) {
    m2 += std::pow(x - mean, 2) / n;
    m3 += std::pow(x - mean, 3) / n;
    m4 += std::pow(x - mean, 4) / n;
  }
  const double g1 = m3 / std::pow(m2, 1.5), g2 = m4 / (m2 * m2) - 3;
  EXPECT_NEAR(Number("histo", 0, "sk"), g1 * std::sqrt(n * (n - 1)) / (n - 2), 1e-6);
  EXPECT_NEAR(Number("histo", 0, "ku"), ((n + 1) * g2 + 6) * (n - 1) / ((n - 2) * (n - 3)), 1e-6);
  // "On" is accepted as a yes for nocurvefit.
  EXPECT_EQ(Attr("histo", "curve"), "<absent>");
}

TEST_F(Values, HistogramCountsEveryValueInTheBinThatHoldsIt) {
  struct Case {
    const char* what;
    std::string attrs;
    std::vector<std::string> subgroups;
    std::string nbins, binwid, binpt, bincnt;
  } cases[] = {
      // The layout of the last bin on 10.3 leaves 10.02 below the first bin:
      // a bin is added for it.
      {"value below the layout", "", {"10.02 10.07 10.11 10.15 10.31"}, "4", "0.110000", "9.970000", "1 2 1 1 "},
      {"span widened by the limits", "lsl='9.9' usl='10.4'", {"10.02 10.07 10.11 10.15 10.31"}, "3", "0.170000",
       "10.060000", "3 2 0 "},
      {"single value on the layout", "", {"25.4"}, "3", "0.010000", "25.380000", "0 0 1 "},
      {"single value above the layout", "", {"25.43"}, "6", "0.010000", "25.380000", "0 0 0 0 0 1 "},
      {"measuring unit given", "mu='0.005'", {"0.12 0.2 0.31"}, "4", "0.065000", "0.115000", "1 1 0 1 "},
  };
  for (const auto& c : cases) {
    // Values are separated by single spaces, so the number of spaces plus one is the subgroup
    // size.
    ASSERT_EQ(Load(Wrap(ValueXml("name='H' sgs='" + std::to_string(c.subgroups[0].empty() ? 0 : std::count(
                                                                        c.subgroups[0].begin(), c.subgroups[0].end(), ' ') + 1) +
                                     "' " + c.attrs,
                                 c.subgroups))),
              S_OK)
        << c.what;
    EXPECT_EQ(Attr("histo", "nbins"), c.nbins) << c.what;
    EXPECT_EQ(Attr("histo", "binwid"), c.binwid) << c.what;
    EXPECT_EQ(Attr("histo", "binpt"), c.binpt) << c.what;
    EXPECT_EQ(Attr("histo", "bincnt"), c.bincnt) << c.what;
  }
}

TEST_F(Values, BinCountsAddUpOnSpreadData) {
  std::vector<std::string> subgroups;
  unsigned seed = 12345;
  for (int g = 0; g < 40; ++g) {
    std::string s;
    for (int k = 0; k < 5; ++k) {
      // A fixed seed and unsigned arithmetic, which wraps by definition, give the same data on
      // every run. The values lie from 50 to 69.999, so they can fall outside both spec limits.
      seed = seed * 1103515245u + 12345u;
      s += std::to_string(50.0 + ((seed >> 8) % 20000) / 1000.0) + " ";
    }
    subgroups.push_back(s);
  }
  ASSERT_EQ(Load(Wrap(ValueXml("name='S' sgs='5' lsl='52' usl='68'", subgroups))), S_OK);
  std::istringstream counts(Attr("histo", "bincnt"));
  long sum = 0, c = 0, bins = 0;
  while (counts >> c) sum += c, ++bins;
  // Forty subgroups of five: each value is counted once, wherever it lies relative to the limits.
  EXPECT_EQ(sum, 200);
  EXPECT_EQ(std::to_string(bins), Attr("histo", "nbins"));
  // A fitted curve: its extremes lie around the data.
  EXPECT_NE(Attr("histo", "curve"), "<absent>");
  EXPECT_LT(Number("histo", 0, "estmin"), Number("histo", 0, "mn"));
  EXPECT_GT(Number("histo", 0, "estmax"), Number("histo", 0, "mn"));
  EXPECT_NE(Attr("histo", "estblw"), "<absent>");
  EXPECT_NE(Attr("histo", "esty"), "<absent>");
}

// All three attributes would change the results if they were read as hexadecimal. Each of the
// values 2, 3 and 4 lies above a tipmax of 1, and an upper limit in any reading would bring abv
// and cpk into the document.
TEST_F(Values, HexadecimalAttributesCountAsAbsent) {
  ASSERT_EQ(Load(Wrap(ValueXml("name='D' sgs='3' usl='0x10' tipmax='0x1' mu='0x1'", {"2 3 4"}))), S_OK);
  EXPECT_EQ(Attr("histo", "abv"), "<absent>");
  EXPECT_EQ(Attr("histo", "cpk"), "<absent>");
  EXPECT_EQ(Attr("histo", "binwid"), "0.667000");  // 667 units of 0.001, from the values
  EXPECT_EQ(Nth("xstr"), nullptr);                  // no rule 9 against a maximum of 1
}

// The number of measuring units in a span can exceed every integer type. The values span 0.05,
// which is 5e28 units of 1e-30, and 2e300 divided by 1e-300 overflows even a double. No particular
// layout is expected, only one that holds all six values, has a positive width and starts at a
// finite point.
TEST_F(Values, HugeSpansAgainstTheUnitStillGiveBins) {
  struct Case {
    const char* what;
    std::string attrs;
  } cases[] = {
      {"tiny measuring unit", "mu='1e-30'"},
      {"upper limit standing for no limit", "lsl='0' usl='1e30'"},
      {"lower limit far below the values", "lsl='-3e14'"},
      {"both, with a tiny unit", "lsl='-1e300' usl='1e300' mu='1e-300'"},
      {"unit near the top of the double range", "mu='1e308'"},
  };
  const std::vector<std::string> subgroups = {"0.98 1.01 1.02", "0.99 1.03 1.0"};
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap(ValueXml("name='W' sgs='3' " + c.attrs, subgroups))), S_OK) << c.what;
    std::istringstream counts(Attr("histo", "bincnt"));
    long sum = 0, n = 0, bins = 0;
    while (counts >> n) sum += n, ++bins;
    EXPECT_EQ(sum, 6) << c.what;
    EXPECT_EQ(std::to_string(bins), Attr("histo", "nbins")) << c.what;
    EXPECT_GT(Number("histo", 0, "binwid"), 0.0) << c.what;
    EXPECT_TRUE(std::isfinite(Number("histo", 0, "binpt"))) << c.what << ": " << Attr("histo", "binpt");
    // The colour is there, so the evaluation went on past the histogram.
    EXPECT_NE(Attr("boxwhisker", "col"), "<absent>") << c.what;
  }
}

// Subgroups whose means print the same: 5.0 and, summed in another order,
// the next double above it.
const std::string kMeanFive = "4.99 5.03 4.98", kMeanFiveAbove = "5.03 4.98 4.99";

// The points are compared as printed, with six decimals. A mean one step above 5.0 therefore
// counts as 5: it lies on the limit, on the centre line, or ties with its neighbour. Each row with
// no hit has a partner whose point differs in print, to show that the rule does run on such data.
// 5.9999999 prints as 6.000000 and so reaches 1 sigma, which X-bar/R counts and X-bar/S does not.
TEST_F(Values, RulesCompareThePointsAsTheDocumentHoldsThem) {
  struct Case {
    const char* what;
    std::vector<std::string> subgroups;
    // Locking keeps the limits independent of the points, so each row can place a point exactly on
    // a line.
    std::string chart;  // locked X-bar/R limits
    const char* rule;   // tag of the rule checked
    int hits;           // its hits on the X-bar chart
    const char* hit = "xrtr";  // of X-bar/R, or of X-bar/S ("xstr", limits locked on xbars)
  } cases[] = {
      {"mean on the upper limit", {kMeanFiveAbove}, "xbb='4' lclx='3' uclx='5'", "WestElec1", 0},
      {"mean above the upper limit", {"5.01 5.01 5.01"}, "xbb='4' lclx='3' uclx='5'", "WestElec1", 1},
      {"ninth mean on the centre line", {"6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6",
                                          kMeanFiveAbove},
       "xbb='5' lclx='0' uclx='10'", "WestElec2", 0},
      {"ninth mean above the centre line", {"6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6", "6 6 6",
                                             "5.01 5.01 5.01"},
       "xbb='5' lclx='0' uclx='10'", "WestElec2", 1},
      {"rise ending in a tie", {"1 1 1", "2 2 2", "3 3 3", "4 4 4", kMeanFive, kMeanFiveAbove},
       "xbb='5' lclx='0' uclx='10'", "WestElec3", 0},
      {"rise to its sixth point", {"1 1 1", "2 2 2", "3 3 3", "4 4 4", kMeanFive, "5.01 5.01 5.01"},
       "xbb='5' lclx='0' uclx='10'", "WestElec3", 1},
      // Fourteen alternating points but for a tie at the eighth.
      {"alternation broken by a tie",
       {"1 1 1", "9 9 9", "1 1 1", "9 9 9", "1 1 1", "9 9 9", kMeanFive, kMeanFiveAbove, "1 1 1", "9 9 9", "1 1 1",
        "9 9 9", "1 1 1", "9 9 9"},
       "xbb='5' lclx='0' uclx='10'", "WestElec4", 0},
      {"alternation to its fourteenth point",
       {"1 1 1", "9 9 9", "1 1 1", "9 9 9", "1 1 1", "9 9 9", kMeanFive, "5.01 5.01 5.01", "1 1 1", "9 9 9", "1 1 1",
        "9 9 9", "1 1 1", "9 9 9"},
       "xbb='5' lclx='0' uclx='10'", "WestElec4", 1},
      // One sigma is 1: a mean printed 6.000000 lies on it, just below or
      // just above in its unrounded value.
      {"fourth mean on 1 sigma counts in X-bar/R", {"7 7 7", "7 7 7", "7 7 7", "5.9999999 5.9999999 5.9999999"},
       "xbb='5' lclx='2' uclx='8'", "WestElec6", 1},
      {"fourth mean within 1 sigma", {"7 7 7", "7 7 7", "7 7 7", "5.99 5.99 5.99"}, "xbb='5' lclx='2' uclx='8'",
       "WestElec6", 0},
      {"fourth mean on 1 sigma does not count in X-bar/S",
       {"7 7 7", "7 7 7", "7 7 7", "6.0000001 6.0000001 6.0000001"}, "xbb='5' lclx='2' uclx='8'", "WestElec6", 0,
       "xstr"},
      {"fourth mean beyond 1 sigma in X-bar/S", {"7 7 7", "7 7 7", "7 7 7", "6.01 6.01 6.01"},
       "xbb='5' lclx='2' uclx='8'", "WestElec6", 1, "xstr"},
  };
  for (const auto& c : cases) {
    // The hit element tells the two charts apart, and the limits have to be locked on the chart
    // whose hits are counted.
    const std::string chart = std::string(c.hit) == "xstr" ? "xbars" : "xbarr";
    ASSERT_EQ(Load(Wrap(ValueXml("name='T' sgs='3'", c.subgroups, "<" + chart + " cllock='yes' " + c.chart + "/>"))),
              S_OK)
        << c.what;
    // Only hits of the rule in question count, as the same points may fire others: in X-bar/R the
    // means of 7 lie exactly 2 sigma out and also fire rule 5.
    int hits = 0;
    for (int i = 0; Nth(c.hit, i) != nullptr; ++i)
      hits += qx::XmlToUtf8(Nth(c.hit, i)->getAttribute(qx::XmlText("tag"))) == c.rule;
    EXPECT_EQ(hits, c.hits) << c.what;
  }
}

// Each of these units is ignored and the resolution is taken from the values instead. They carry
// two decimals, so the bin width must be a whole number of hundredths.
TEST_F(Values, UnusableMeasuringUnitCountsAsAbsent) {
  for (const char* mu : {"0", "-0.01", "inf", "nan", "abc"}) {
    ASSERT_EQ(Load(Wrap(ValueXml(std::string("name='U' sgs='3' mu='") + mu + "'", {"25.41 25.52 25.3"}))), S_OK) << mu;
    EXPECT_EQ(Number("histo", 0, "binwid") / 0.01, std::round(Number("histo", 0, "binwid") / 0.01)) << mu;
  }
}

TEST_F(Values, CurveComponentMissingFailsAfterTheCounts) {
  RevokeCurveFit();
  HRESULT hr = Load(Wrap(ValueXml("name='F' sgs='3'", {"1 2 3"})));
  // The component is registered again before anything is checked, so a failing check cannot leave
  // the tests that follow without it. The result of Load is kept in hr until then.
  ASSERT_EQ(RegisterCurveFit(), S_OK);
  EXPECT_EQ(hr, E_FAIL);
  // The counts are written before the curve is fitted, and the failure stops the evaluation before
  // the charts.
  EXPECT_NE(Attr("histo", "bincnt"), "<absent>");
  EXPECT_EQ(Nth("xbarr"), nullptr);
}

// The lower quartile sits at rank 1 + 0.25 * (n - 1) of the sorted values and the upper one at 1 +
// 0.75 * (n - 1). For 1 2 3 4 the lower rank is 1.75, three quarters of the way from 1 to 2, hence
// 1.75. A single value is both quartiles.
TEST_F(Values, QuartilesInterpolateAtTheirRankPosition) {
  struct Case {
    std::vector<std::string> subgroups;
    std::string q1, q3;
  } cases[] = {{{"4 2 1 3"}, "1.750000", "3.250000"},
               {{"5 1 4 2 3"}, "2.000000", "4.000000"},
               {{"2 1"}, "1.250000", "1.750000"},
               {{"7"}, "7.000000", "7.000000"}};
  for (const auto& c : cases) {
    const auto n = std::count(c.subgroups[0].begin(), c.subgroups[0].end(), ' ') + 1;
    ASSERT_EQ(Load(Wrap(ValueXml("name='Q' sgs='" + std::to_string(n) + "'", c.subgroups))), S_OK);
    EXPECT_EQ(Attr("boxwhisker", "_25"), c.q1) << c.subgroups[0];
    EXPECT_EQ(Attr("boxwhisker", "_75"), c.q3) << c.subgroups[0];
  }
  EXPECT_EQ(Attr("boxwhisker", "out"), "<absent>");
}

// Twenty values of 10 and one of 20 give a mean of about 10.476 and a deviation of about 2.182, so
// 20 lies some 4.4 sigma out. The sample size matters: among ten values or fewer a single one
// cannot lie 3 sample deviations from the mean, as it raises the deviation itself.
TEST_F(Values, OutliersAreThreeSigmaOutInAscendingOrder) {
  std::vector<std::string> subgroups(7, "10 10 10");
  subgroups[3] = "20 10 10";
  ASSERT_EQ(Load(Wrap(ValueXml("name='O' sgs='3'", subgroups))), S_OK);
  EXPECT_EQ(Attr("boxwhisker", "out"), "20.000000 ");
  EXPECT_EQ(Attr("boxwhisker", "mn"), Attr("histo", "mn"));
}

// Red outranks yellow, and green needs both limits met with enough capability and no rule hit. The
// steady values have mean 10 and a deviation of about 0.0674, so limits 0.2 away give a ppk of
// about 0.99 and limits 1 away about 4.9. With one limit alone the colour is red even at that
// distance.
TEST_F(Values, ColourSumsUpLimitsCapabilityAndRuleHits) {
  const std::vector<std::string> steady = {"9.9 10 10.1", "9.95 10.05 10", "10 9.9 10.1", "10.05 9.95 10"};
  struct Case {
    std::string attrs;
    const char* colour;
  } cases[] = {
      {"lsl='9' usl='11'", "G"},
      {"lsl='9' usl='11' tipmax='10.08'", "Y"},  // an X-bar/S hit (rule 9)
      {"lsl='9' usl='10.08'", "R"},              // a value above the limit
      {"lsl='9.8' usl='10.2'", "R"},             // ppk below 1.33
      {"usl='11'", "R"},                          // one limit only
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap(ValueXml("name='G' sgs='3' " + c.attrs, steady))), S_OK) << c.attrs;
    EXPECT_EQ(Attr("boxwhisker", "col"), c.colour) << c.attrs;
  }
}

// Everything the evaluation writes is either computed afresh or taken out. The old nm would
// declare all three values missing, and the old hit would turn the colour yellow. Curve fitting is
// switched off so that an absent curve proves the old one was removed and not overwritten.
TEST_F(Values, ResultsInTheFileNeverFeedTheEvaluation) {
  // A full subgroup claiming missing values, an old curve, and old hits.
  const std::string xml = Wrap(ValueXml(
      "name='P' sgs='3' lsl='9' usl='11' nocurvefit='1'", {},
      "<sg nm='3' mn='99'><vals>9.9 10 10.1</vals><str tag='WestElec1'>old</str></sg>"
      "<sg><vals>9.95 10.05 10</vals></sg><sg><vals>10 9.9 10.1</vals></sg><sg><vals>10.05 9.95 10</vals></sg>"
      "<histo curve='old' esty='1 2 3 ' cp='42'/><boxwhisker out='1 2 '/>"));
  ASSERT_EQ(Load(xml), S_OK);
  EXPECT_EQ(Attr("sg", "nm"), "<absent>");
  EXPECT_EQ(Attr("sg", "mn"), "10.000000");
  EXPECT_EQ(Attr("histo", "curve"), "<absent>");
  EXPECT_EQ(Attr("histo", "esty"), "<absent>");
  EXPECT_NE(Attr("histo", "cp"), "42");
  EXPECT_EQ(Attr("boxwhisker", "out"), "<absent>");
  EXPECT_EQ(Nth("str"), nullptr);
  EXPECT_EQ(Attr("boxwhisker", "col"), "G");
}

TEST_F(Values, OldHitsOfEveryChartGoWhileFreshHitsSetTheColour) {
  // The old hits sit beside a subgroup that is removed; only the fresh
  // rule 9 hits (10.1 above tipmax, twice) may stay and decide the colour.
  const std::string subgroups =
      "<sg><vals>9.9 10 10.1</vals><xrtr>old</xrtr><xstr>old</xstr><rtr>old</rtr><str>old</str></sg>"
      "<sg><vals>9.95 10.05</vals></sg><sg><vals>10 9.9 10.1</vals></sg><sg><vals>10.05 9.95 10</vals></sg>";
  // The hits array of each case follows this order.
  const char* tags[] = {"xrtr", "xstr", "rtr", "str"};
  struct Case {
    std::string attrs;
    const char* colour;
    // Rule 9 runs on the two X-bar charts, and 10.1 occurs in two of the kept subgroups, hence two
    // hits on each and none on the range and deviation charts.
    int hits[4];
  } cases[] = {{"lsl='9' usl='11'", "G", {0, 0, 0, 0}}, {"lsl='9' usl='11' tipmax='10.08'", "Y", {2, 2, 0, 0}}};
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap(ValueXml("name='H' sgs='3' " + c.attrs, {}, subgroups))), S_OK) << c.attrs;
    EXPECT_EQ(Attr("spcvalue", "nsg"), "3") << c.attrs;
    for (int t = 0; t < 4; ++t) {
      // The old hits were written without a tag attribute, so a tag on every remaining element
      // shows that only fresh ones are left.
      int n = 0;
      for (; Nth(tags[t], n) != nullptr; ++n)
        EXPECT_EQ(Nth(tags[t], n)->getAttributeNode(qx::XmlText("tag")) != nullptr, true) << tags[t];
      EXPECT_EQ(n, c.hits[t]) << tags[t] << " " << c.attrs;
    }
    EXPECT_EQ(Attr("boxwhisker", "col"), c.colour) << c.attrs;
  }
}

// Each component gives its own target if it has one, otherwise the mean of its values: tar 10,
// then 20.5 from 20 and 21, then -3.25. xyz_en='yes' marks such a target as derived, so a later
// run replaces it, while a tarxyz without the mark is kept as written. The mark is recognised in
// any of the spellings shown and written back in lower case. Components beyond the third bring no
// further coordinate into the target.
TEST_F(Values, CoordinateMeasurementDerivesItsTarget) {
  auto comp = [](const std::string& attrs, const std::string& vals) {
    return ValueXml("name='c' sgs='2' " + attrs, {vals});
  };
  struct Case {
    std::string xyzAttrs, comps;
    HRESULT hr;
    std::string tarxyz, xyzEn;
    std::vector<std::string> notices;
  } cases[] = {
      {"", comp("tar='10'", "1 2") + comp("", "20 21") + comp("", "-3 -3.5"), S_OK,
       "10.000000, 20.500000, -3.250000", "yes", {}},
      {"tarxyz='1,2,3'", comp("", "1 2") + comp("", "1 2") + comp("", "1 2"), S_OK, "1,2,3", "<absent>", {}},
      // A target an earlier evaluation derived is derived again.
      {"tarxyz='0, 0, 0' xyz_en='YES'", comp("", "1 2") + comp("", "3 4") + comp("", "5 6"), S_OK,
       "1.500000, 3.500000, 5.500000", "yes", {}},
      {"", comp("", "1 2") + comp("", "1 2") + comp("", "1 2") + ValueXml("name='c' sgs='3'", {"1 2 3"}), S_OK,
       "1.500000, 1.500000, 1.500000", "yes", {"P: Subgroup sizes mismatch between coordinate measurements"}},
      {"", comp("", "1 2") + comp("", "1 2") + comp("", "1 2") + comp("", "1 2") + comp("", "1 2"), S_OK,
       "1.500000, 1.500000, 1.500000", "yes", {"P: XYZ coordinate measurement contains 5 individual measurements"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap("<spcxyz name='P' " + c.xyzAttrs + ">" + c.comps + "</spcxyz>")), c.hr) << c.comps;
    EXPECT_EQ(Attr("spcxyz", "tarxyz"), c.tarxyz);
    EXPECT_EQ(Attr("spcxyz", "xyz_en"), c.xyzEn);
    // Looks only for the listed notices, so a row with an empty list does not claim that none were
    // given.
    for (const auto& n : c.notices) EXPECT_THAT(Messages(2), ::testing::Contains(n));
    // The components carry their own results.
    EXPECT_NE(Attr("spcvalue", 2, "nsg"), "<absent>");
  }
}

}  // namespace
