#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qxtest/paths.h"
#include "quality_fixture.h"

namespace {

using Document = QualityTest;

const std::string kGood = ValueXml("name='A' sgs='2'", {"1 2", "2 3"});

TEST_F(Document, MalformedFilesReportAndKeepWhatWasEvaluated) {
  struct Case {
    const char* what;
    std::string xml;
    std::string error;  // start of one error message ("" for no message)
    int evaluated;      // spcvalue elements that carry nsg
  } cases[] = {
      {"truncated XML", Wrap(kGood).substr(0, 60), "XML Parsing Error in ", 0},
      {"not XML at all", "hello", "XML Parsing Error in ", 0},
      {"bad subgroup size", Wrap(kGood + ValueXml("name='B' sgs='abc'", {"1 2"}) + kGood), "", 1},
      {"subgroup size spelled SGS", Wrap(kGood + ValueXml("name='B' SGS='2'", {"1 2"})), "", 1},
      {"sg without vals", Wrap(kGood + kGood + "<spcvalue name='C' sgs='2'><sg/></spcvalue>" + kGood), "", 2},
      {"empty vals element", Wrap(kGood + "<spcvalue name='C' sgs='2'><sg><vals/></sg></spcvalue>"), "", 1},
      {"every subgroup with missing values",
       Wrap(kGood + ValueXml("name='D' sgs='2'", {"1 x", "x 2"}) + kGood), "D: Every subgroup has missing values", 2},
      {"coordinate with two components",
       Wrap(kGood + "<spcxyz name='P'>" + kGood + kGood + "</spcxyz>" + kGood),
       "P: Does not contain X, Y and/or Z measurement data", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.xml), E_FAIL) << c.what;
    if (!c.error.empty()) {
      ASSERT_FALSE(Messages(0).empty()) << c.what;
      EXPECT_EQ(Messages(0)[0].rfind(c.error, 0), 0u) << c.what << ": " << Messages(0)[0];
    }
    int evaluated = 0;
    for (int i = 0; Nth("spcvalue", i); ++i) evaluated += Attr("spcvalue", i, "nsg") != "<absent>";
    EXPECT_EQ(evaluated, c.evaluated) << c.what;
  }
}

TEST_F(Document, MissingFileIsAnError) {
  CQualityDataDoc doc;
  EXPECT_EQ(doc.LoadAndAnalyze(Path("none.xml").c_str(), &errors_), E_FAIL);
  EXPECT_TRUE(errors_.HasErrors());
  qx::XmlDocumentPtr held;
  doc.GetDocument(&held);
  EXPECT_EQ(held, nullptr);
}

TEST_F(Document, NoMeasurementsLoadsUnchanged) {
  ASSERT_EQ(Load(Wrap("<other a='1'/>")), S_OK);
  EXPECT_EQ(Nth("other")->getAttributes()->getLength(), 1u);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Document, NestedMeasurementsAreEvaluatedToo) {
  ASSERT_EQ(Load(Wrap("<group>" + kGood + "</group>")), S_OK);
  EXPECT_EQ(Attr("spcvalue", "nsg"), "2");
}

TEST_F(Document, DocumentTypesLoadNothingFromOutside) {
  const std::string body = "<zelquality>" + kGood + "</zelquality>";
  struct Case {
    const char* what;
    std::string xml;
    HRESULT hr;
    long flag;         // flag of the first message, -1 for none
    std::string text;  // start of it
  } cases[] = {
      {"external DTD: read, not validated, noticed",
       "<?xml version='1.0'?><!DOCTYPE zelquality SYSTEM 'http://example.invalid/q.dtd'>" + body, S_OK, 2,
       "Document type names the external DTD"},
      {"internal subset that fits", "<?xml version='1.0'?><!DOCTYPE zelquality [<!ELEMENT zelquality ANY>"
                                    "<!ELEMENT spcvalue ANY><!ATTLIST spcvalue name CDATA #IMPLIED sgs CDATA #IMPLIED"
                                    " nsg CDATA #IMPLIED msg CDATA #IMPLIED><!ELEMENT sg ANY><!ELEMENT vals ANY>]>" + body,
       S_OK, -1, ""},
      {"internal subset that does not fit",
       "<?xml version='1.0'?><!DOCTYPE zelquality [<!ELEMENT zelquality EMPTY>]>" + body, E_FAIL, 0,
       "XML Parsing Error in "},
      {"external entity is not fetched",
       "<?xml version='1.0'?><!DOCTYPE zelquality [<!ENTITY x SYSTEM '/etc/hostname'>]><zelquality><spcvalue "
       "name='A' sgs='1'><sg><vals>&x;</vals></sg></spcvalue></zelquality>",
       E_FAIL, 0, "XML Parsing Error in "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.xml), c.hr) << c.what;
    if (c.flag < 0) {
      EXPECT_TRUE(Messages().empty()) << c.what;
      continue;
    }
    ASSERT_FALSE(Messages().empty()) << c.what;
    const char* text = nullptr;
    long flag = -1;
    errors_.GetMessage(0, &text, &flag);
    EXPECT_EQ(flag, c.flag) << c.what;
    EXPECT_NE(std::string(text).find(c.text), std::string::npos) << c.what << ": " << text;
  }
}

// The elements the evaluation adds take nothing from the file's document
// type, which could otherwise give each of them a default of any size.
TEST_F(Document, ElementsTheEvaluationAddsTakeNoDefaultsFromTheDocumentType) {
  ASSERT_EQ(Load("<?xml version='1.0'?><!DOCTYPE zelquality SYSTEM 'none.dtd' [<!ATTLIST histo pad CDATA 'wide'>"
                 "<!ATTLIST spcvalue unit CDATA 'mm'>]><zelquality>" +
                 kGood + "</zelquality>"),
            S_OK);
  EXPECT_EQ(Attr("spcvalue", "unit"), "mm");  // the file's own elements keep theirs
  ASSERT_NE(Nth("histo"), nullptr);
  EXPECT_EQ(Attr("histo", "pad"), "<absent>");
}

// Entities nested two deep: 300 times 300 expansions of a 2,000-character
// value, about 180 million characters from a file of under 5 KB, yet fewer
// expansions than the count limit alone allows. The elements are declared,
// so that only the entities can fail.
std::string EntityBomb(const std::string& root) {
  std::string refs0, refs1;
  for (int i = 0; i < 300; ++i) refs0 += "&a0;", refs1 += "&a1;";
  return "<?xml version='1.0'?><!DOCTYPE zelquality [<!ELEMENT zelquality ANY><!ELEMENT other ANY>"
         "<!ELEMENT spcvalue ANY><!ATTLIST spcvalue name CDATA #IMPLIED sgs CDATA #IMPLIED><!ENTITY a0 '" +
         std::string(2000, 'x') + "'><!ENTITY a1 '" + refs0 + "'><!ENTITY a2 '" + refs1 + "'>]>" + root;
}

TEST_F(Document, EntitiesThatExpandBeyondReasonAreRefused) {
  std::string shortUses;
  for (int i = 0; i < 2000; ++i) shortUses += "<spcvalue name='&n;' sgs='2'><sg><vals>&v;</vals></sg></spcvalue>";
  struct Case {
    const char* what;
    std::string xml;
    HRESULT hr;
  } cases[] = {
      {"in content", EntityBomb("<zelquality><other>&a2;</other></zelquality>"), E_FAIL},
      {"in an attribute", EntityBomb("<zelquality><spcvalue name='&a2;' sgs='2'/></zelquality>"), E_FAIL},
      // A few short entities, used many times over, are fine.
      {"short entities",
       "<?xml version='1.0'?><!DOCTYPE zelquality [<!ELEMENT zelquality ANY><!ELEMENT spcvalue ANY>"
       "<!ATTLIST spcvalue name CDATA #IMPLIED sgs CDATA #IMPLIED><!ELEMENT sg ANY><!ELEMENT vals ANY>"
       "<!ENTITY n 'Bore'><!ENTITY v '1 2'>]><zelquality>" + shortUses + "</zelquality>",
       S_OK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.xml), c.hr) << c.what << ": " << (Messages().empty() ? "" : Messages()[0]);
    if (c.hr == S_OK) {
      EXPECT_EQ(Attr("spcvalue", 1999, "name"), "Bore") << c.what;
      EXPECT_EQ(Attr("spcvalue", 1999, "nsg"), "1") << c.what;
      continue;
    }
    ASSERT_FALSE(Messages(0).empty()) << c.what;
    EXPECT_EQ(Messages(0)[0].rfind("XML Parsing Error in ", 0), 0u) << Messages(0)[0];
    EXPECT_NE(Messages(0)[0].find("entity expansions"), std::string::npos) << Messages(0)[0];
    EXPECT_EQ(doc_, nullptr) << c.what;
  }
}

TEST_F(Document, DocumentOutlivesItsLoader) {
  qx::XmlDocumentPtr held;
  {
    CQualityDataDoc doc;
    const std::string path = Path("keep.xml");
    std::ofstream(path) << Wrap(kGood);
    ASSERT_EQ(doc.LoadAndAnalyze(path.c_str(), &errors_), S_OK);
    doc.GetDocument(&held);
    std::remove(path.c_str());
  }
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held->getElementsByTagName(qx::XmlText("histo"))->getLength(), 0u);
}

TEST_F(Document, OneMeasurementByName) {
  const std::string xml = Wrap(ValueXml("name='A' sgs='2'", {"1 2"}) + "<spcxyz name='P'>" + kGood + kGood + kGood +
                               "</spcxyz>" + ValueXml("name='C' sgs='2'", {"1 2"}));
  const std::string path = Path("one.xml");
  std::ofstream(path) << xml;
  CQualityDataDoc doc;
  ASSERT_EQ(doc.Open(path.c_str(), &errors_), S_OK);
  ASSERT_EQ(doc.AnalyzeMeasurement("P", &errors_, nullptr), S_OK);
  std::remove(path.c_str());
  doc.GetDocument(&doc_);
  EXPECT_EQ(Attr("spcvalue", 0, "nsg"), "<absent>");
  EXPECT_EQ(Attr("spcvalue", 1, "nsg"), "2");
  EXPECT_EQ(Attr("spcxyz", "xyz_en"), "yes");
  EXPECT_EQ(Attr("spcvalue", 4, "nsg"), "<absent>");
}

// A file opened once and its measurements evaluated one by one: each
// writes its own results only (the first of a name), the same on a file
// opened for it alone, the failing one alone fails, and a name the file
// lacks finds nothing.
TEST_F(Document, OpenedFileEvaluatesEachMeasurementOnItsOwn) {
  const std::string xml =
      Wrap(ValueXml("name='A' sgs='2'", {"1 2", "2 3"}) + "<spcxyz name='P'>" + kGood + kGood + kGood + "</spcxyz>" +
           ValueXml("name='B' sgs='2'", {"1 x", "x 2"}) + ValueXml("name='A' sgs='2'", {"5 6"}) +
           ValueXml("name='C' sgs='2'", {"1 2"}));
  const std::string path = Path("opened.xml");
  std::ofstream(path) << xml;
  // What the evaluations wrote: every measurement's results, in order.
  auto written = [](const qx::XmlDocumentPtr& d) {
    std::string s;
    for (const char* tag : {"spcvalue", "spcxyz"}) {
      xercesc::DOMNodeList* all = d->getElementsByTagName(qx::XmlText(tag));
      for (XMLSize_t i = 0; i < all->getLength(); ++i) {
        auto* e = static_cast<xercesc::DOMElement*>(all->item(i));
        s += qx::XmlToUtf8(e->getAttribute(qx::XmlText("nsg"))) + qx::XmlToUtf8(e->getAttribute(qx::XmlText("xyz_en"))) + ",";
      }
    }
    return s;
  };
  // Per name: the result, what it writes (nsg of the seven spcvalue, then
  // xyz_en of the spcxyz) and how many messages it gives.
  struct Case {
    const char* name;
    HRESULT expected;
    const char* written;
    long messages;
  };
  const Case cases[] = {
      {"A", S_OK, "2,,,,,,,,", 0},    {"P", S_OK, ",2,2,2,,,,yes,", 0}, {"B", E_FAIL, ",,,,2,,,,", 1},
      {"C", S_OK, ",,,,,,1,,", 0},    {"Z", S_OK, ",,,,,,,,", 0},
  };
  CQualityDataDoc opened;
  ASSERT_EQ(opened.Open(path.c_str(), &errors_), S_OK);
  for (const Case& c : cases) {
    const char* name = c.name;
    const HRESULT expected = c.expected;
    CXmlErrorHandler openedErrors;
    CQualityDataDoc alone;
    ASSERT_EQ(alone.Open(path.c_str(), &openedErrors), S_OK) << name;
    xercesc::DOMNode* element = nullptr;
    EXPECT_EQ(alone.AnalyzeMeasurement(name, &openedErrors, &element), expected) << name;
    qx::XmlDocumentPtr b;
    alone.GetDocument(&b);
    EXPECT_EQ(written(b), c.written) << name;
    EXPECT_EQ(openedErrors.GetCount(), c.messages) << name;
    if (std::string(name) == "Z") {
      EXPECT_EQ(element, nullptr);
    } else {
      ASSERT_NE(element, nullptr) << name;
      EXPECT_EQ(qx::XmlToUtf8(static_cast<xercesc::DOMElement*>(element)->getAttribute(qx::XmlText("name"))), name);
    }
    EXPECT_EQ(opened.AnalyzeMeasurement(name, nullptr, nullptr), expected) << name << " after the others";
  }
  std::remove(path.c_str());
  opened.GetDocument(&doc_);
  // The first A only; the second stays as read.
  EXPECT_EQ(Attr("spcvalue", 0, "nsg"), "2");
  EXPECT_EQ(Attr("spcvalue", 5, "nsg"), "<absent>");
  EXPECT_EQ(Attr("spcvalue", 6, "nsg"), "1");
}

}  // namespace

namespace {

TEST_F(Document, SampleFileOfALineEvaluatesEveryKind) {
  std::ifstream in(qxtest::FixturePath("quality/line_a.xml"));
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  ASSERT_EQ(Load(text.str()), S_OK);
  // Relative limits around the target, the short subgroup removed.
  EXPECT_EQ(Attr("spcvalue", "lsl"), "12.450000");
  EXPECT_EQ(Attr("spcvalue", "rel"), "f");
  EXPECT_EQ(Attr("spcvalue", "nsg"), "5");
  EXPECT_EQ(Attr("spcvalue", "msg"), "1");
  EXPECT_EQ(Attr("sg", 3, "nm"), "1");
  EXPECT_NE(Attr("xbarr", "cpk"), "<absent>");
  EXPECT_NE(Attr("boxwhisker", "col"), "<absent>");
  // The point takes X's target and the histogram means of Y and Z.
  EXPECT_EQ(Attr("spcxyz", "tarxyz"), "100.000000, 50.050000, -5.000000");
  EXPECT_EQ(Attr("pchart", 0, "pbar"), "0.157895");  // 3 of 19
  EXPECT_EQ(Attr("qchart", "qbar"), "0.9");           // locked
  EXPECT_NE(Attr("qchart", "lclq"), "<absent>");
  EXPECT_EQ(Attr("qchart", "uclq"), "<absent>");
  EXPECT_TRUE(Messages(0).empty());
  EXPECT_THAT(Messages(2), ::testing::Contains("Bore diameter, subgroup 5: 2 values, subgroup size is 4. Subgroup removed."));
}

}  // namespace

namespace {

// Measurements of every shape the page meets, with and without limits and
// targets: varied, steadily rising past the limits, repeated values, short
// and missing values, relative limits, and coordinates with and without a
// target of their own.
std::string MeasurementsOfEveryShape() {
  std::vector<std::string> varied, rising, repeated;
  for (int g = 0; g < 40; ++g) {
    varied.push_back(std::to_string(10 + (g * 7) % 5 * 0.01) + " " + std::to_string(10 - (g * 3) % 4 * 0.01) + " " +
                     std::to_string(10 + (g % 3) * 0.02));
    rising.push_back(std::to_string(10 + g * 0.1) + " " + std::to_string(10.01 + g * 0.1) + " " +
                     std::to_string(10.02 + g * 0.1));
    repeated.push_back("1 2 3");
  }
  std::vector<std::string> gaps = varied;
  gaps[3] = "10";
  gaps[7] = "x 10 10";
  const std::string point = ValueXml("name='X' sgs='3' tar='1'", varied) + ValueXml("name='Y' sgs='3'", rising) +
                            ValueXml("name='Z' sgs='3'", repeated);
  return Wrap(ValueXml("name='Varied' sgs='3' lsl='9.9' usl='10.1' tar='10'", varied) +
              ValueXml("name='Rising' sgs='3' lsl='9' usl='11'", rising) + ValueXml("name='Same' sgs='3'", repeated) +
              ValueXml("name='Gaps' sgs='3' lsl='-0.1' usl='0.1' tar='10' rel='t'", gaps) +
              "<spcxyz name='Derived'>" + point + "</spcxyz><spcxyz name='Given' tarxyz='1, 2, 3'>" + point +
              "</spcxyz>");
}

// What the point page reads of a loaded document, a line a measurement:
// each variables measurement's limits, usable subgroups and moments, each
// coordinate measurement's target, and how many subgroups stay.
class PointPageRead : public QualityTest {
 protected:
  // Every element of the name, in document order (a list walked in order
  // costs one pass).
  xercesc::DOMNodeList* All(const char* tag) const { return doc_->getElementsByTagName(qx::XmlText(tag)); }
  std::vector<std::string> Figures() const {
    const auto text = [](xercesc::DOMNode* element, const char* name) {
      const xercesc::DOMAttr* a = element ? static_cast<xercesc::DOMElement*>(element)->getAttributeNode(qx::XmlText(name)) : nullptr;
      return std::string(" ") + name + "=" + (a ? qx::XmlToUtf8(a->getValue()) : "<absent>");
    };
    std::vector<std::string> out;
    xercesc::DOMNodeList* values = All("spcvalue");
    xercesc::DOMNodeList* histos = All("histo");
    for (XMLSize_t i = 0, n = values->getLength(); i < n; ++i) {
      std::string line = text(values->item(i), "name");
      for (const char* a : {"nsg", "msg", "lsl", "usl", "rel"}) line += text(values->item(i), a);
      for (const char* a : {"ns", "nm", "mn", "sd", "ms", "sk", "ku", "cp", "cpk"}) line += text(histos->item(i), a);
      out.push_back(line);
    }
    xercesc::DOMNodeList* points = All("spcxyz");
    for (XMLSize_t i = 0, n = points->getLength(); i < n; ++i)
      out.push_back(text(points->item(i), "name") + text(points->item(i), "tarxyz") + text(points->item(i), "xyz_en"));
    out.push_back("subgroups " + std::to_string(All("sg")->getLength()));
    return out;
  }
  // Nothing but those figures is written: no summary on a subgroup, no
  // bins, chart, rule or box-whisker.
  void ExpectOnlyTheFigures(const std::string& what) const {
    xercesc::DOMNodeList* subgroups = All("sg");
    for (XMLSize_t i = 0, n = subgroups->getLength(); i < n; ++i)
      EXPECT_EQ(subgroups->item(i)->getAttributes()->getLength(), 0u) << what << ", subgroup " << i;
    for (const char* result : {"xbarr", "xbars", "boxwhisker", "xrtr", "xstr", "rtr", "str"})
      EXPECT_FALSE(Nth(result)) << what << ": " << result;
    xercesc::DOMNodeList* histos = All("histo");
    for (XMLSize_t i = 0, n = histos->getLength(); i < n; ++i)
      EXPECT_FALSE(static_cast<xercesc::DOMElement*>(histos->item(i))->getAttributeNode(qx::XmlText("bincnt"))) << what;
  }
};

// What the page reads of each measurement comes out as the whole
// evaluation writes it; nothing else is written, nothing on a subgroup.
TEST_F(PointPageRead, WritesWhatThePageReadsAsTheWholeEvaluationDoes) {
  const std::string xml = MeasurementsOfEveryShape();
  ASSERT_EQ(Load(xml), S_OK) << (Messages(0).empty() ? "" : Messages(0)[0]);
  const std::vector<std::string> whole = Figures();
  ASSERT_EQ(Load(xml, "q.xml", true), S_OK) << (Messages(0).empty() ? "" : Messages(0)[0]);
  EXPECT_EQ(Figures(), whole);
  ExpectOnlyTheFigures("every shape");
}

// A quality file of a few measurements drawn from the seed: subgroups of
// one to five values, scattered, rising or repeated, now and then one short
// of a value or holding one that does not read; limits, a target, relative
// limits or none; and coordinates of three or four components, with a
// target of their own or without.
std::string DrawnMeasurements(unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::normal_distribution<double> noise(0.0, 0.05);
  const auto measurement = [&](const std::string& name) {
    const int size = 1 + pick(5), count = 1 + pick(30), shape = pick(3);
    std::vector<std::string> subgroups;
    for (int g = 0; g < count; ++g) {
      std::string vals;
      const int given = size > 1 && pick(12) == 0 ? size - 1 : size;
      for (int k = 0; k < given; ++k) {
        const double v = shape == 0 ? 10 + noise(rng) : shape == 1 ? 10 + 0.05 * g + 0.01 * k : 1.0 + k;
        char number[32];
        std::snprintf(number, sizeof number, "%.4f", v);
        vals += (k ? " " : "") + (pick(20) == 0 ? std::string("x") : std::string(number));
      }
      subgroups.push_back(vals);
    }
    std::string attrs = "name='" + name + "' sgs='" + std::to_string(size) + "'";
    const char* limits[] = {"", " lsl='9.9' usl='10.1'", " lsl='9.8' usl='10.4' tar='10'",
                            " lsl='-0.2' usl='0.2' tar='10' rel='t'"};
    return ValueXml(attrs + limits[pick(4)], subgroups);
  };
  std::string body;
  for (int m = 0, count = 1 + pick(4); m < count; ++m) {
    if (pick(3) == 0) {
      body += "<spcxyz name='P" + std::to_string(m) + "'" + (pick(2) ? " tarxyz='1, 2, 3'" : "") + ">";
      for (const char* axis : {"X", "Y", "Z"}) body += measurement(axis);
      if (pick(4) == 0) body += measurement("W");
      body += "</spcxyz>";
    } else {
      body += measurement("M" + std::to_string(m));
    }
  }
  return Wrap(body);
}

// Over drawn files: wherever the whole evaluation reads a file, the page's
// read does too, and writes the same figures and nothing more.
TEST_F(PointPageRead, DrawnFilesReadAsTheWholeEvaluationReadsThem) {
  constexpr unsigned kFiles = 60;
  unsigned compared = 0;
  for (unsigned seed = 1; seed <= kFiles; ++seed) {
    const std::string xml = DrawnMeasurements(seed);
    const std::string what = "seed " + std::to_string(seed);
    if (FAILED(Load(xml))) continue;
    const std::vector<std::string> whole = Figures();
    ASSERT_EQ(Load(xml, "q.xml", true), S_OK) << what << ": " << (Messages(0).empty() ? "" : Messages(0)[0]);
    EXPECT_EQ(Figures(), whole) << what;
    ExpectOnlyTheFigures(what);
    ++compared;
  }
  // Most files read: the property is not met by refusals.
  EXPECT_GE(compared, kFiles / 2);
}

}  // namespace
