/*
 * Checks SpcCheckRules directly on small measurements held in memory, without loading a whole
 * process file. Build turns attribute text and a list of points into XML, parses it and keeps the
 * document in doc_. The checker then writes its hits as child elements of the sg nodes, and Hits
 * reads them back as one string such as "2:1 4:1". Comparing that whole string covers the points
 * that must stay quiet as well as those that must fire. Return codes and the error handler's
 * notices are checked next to the hits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "common/DomHelpers.h"
#include "common/XmlSupport.h"
#include "measurement/quality/SpcRules.h"

using xercesc::DOMNode;

namespace {

// The platform object is shared by the suite while each test has its own document. TearDown drops
// the document after each test, so none is left when the suite deletes the platform.
class Rules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform_ = new qx::XmlPlatform; }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  void TearDown() override { doc_.reset(); }

  // A measurement with one chart element and one sg per point.
  DOMNode* Build(const std::string& measurement, const std::string& chart, const std::string& point,
                 const std::vector<double>& points, const std::string& vals = "") {
    std::ostringstream xml;
    xml << "<m name='W' " << measurement << "><" << chart << "/>";
    for (double p : points) {
      // Seventeen significant digits carry a double through text unchanged, so a point such as
      // 0.49 is compared with its limit as the value the test wrote.
      xml.precision(17);
      xml << "<sg " << point << "='" << p << "'>";
      if (!vals.empty()) xml << "<vals>" << vals << "</vals>";
      xml << "</sg>";
    }
    xml << "</m>";
    const std::string s = xml.str();
    xercesc::XercesDOMParser parser;
    // The input source reads from the string's own buffer, so s has to stay alive until parse
    // returns.
    xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(s.data()), s.size(), "rules");
    parser.parse(src);
    // The parser dies with this function, so the document is taken over from it. This also
    // replaces the document of an earlier Build call, and node pointers into that one must not be
    // used afterwards.
    doc_ = qx::AdoptDocument(parser.adoptDocument());
    return doc_->getDocumentElement();
  }

  // "point:rule" of every hit in point order, points counted from 1.
  static std::string Hits(DOMNode* m, const char* hit, std::vector<std::string>* messages = nullptr) {
    CDomNodeArray sgs;
    DomGetChildElements(m, "sg", &sgs);
    std::string out;
    for (int i = 0; i < sgs.count; ++i) {
      CDomNodeArray hits;
      DomGetChildElements(sgs.columns[0][i], hit, &hits);
      for (int k = 0; k < hits.count; ++k) {
        std::string tag;
        DomGetAttributeString(hits.columns[0][k], "tag", &tag);
        // Cuts the eight letters of "WestElec" so that only the rule number is left: "WestElec5"
        // on the second subgroup becomes "2:5". A hit with a shorter tag or none makes substr
        // throw, which fails the test.
        out += (out.empty() ? "" : " ") + std::to_string(i + 1) + ":" + tag.substr(8);
        if (messages) messages->push_back(qx::XmlToUtf8(hits.columns[0][k]->getTextContent()));
      }
    }
    return out;
  }

  static qx::XmlPlatform* platform_;
  // Owns the nodes that Build returns.
  qx::XmlDocumentPtr doc_;
};
qx::XmlPlatform* Rules::platform_ = nullptr;

// Cycles through the pattern until n points exist, so n need not be a multiple of its length. The
// pattern must not be empty, as its size is the divisor.
std::vector<double> Repeat(std::vector<double> pattern, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(pattern[i % pattern.size()]);
  return out;
}

// Rows come in pairs around an edge. In the rule 2 row nine points above centre 0 fire at 9 and
// again at 10, then the 0 at point 11 ends the run and point 12 stays quiet. In the equal pair row
// the run restarts at the first of the two 3s, so its sixth point is point 8.
TEST_F(Rules, SequencesThatMustAndMustNotFire) {
  const char* xbar = "xbarr xbb='0' lclx='-3' uclx='3'";  // one sigma is 1
  // The limits lie far outside the points and no row using this chart has nine of them, so rules 1
  // and 2 stay quiet and only rule 3 can show.
  const char* range = "xbarr rbar='100' uclr='200' lclr='-200'";
  // The centre lies between the alternating values 1 and 2, which keeps a one-sided run for rule 2
  // from building up.
  const char* around = "xbarr rbar='1.5' uclr='200'";
  struct Case {
    const char* what;
    const QXRuleChart* chart;
    // Element name first, then its attributes, because Build puts this text straight after the
    // opening bracket.
    const char* chartAttrs;
    std::vector<double> points;
    std::string hits;
  } cases[] = {
      {"rule 1 strict at the limits", &kRangeRules, "xbarr rbar='1' lclr='0.5' uclr='3'", {3, 3.01, 0.5, 0.49}, "2:1 4:1"},
      {"rule 1 without a lower limit", &kRangeRules, "xbarr rbar='1' uclr='3'", {-50, 1, 2}, ""},
      {"rule 2 at the ninth point and after", &kRangeRules, "xbarr rbar='0' uclr='200'",
       {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0, 1}, "9:2 10:2"},
      {"rule 3 increasing", &kRangeRules, range, {1, 2, 3, 4, 5, 6}, "6:3"},
      {"rule 3 equal first step counts as decreasing", &kRangeRules, range, {1, 1, 0, -1, -2, -3}, "6:3"},
      {"rule 3 an equal pair turns the run", &kRangeRules, range, {1, 2, 3, 3, 2, 1, 0, -1}, "8:3"},
      {"rule 3 five steps are not enough", &kRangeRules, range, {1, 2, 3, 4, 5, 4}, ""},
      {"rule 4 fourteen alternating", &kRangeRules, around, Repeat({1, 2}, 14), "14:4"},
      {"rule 4 a repeated value restarts", &kRangeRules, around,
       {1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}, ""},
      {"rule 5 two of three beyond 2 sigma", &kXbarRRules, xbar, {2.5, 2.5}, "2:5"},
      {"rule 5 not across the centre line", &kXbarRRules, xbar, {2.5, -0.5, 2.5}, ""},
      {"rule 5 counts exactly 2 sigma in X-bar/R", &kXbarRRules, xbar, {2.5, 2.0}, "2:5"},
      {"rule 5 does not in X-bar/S", &kXbarSRules, "xbars xbb='0' lclx='-3' uclx='3'", {2.5, 2.0}, ""},
      {"rule 6 four of five beyond 1 sigma", &kXbarRRules, xbar, {1.5, 1.2, 0.5, 1.1, 1.3}, "5:6"},
      {"rule 7 fifteen within 1 sigma", &kXbarRRules, xbar, Repeat({0.1, 0.2, -0.1, -0.2}, 15), "15:7"},
      {"rule 8 eight beyond 1 sigma", &kXbarRRules, xbar, Repeat({1.5, 1.6, -1.5, -1.6}, 8), "8:8"},
      {"p chart without centre never runs rule 2", &kPChartRules, "pchart lclp='0' uclp='0.9'",
       Repeat({0.1, 0.2}, 12), ""},
  };
  for (const auto& c : cases) {
    DOMNode* m = Build("clsig='3'", c.chartAttrs, c.chart->point, c.points);
    CXmlErrorHandler errors;
    ASSERT_EQ(SpcCheckRules(m, "W", *c.chart, &errors), S_OK) << c.what;
    EXPECT_EQ(Hits(m, c.chart->hit), c.hits) << c.what;
  }
}

TEST_F(Rules, MessagesNameTheRuleNumbers) {
  // The second point completes two beyond 2 sigma. The third lies outside the limit as well, so it
  // gets rule 1 and then rule 5, in the order the rules run.
  DOMNode* m = Build("clsig='3'", "xbarr xbb='0' lclx='-3' uclx='3'", "mn", {-2.5, -2.5, -3.5});
  CXmlErrorHandler errors;
  ASSERT_EQ(SpcCheckRules(m, "W", kXbarRRules, &errors), S_OK);
  std::vector<std::string> messages;
  EXPECT_EQ(Hits(m, "xrtr", &messages), "2:5 3:1 3:5");
  EXPECT_THAT(messages, ::testing::ElementsAre("2 out of 3 points in a row more than 2 sigma below center (X-bar) line",
                                               "Point more than 3 sigmas from center (X-bar) line",
                                               "2 out of 3 points in a row more than 2 sigma below center (X-bar) line"));
}

TEST_F(Rules, ZeroSigmaSkipsTheZoneRulesWithANotice) {
  // Without spread every point sits on the centre line; the zone rules would
  // otherwise call every point from the 15th on a run within 1 sigma.
  struct Case {
    const char* chart;
    double point;
  } cases[] = {{"xbarr xbb='0' lclx='0' uclx='0'", 0.0}, {"xbarr xbb='1' lclx='1' uclx='1'", 1.0}};
  for (const auto& [chart, point] : cases) {
    // Twenty points are more than the fifteen rule 7 needs, so it would show if it still ran.
    DOMNode* m = Build("clsig='3'", chart, "mn", std::vector<double>(20, point));
    CXmlErrorHandler errors;
    ASSERT_EQ(SpcCheckRules(m, "W", kXbarRRules, &errors), S_OK);
    EXPECT_EQ(Hits(m, "xrtr"), "") << chart;
    // One notice stands for all four zone rules, and the call still succeeds.
    ASSERT_EQ(errors.GetCount(), 1);
    const char* text = nullptr;
    long flag = 0;
    errors.GetMessage(0, &text, &flag);
    EXPECT_STREQ(text, "W: Sigma of the X-bar chart of X-bar/R is zero or undefined. Zone rules 5 to 8 not applied.");
    EXPECT_EQ(flag, 2);
  }
  // clsig 0 leaves sigma undefined as well.
  DOMNode* m = Build("clsig='0'", "xbars xbb='0' lclx='-3' uclx='3'", "mn", Repeat({0.1, -0.1}, 13));
  // Thirteen points alternating about the centre stay one short of rule 4 and give rule 2 no run.
  CXmlErrorHandler errors;
  ASSERT_EQ(SpcCheckRules(m, "W", kXbarSRules, &errors), S_OK);
  EXPECT_EQ(Hits(m, "xstr"), "");
  EXPECT_EQ(errors.GetCount(), 1);
}

TEST_F(Rules, RuleNineReportsEachTipLimitOncePerSubgroup) {
  // Two values lie below 1 and two above 5, yet each subgroup gets one hit per limit, the minimum
  // first. The tokens x and - are missing values and cause no hit.
  DOMNode* m = Build("clsig='3' tipmin='1' tipmax='5'", "xbarr xbb='0' lclx='-30' uclx='30'", "mn", {0, 0},
                     "0 0.5 x 6 7 -");
  CXmlErrorHandler errors;
  ASSERT_EQ(SpcCheckRules(m, "W", kXbarRRules, &errors), S_OK);
  std::vector<std::string> messages;
  EXPECT_EQ(Hits(m, "xrtr", &messages), "1:9 1:9 2:9 2:9");
  EXPECT_EQ(messages[0], "Individual value below minimum TIP value (1.0000)");
  EXPECT_EQ(messages[1], "Individual value above maximum TIP value (5.0000)");
}

TEST_F(Rules, FailuresKeepTheEarlierHits) {
  DOMNode* m = Build("clsig='3'", "xbarr rbar='1' uclr='3'", "r", {5, 6});
  // The third subgroup has no point.
  DOMNode* extra = nullptr;
  DomAppendChildElement(m, "sg", &extra);
  CXmlErrorHandler errors;
  EXPECT_EQ(SpcCheckRules(m, "W", kRangeRules, &errors), E_FAIL);
  // Hits written before the failure are not rolled back.
  EXPECT_EQ(Hits(m, "rtr"), "1:1 2:1");
  // Rule 1 of the R chart needs clsig only when it fires.
  DOMNode* quiet = Build("", "xbarr rbar='1' uclr='3'", "r", {1, 2});
  EXPECT_EQ(SpcCheckRules(quiet, "W", kRangeRules, &errors), S_OK);
  DOMNode* loud = Build("", "xbarr rbar='1' uclr='3'", "r", {1, 4});
  EXPECT_EQ(SpcCheckRules(loud, "W", kRangeRules, &errors), E_FAIL);
  // Required limits and the chart itself.
  EXPECT_EQ(SpcCheckRules(Build("clsig='3'", "xbarr xbb='0' lclx='-3'", "mn", {1}), "W", kXbarRRules, &errors), E_FAIL);
  EXPECT_EQ(SpcCheckRules(Build("clsig='3'", "other", "mn", {1}), "W", kXbarRRules, &errors), E_FAIL);
  // The point is well inside its limits, yet clsig is required here, unlike on the R chart, since
  // the zone rules need sigma.
  EXPECT_EQ(SpcCheckRules(Build("", "xbarr xbb='0' lclx='-3' uclx='3'", "mn", {1}), "W", kXbarRRules, &errors), E_FAIL);
}

}  // namespace
