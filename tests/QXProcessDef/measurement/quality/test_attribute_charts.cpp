/*
 * Checks the evaluation of attribute measurements, whose values are conforming or nonconforming
 * verdicts, on p and q charts. Each test builds a small spcattp or spcattq element, loads it
 * through the fixture and compares the attributes and messages that come back. Figures are
 * compared as text, so their six decimals count too.
 */
#include "quality_fixture.h"

namespace {

using Attributes = QualityTest;

// The children follow the subgroups; the locked cases use them to put a chart element into the
// input.
std::string AttXml(const char* kind, const std::string& attrs, const std::vector<std::string>& subgroups,
                   const std::string& children = "") {
  std::string s = std::string("<") + kind + " " + attrs + ">";
  for (const auto& v : subgroups) s += "<sg><vals>" + v + "</vals></sg>";
  return s + children + "</" + kind + ">";
}

// One n and 49 y make a proportion nonconforming of 1 / 50 = 0.02.
std::string OneBadInFifty() {
  std::string s = "n";
  for (int i = 0; i < 49; ++i) s += " y";
  return s;
}

std::vector<std::string> Times(const std::string& s, int n) { return std::vector<std::string>(n, s); }

TEST_F(Attributes, ChartLimitsStayWithinZeroAndOne) {
  struct Case {
    const char* what;
    const char* kind;
    std::string attrs;
    std::vector<std::string> subgroups;
    std::string chartAttrs;  // chart element in the file
    const char* chart;
    std::string center, lower, upper;  // center, lcl, ucl attribute names
    std::string c, l, u;               // their values
  } cases[] = {
      {"q chart, every unit conforms", "spcattq", "name='Q' sgs='3'", Times("y y y", 4), "", "qchart", "qbar", "lclq",
       "uclq", "1.000000", "1.000000", "1.000000"},
      {"p chart, every unit conforms", "spcattp", "name='P' sgs='3'", Times("y y y", 4), "", "pchart", "pbar", "lclp",
       "uclp", "0.000000", "0.000000", "0.000000"},
      // pbar 0.02 with 50 units: the lower limit would be negative.
      {"p chart, lower limit clamped", "spcattp", "name='P' sgs='50'", {OneBadInFifty()}, "", "pchart", "pbar", "lclp",
       "uclp", "0.020000", "0.000000", "0.079397"},
      // Locked: the file's centre and the lockable limit stay; the other
      // limit is not computed (and an old one does not survive).
      {"locked q chart", "spcattq", "name='Q' sgs='4'", Times("y y n y", 3), "<qchart cllock='1' qbar='0.8' uclq='0.5'/>",
       "qchart", "qbar", "lclq", "uclq", "0.8", "0.200000", "<absent>"},
      {"locked p chart", "spcattp", "name='P' sgs='4'", Times("y y n y", 3), "<pchart cllock='t' uclp='0.6' lclp='0.1'/>",
       "pchart", "pbar", "lclp", "uclp", "0.250000", "<absent>", "0.6"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Wrap(AttXml(c.kind, c.attrs, c.subgroups, c.chartAttrs))), S_OK) << c.what;
    // A value kept from the file keeps its spelling, such as 0.8, while a computed one has six
    // decimals.
    EXPECT_EQ(Attr(c.chart, c.center.c_str()), c.c) << c.what;
    EXPECT_EQ(Attr(c.chart, c.lower.c_str()), c.l) << c.what;
    EXPECT_EQ(Attr(c.chart, c.upper.c_str()), c.u) << c.what;
  }
  // The document is still that of the last case, which gives no clsig, so the 3 was written by the
  // evaluation.
  EXPECT_EQ(Attr("spcattp", "clsig"), "3");
}

TEST_F(Attributes, SubgroupCountsAndMissingVerdicts) {
  ASSERT_EQ(Load(Wrap(AttXml("spcattq", "name='Q' sgs='3'", {"y n maybe", "Yes ON F", "y", "x - ?", "  ", "1 0 1"}))),
            S_OK);
  EXPECT_EQ(Attr("sg", 0, "nq"), "1");
  // The unreadable "maybe" is left out of the divisor: 1 conforming of 2 verdicts, not of 3.
  EXPECT_EQ(Attr("sg", 0, "q"), "0.500000");
  EXPECT_EQ(Attr("sg", 0, "nm"), "1");
  EXPECT_EQ(Attr("sg", 1, "nq"), "2");
  // Without missing values nm is not written at all, rather than written as 0.
  EXPECT_EQ(Attr("sg", 1, "nm"), "<absent>");
  EXPECT_EQ(Attr("spcattq", "nsg"), "3");
  EXPECT_EQ(Attr("spcattq", "msg"), "3");
  // The messages number subgroups by their place in the file, counting those already removed.
  EXPECT_THAT(Messages(2), ::testing::ElementsAre("Q, subgroup 3: 1 values, subgroup size is 3. Subgroup removed.",
                                                  "Q, subgroup 4: Contains only missing values. Subgroup removed.",
                                                  "Q, subgroup 5: No values in subgroup. Subgroup removed."));
}

TEST_F(Attributes, SubgroupsWithMoreThanAQuarterMissingStayOutOfTheCentreLine) {
  // 8 units: 2 missing take part, 3 missing do not.
  ASSERT_EQ(Load(Wrap(AttXml("spcattp", "name='P' sgs='8'", {"n n y y y y x x", "n y y y y x x x"}))), S_OK);
  // 2 of 8 is exactly a quarter and still counts; 3 of 8 is over it. The left-out subgroup keeps
  // its own figures, here 1 of 5 readable verdicts.
  EXPECT_EQ(Attr("sg", 1, "nm"), "3");
  EXPECT_EQ(Attr("sg", 1, "p"), "0.200000");
  EXPECT_EQ(Attr("pchart", "pbar"), "0.333333");  // 2 of 6
  // With no subgroup left for the centre line the load still succeeds, with a message and no pbar.
  ASSERT_EQ(Load(Wrap(AttXml("spcattp", "name='P' sgs='4'", {"n x x x"}))), S_OK);
  EXPECT_THAT(Messages(2), ::testing::Contains("P: Every subgroup has >25% missing values"));
  EXPECT_EQ(Attr("pchart", "pbar"), "<absent>");
}

TEST_F(Attributes, QuestionableSigmaCollapsesTheLimits) {
  ASSERT_EQ(Load(Wrap(AttXml("spcattq", "name='Q' sgs='4' clsig='0'", Times("y y n y", 3)))), S_OK);
  EXPECT_THAT(Messages(2), ::testing::Contains("Q: 0 is questionable Q Chart control limit sigma"));
  // Both limits fall on the centre of 0.75; at three sigma the lower one would be near 0.10.
  EXPECT_EQ(Attr("qchart", "lclq"), "0.750000");
  EXPECT_EQ(Attr("qchart", "uclq"), "0.750000");
}

TEST_F(Attributes, RunRulesMarkTheChartPoints) {
  // Nine subgroups above the centre, then many below.
  std::vector<std::string> sgs = Times("n n y y", 9);
  // The zeros pull the centre down to 18 of 116, about 0.155. The first nine points, at 0.5, then
  // lie above it but below the upper limit of about 0.70, so it is their run that gets marked.
  for (int i = 0; i < 20; ++i) sgs.push_back("y y y y");
  ASSERT_EQ(Load(Wrap(AttXml("spcattp", "name='P' sgs='4'", sgs))), S_OK);
  EXPECT_EQ(Attr("ptr", "tag"), "WestElec2");
  EXPECT_EQ(qx::XmlToUtf8(Nth("ptr")->getTextContent()),
            "9 points in a row on same side of average proportion nonconforming line");
}

TEST_F(Attributes, MissingSizeFailsAndSaysWhere) {
  EXPECT_EQ(Load(Wrap(AttXml("spcattq", "name='Q' SGS='3'", {"y y y"}))), E_FAIL);
  EXPECT_THAT(Messages(0), ::testing::ElementsAre(Path("q.xml") + ", line 1: Q: The measurement cannot be evaluated."));
}

}  // namespace
