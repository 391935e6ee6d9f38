/*
 * Checks the reader of measurement files on small XML texts, first by itself and then against the
 * full evaluation of the same file. Parse writes a text to a temporary file, resets the handler
 * and runs SpcParseFile, after which a test asks the handler by index for names, kinds, points and
 * left-out data. The later tests keep their file and load it a second time through
 * CQualityDataDoc, whose statistics must agree with what the handler reported. The XML platform
 * and the curve fit are set up once for the fixture's tests, and the handler is reset before each
 * parse.
 */
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/XmlErrorHandler.h"
#include "curvefit/CurveFit.h"
#include "common/XmlSupport.h"
#include "measurement/SpcSaxHandler.h"
#include "measurement/quality/QualityDataDoc.h"

namespace {

// Each test gets a new fixture and so its own handler_, while platform_ is static and shared by
// all of them.
class SpcReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform_ = new qx::XmlPlatform;
    // The whole evaluation fits the histogram's curve.
    ASSERT_EQ(RegisterCurveFit(), S_OK);
  }
  // Undoes the set-up in reverse order. It runs after the last test, when no fixture and no
  // handler is left.
  static void TearDownTestSuite() {
    RevokeCurveFit();
    delete platform_;
    platform_ = nullptr;
  }
  // The file is named after the running test, so tests do not overwrite each other's input and a
  // message that names the file can be matched. Standard error is captured around the parse alone,
  // and the capture has to end before the function returns.
  HRESULT Parse(const std::string& xml) {
    const std::string path =
        ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(path, std::ios::binary) << xml;
    handler_.Reset();
    testing::internal::CaptureStderr();
    HRESULT hr = SpcParseFile(path.c_str(), &handler_);
    stderr_ = testing::internal::GetCapturedStderr();
    std::remove(path.c_str());
    return hr;
  }
  // The six slots are two points of three coordinates. They start at -1, so a slot that GetValues
  // left unwritten would differ from the zeros expected for absent points.
  std::vector<double> Values(int i) {
    double v[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(handler_.GetValues(i, v), S_OK);
    return std::vector<double>(v, v + 6);
  }
  static qx::XmlPlatform* platform_;
  CSpcSaxHandler handler_;
  std::string stderr_;
};
qx::XmlPlatform* SpcReader::platform_ = nullptr;

// Four entries come out of the text. The spcvalue elements within P1 are its components and get no
// entry, its anchors are ignored in favour of tarxyz, and spcattp is skipped. V2 keeps its first
// two anchors and drops the third. The anchor kind is 2 only where a second anchor was read; V1
// without one still answers 1.
TEST_F(SpcReader, CollectsCoordinateAndValueMeasurementsInOrder) {
  ASSERT_EQ(Parse("<zelquality>"
                  "<spcxyz name='P1' tarxyz='1.5, 2, -3'><spcvalue name='x'/><spcvalue name='y'/>"
                  "<spcvalue name='z'><anchor xyz='9,9,9'/></spcvalue><anchor xyz='8,8,8'/></spcxyz>"
                  "<spcvalue name='V1'/>"
                  "<spcvalue name='V2'><anchor xyz='1 2 3'/><anchor xyz='4,5,6'/><anchor xyz='7,7,7'/></spcvalue>"
                  "<spcattp name='A'/>"
                  "<spcvalue><anchor xyz='1,1,1'/></spcvalue>"
                  "</zelquality>"),
            S_OK);
  int count = 0;
  handler_.GetCount(&count);
  ASSERT_EQ(count, 4);
  struct Row {
    const char* name;
    int kind, anchors;
    std::vector<double> values;
  } rows[] = {
      {"P1", CSpcSaxHandler::kXyz, 1, {1.5, 2, -3, 0, 0, 0}},
      {"V1", CSpcSaxHandler::kValue, 1, {0, 0, 0, 0, 0, 0}},
      {"V2", CSpcSaxHandler::kValue, 2, {1, 2, 3, 4, 5, 6}},
      {"", CSpcSaxHandler::kValue, 1, {1, 1, 1, 0, 0, 0}},  // no name: kept, lists stay parallel
  };
  for (int i = 0; i < 4; ++i) {
    std::string name;
    int kind = 0, anchors = 0;
    ASSERT_EQ(handler_.GetName(i, &name), S_OK);
    handler_.GetKind(i, &kind);
    handler_.GetAnchorKind(i, &anchors);
    EXPECT_EQ(name, rows[i].name);
    EXPECT_EQ(kind, rows[i].kind) << i;
    EXPECT_EQ(anchors, rows[i].anchors) << i;
    EXPECT_EQ(Values(i), rows[i].values) << i;
  }
  std::string name;
  // Valid indexes run from 0 to count - 1, here 0 to 3, and a step past either end answers E_FAIL.
  EXPECT_EQ(handler_.GetName(4, &name), E_FAIL);
  EXPECT_EQ(handler_.GetName(-1, &name), E_FAIL);
}

// Commas and white space both separate, and may also stand before the first number or after the
// last. Hexadecimal, inf and nan are refused although the C library's strtod would take them.
TEST(SpcParseTriple, ExactlyThreeNumbersEachAlone) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<double> values;
  } cases[] = {
      {"1.5, 2, -3", true, {1.5, 2, -3}}, {"1 2 3", true, {1, 2, 3}},     {"1, 2, 3 ", true, {1, 2, 3}},
      {" 1,2,3", true, {1, 2, 3}},         {"\t1,\n2 ,  3\n", true, {1, 2, 3}}, {"1e1,0,-0.5", true, {10, 0, -0.5}},
      {"7", false, {}},                    {" 1, 2", false, {}},            {"1,2,3,4", false, {}},
      {"a,b,c", false, {}},                {"1,2,3x", false, {}},           {"0x10, inf, 2", false, {}},
      {"", false, {}},                     {" , ", false, {}},
      // The double range: the largest double is a number, anything past it none.
      {"1.7976931348623157e308, -1.7e308, 0", true, {1.7976931348623157e308, -1.7e308, 0}},
      {"1e400, 0, 0", false, {}},          {"0, -1.8e308, 0", false, {}},  {"nan, 0, 0", false, {}},
      {"0, 0, inf", false, {}},
  };
  for (const auto& c : cases) {
    // A refused text must leave the output alone, even where three good numbers came first as in
    // "1,2,3,4". The -9 in each slot would reveal a partial write.
    double out[3] = {-9, -9, -9};
    EXPECT_EQ(CSpcSaxHandler::ParseTriple(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::vector<double>(out, out + 3), c.values) << c.text;
    } else {
      EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{-9, -9, -9})) << c.text;
    }
  }
}

TEST_F(SpcReader, EachPointGoesToItsOwnSlot) {
  // A blank at the end of the first anchor no longer shifts the second.
  ASSERT_EQ(Parse("<zelquality><spcvalue name='V'><anchor xyz='1,2,3 '/><anchor xyz=' 4 5 6'/></spcvalue>"
                  "<spcxyz name='P'/></zelquality>"),
            S_OK);
  // The blank after "1,2,3 " ends the third number and starts no fourth, so the second anchor
  // fills slots 3 to 5.
  EXPECT_EQ(Values(0), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values(1), (std::vector<double>{0, 0, 0, 0, 0, 0})) << "no tarxyz: the zero target";
}

// Each message must name the measurement at fault, or the root element that was expected, so that
// a user can find the place in the file.
TEST_F(SpcReader, BadPointOrRootIsAnErrorThatSaysWhy) {
  struct Case {
    const char* xml;
    const char* says;
  } cases[] = {
      {"<zelquality><spcxyz name='P7' tarxyz='7'/></zelquality>", "\"P7\""},
      {"<zelquality><spcvalue name='V2'><anchor xyz='1,2'/></spcvalue></zelquality>", "\"V2\""},
      {"<quality><spcvalue name='V'/></quality>", "zelquality"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.xml), E_FAIL) << c.xml;
    ASSERT_FALSE(handler_.Messages().empty()) << c.xml;
    EXPECT_NE(handler_.Messages()[0].find(c.says), std::string::npos) << handler_.Messages()[0];
  }
  // The handler still holds the last parse, so the foreign root has to remain the last case of the
  // table.
  int count = -1;
  handler_.GetCount(&count);
  EXPECT_EQ(count, 0) << "nothing of a foreign root is read";
}

TEST_F(SpcReader, ACoordinatePastTheDoubleRangeIsRefusedWithLineAndNumber) {
  EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n<zelquality>\n  <spcxyz name=\"Huge\" tarxyz=\"1e400, 0, 0\"/>\n"
                  "</zelquality>\n"),
            E_FAIL);
  ASSERT_EQ(handler_.Messages().size(), 1u);
  // rfind with position 0 matches only at the start of the message, so the line number has to come
  // first. The element stands on the third line, after the XML declaration and the root.
  EXPECT_EQ(handler_.Messages()[0].rfind("Line 3, char ", 0), 0u) << handler_.Messages()[0];
  EXPECT_NE(handler_.Messages()[0].find("tarxyz \"1e400, 0, 0\" of the measurement \"Huge\" holds 1e400, beyond the "
                                        "range of numbers"),
            std::string::npos)
      << handler_.Messages()[0];
  // Parse took the file name from the name of this test, so renaming the test means changing this
  // text too.
  EXPECT_NE(stderr_.find("ACoordinatePastTheDoubleRangeIsRefusedWithLineAndNumber.xml, line 3"), std::string::npos)
      << "the file is named: " << stderr_;
}

TEST_F(SpcReader, ErrorsGoToStandardErrorAndResetClearsEverything) {
  // The missing end tag makes the text ill-formed, which XML treats as a fatal error rather than
  // one the parser may continue from.
  EXPECT_EQ(Parse("<zelquality><spcvalue name='A'></zelquality>"), E_FAIL);
  EXPECT_TRUE(handler_.HasErrors());
  EXPECT_NE(stderr_.find("\nFatal Error at file "), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("\n  Message: "), std::string::npos);
  // Reset must drop the measurements and the errors together, or the good parse below would
  // inherit the failure of the one before.
  handler_.Reset();
  int count = -1;
  handler_.GetCount(&count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(handler_.HasErrors());
  // An external DTD is neither fetched nor validated against.
  EXPECT_EQ(Parse("<!DOCTYPE zelquality SYSTEM 'http://example.invalid/x.dtd'><zelquality><spcvalue name='A'/>"
                  "</zelquality>"),
            S_OK);
  handler_.GetCount(&count);
  EXPECT_EQ(count, 1);
}

// A nested measurement makes the parse fail but does not stop it: C, which follows the refused B,
// is still collected. Names, anchor kinds and values are stored by index, so an entry made for B
// in only one of them would give C the wrong data.
TEST_F(SpcReader, NestedMeasurementsAreRefusedAndTheListsStayParallel) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> names;  // the measurements kept
  } cases[] = {
      {"value in a value",
       "<spcvalue name='A'><anchor xyz='1,2,3'/><spcvalue name='B'><anchor xyz='7,7,7'/></spcvalue></spcvalue>"
       "<spcvalue name='C'/>",
       {"A", "C"}},
      {"point in a value", "<spcvalue name='A'><spcxyz name='P' tarxyz='7,7,7'/></spcvalue>", {"A"}},
      {"point in a point", "<spcxyz name='P' tarxyz='1,2,3'><spcxyz name='Q' tarxyz='7,7,7'/></spcxyz>", {"P"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse("<zelquality>" + c.body + "</zelquality>"), E_FAIL) << c.what;
    EXPECT_TRUE(handler_.HasErrors()) << c.what;
    // The line break before "Error" rules out "Fatal Error": the text is well-formed, and only its
    // structure is refused.
    EXPECT_NE(stderr_.find("\nError at file "), std::string::npos) << stderr_;
    // names[0] is the enclosing measurement in each case, and the message names that one.
    EXPECT_NE(stderr_.find("inside the measurement \"" + c.names[0] + "\": measurements cannot be nested"),
              std::string::npos)
        << stderr_;
    int count = 0;
    handler_.GetCount(&count);
    ASSERT_EQ(count, static_cast<int>(c.names.size())) << c.what;
    for (int i = 0; i < count; ++i) {
      std::string name;
      int anchors = 0;
      EXPECT_EQ(handler_.GetName(i, &name), S_OK);
      EXPECT_EQ(name, c.names[i]) << c.what;
      EXPECT_EQ(handler_.GetAnchorKind(i, &anchors), S_OK) << c.what;
      // The nested one's numbers never reach the open measurement.
      const std::vector<double> v = Values(i);
      // 7 appears only in the nested elements, so a single 7 here would mean their numbers had
      // leaked outwards.
      EXPECT_EQ(std::count(v.begin(), v.end(), 7.0), 0) << c.what;
    }
  }
}

// The input is short but grows by levels: a2 holds 300 references to a1, which holds 300 to a0,
// which is 2000 characters long. Expanded in full, the name would take 300 * 300 * 2000 = 180
// million characters, so the parser has to give up on the way.
TEST_F(SpcReader, EntitiesThatExpandBeyondReasonAreRefused) {
  std::string refs0, refs1;
  for (int i = 0; i < 300; ++i) refs0 += "&a0;", refs1 += "&a1;";
  EXPECT_EQ(Parse("<!DOCTYPE zelquality [<!ENTITY a0 '" + std::string(2000, 'x') + "'><!ENTITY a1 '" + refs0 +
                  "'><!ENTITY a2 '" + refs1 + "'>]><zelquality><spcvalue name='&a2;'/></zelquality>"),
            E_FAIL);
  EXPECT_TRUE(handler_.HasErrors());
  // Only the start of the captured text is shown on failure, as it could be very long.
  EXPECT_NE(stderr_.find("entity expansions"), std::string::npos) << stderr_.substr(0, 300);
}

// The subgroup lines of one measurement, each with what the import says it
// leaves out of it (nothing: null) and the values the evaluation takes from
// it. The import names each line and value the evaluation leaves out, with
// its line, and the evaluation's own figures of the same file agree: the
// subgroups it removes, the missing values it counts, the mean of what it
// keeps.
TEST_F(SpcReader, SaysWhichLinesAndValuesTheEvaluationLeavesOut) {
  struct Row {
    const char* line;
    const char* said;  // after "line <n>: subgroup <k> of "Bore"", or null
    std::vector<double> kept;
  } rows[] = {
      {"<sg><vals>50.010 50.012 50.008 50.011 50.009</vals></sg>", nullptr, {50.010, 50.012, 50.008, 50.011, 50.009}},
      {"<sg><vals>50.01 50.02 50.03 50.04</vals></sg>", " holds 4 values, its size is 5: the subgroup is left out", {}},
      {"<sg><vals>1 2 3 4 5 6</vals></sg>", " holds 6 values, its size is 5: the subgroup is left out", {}},
      {"<sg><vals>50.011, 50.009, 50,014, 50.010, 50.012</vals></sg>",
       " holds 6 values, its size is 5 (\"50,014\" is read as several values: a comma separates values): the "
       "subgroup is left out",
       {}},
      {"<sg><vals>50.008, ja, 50.010, 50.012, 50.011</vals></sg>", ": \"ja\" is not a number: the value is left out",
       {50.008, 50.010, 50.012, 50.011}},
      {"<sg><vals> </vals></sg>", " holds no values: the subgroup is left out", {}},
      {"<sg><vals>* NA - x *</vals></sg>", " holds only missing values: the subgroup is left out", {}},
      // Text alone is read: the CDATA section is none of the values.
      {"<sg><vals><![CDATA[7 7 7 7 7 7]]>50.009 50.011 50.010 50.008 50.012</vals></sg>", nullptr,
       {50.009, 50.011, 50.010, 50.008, 50.012}},
      {"<sg><other>1 2</other><vals>50 50 50 <b>9</b>50 50</vals><vals>1</vals></sg>", nullptr, {50, 50, 50, 50, 50}},
  };
  std::string xml = "<zelquality>\n<spcvalue name=\"Bore\" sgs=\"5\">\n";
  // Each row takes exactly one line of the file, which is what lets the expected line numbers be
  // computed from the row index.
  for (const Row& r : rows) xml += std::string(r.line) + "\n";
  // A value on a later line of a subgroup of several lines is named there.
  xml += "<sg><vals>50.010\n50.011\n?\n50.009\n50.010</vals></sg>\n</spcvalue>\n</zelquality>\n";
  const int firstLine = 3;
  const std::string path = ::testing::TempDir() + "/left_out.xml";
  std::ofstream(path, std::ios::binary) << xml;
  handler_.Reset();
  testing::internal::CaptureStderr();
  // Calls SpcParseFile directly because Parse deletes its file, and the evaluation below has to
  // read the same one.
  ASSERT_EQ(SpcParseFile(path.c_str(), &handler_), S_OK);
  testing::internal::GetCapturedStderr();

  std::vector<std::string> said;
  // The subgroup appended after the table is counted in advance: one missing value for its "?" and
  // four values with their sum.
  long removed = 0, missing = 1, values = 4;
  double sum = 50.010 + 50.011 + 50.009 + 50.010;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    if (r.said)
      said.push_back("line " + std::to_string(firstLine + i) + ": subgroup " + std::to_string(i + 1) +
                     " of \"Bore\"" + r.said);
    // An empty kept list means that the whole subgroup is removed, and its values then do not
    // count as missing. Only the "ja" row misses one of its five, so the totals come to 5
    // subgroups removed, 2 values missing and 23 values kept.
    if (r.kept.empty()) ++removed;
    if (!r.kept.empty()) missing += 5 - static_cast<long>(r.kept.size());
    for (double v : r.kept) sum += v, ++values;
  }
  said.push_back("line " + std::to_string(firstLine + std::size(rows) + 2) + ": subgroup " +
                 std::to_string(std::size(rows) + 1) + " of \"Bore\": \"?\" is not a number: the value is left out");
  const CSpcSaxHandler::LeftOut* left = handler_.LeftOutOf(0);
  ASSERT_NE(left, nullptr);
  // The comparison can be complete because the seven expected lines are fewer than the number the
  // handler keeps.
  EXPECT_EQ(left->first, said);
  EXPECT_EQ(left->count, static_cast<long>(said.size()));

  CQualityDataDoc doc;
  CXmlErrorHandler errors;
  ASSERT_EQ(doc.LoadMeasuredData(path.c_str(), &errors), S_OK);
  qx::XmlDocumentPtr evaluated;
  doc.GetDocument(&evaluated);
  auto* bore = static_cast<xercesc::DOMElement*>(evaluated->getElementsByTagName(u"spcvalue")->item(0));
  auto* histo = static_cast<xercesc::DOMElement*>(bore->getElementsByTagName(u"histo")->item(0));
  // stod throws on an empty string, so an attribute that the evaluation did not write fails the
  // test instead of reading as zero.
  const auto number = [](xercesc::DOMElement* e, const char16_t* name) {
    return std::stod(qx::XmlToUtf8(e->getAttribute(name)));
  };
  EXPECT_EQ(number(bore, u"msg"), removed);
  // Of the ten subgroups, nine from the table and one appended, five are removed and five remain.
  EXPECT_EQ(number(bore, u"nsg"), static_cast<double>(std::size(rows)) + 1 - static_cast<double>(removed));
  EXPECT_EQ(number(histo, u"nm"), missing);
  EXPECT_EQ(number(histo, u"ns"), values);
  EXPECT_NEAR(number(histo, u"mn"), sum / static_cast<double>(values), 1e-6);
  std::remove(path.c_str());
}

// What leaves a whole measurement unevaluated is said of it, and the
// components of a coordinate measurement are read as the measurement's
// own; a clean measurement says nothing. Past the first few, the count.
TEST_F(SpcReader, SaysWhatLeavesAMeasurementOutAndCountsPastTheFirstFew) {
  // Each subgroup holds one value where two are expected, so each of the 25 gives one line of its
  // own.
  std::string many = "<spcvalue name='Many' sgs='2'>";
  for (int i = 0; i < 25; ++i) many += "<sg><vals>1</vals></sg>";
  many += "</spcvalue>";
  ASSERT_EQ(Parse("<zelquality>\n"
                  "<spcvalue name='Clean' sgs='2'><sg><vals>1 2</vals></sg></spcvalue>\n"
                  "<spcvalue name='Unsized' sgs='two'><sg><vals>1 2</vals></sg></spcvalue>\n"
                  "<spcxyz name='P'><spcvalue name='P x' sgs='2'><sg><vals>1 x</vals></sg></spcvalue>\n"
                  "<spcvalue name='P y' sgs='2'><sg><vals>1 1e999</vals></sg><sg/><sg><vals/></sg></spcvalue>"
                  "</spcxyz>\n" +
                  many + "\n</zelquality>\n"),
            S_OK);
  // Indexes count whole measurements: Clean is 0, Unsized 1, P 2 and Many 3. The components "P x"
  // and "P y" have none of their own, and what is said of them is found under P.
  EXPECT_EQ(handler_.LeftOutOf(0), nullptr);
  const CSpcSaxHandler::LeftOut* unsized = handler_.LeftOutOf(1);
  ASSERT_NE(unsized, nullptr);
  EXPECT_EQ(unsized->first, std::vector<std::string>{"line 3: \"Unsized\" has no subgroup size (sgs) that reads as a "
                                                     "whole number: none of its values is taken"});
  const CSpcSaxHandler::LeftOut* xyz = handler_.LeftOutOf(2);
  ASSERT_NE(xyz, nullptr);
  // The lines follow the order of the file, and the verdict on a component comes after those on
  // its subgroups. "P x" gets one because its only subgroup lost a value, which leaves no complete
  // subgroup.
  EXPECT_EQ(xyz->first, (std::vector<std::string>{
                            "line 4: subgroup 1 of \"P x\": \"x\" is not a number: the value is left out",
                            "line 4: every subgroup of \"P x\" that is kept misses a value: \"P x\" cannot be "
                            "evaluated",
                            "line 5: subgroup 1 of \"P y\": \"1e999\" is beyond the range of numbers: the value is "
                            "left out",
                            "line 5: subgroup 2 of \"P y\" has no vals element: \"P y\" cannot be evaluated",
                            "line 5: subgroup 3 of \"P y\" has an empty vals element: \"P y\" cannot be evaluated",
                            "line 5: every subgroup of \"P y\" that is kept misses a value: \"P y\" cannot be "
                            "evaluated",
                        }));
  const CSpcSaxHandler::LeftOut* counted = handler_.LeftOutOf(3);
  ASSERT_NE(counted, nullptr);
  // count goes on after the list is full: 25 lines were due and only the first ones are stored,
  // the last of them for subgroup 10.
  EXPECT_EQ(counted->count, 25);
  EXPECT_EQ(counted->first.size(), CSpcSaxHandler::kLeftOutKept);
  EXPECT_EQ(counted->first.back(), "line 6: subgroup 10 of \"Many\" holds 1 value, its size is 2: the subgroup is "
                                   "left out");
  handler_.Reset();
  // After Reset the index no longer exists, and LeftOutOf answers null for it just as it does for
  // a clean measurement.
  EXPECT_EQ(handler_.LeftOutOf(3), nullptr);
}

// The file at path evaluated whole, as the display evaluates it.
struct Evaluated {
  HRESULT hr = E_FAIL;
  CQualityDataDoc doc;
  xercesc::DOMElement* measurement = nullptr;
  std::vector<std::string> errors;
};
// Leaves measurement null and errors empty if Open fails, so callers must check hr before they use
// the node. Only the messages of the analysis are passed on; they are copied into strings because
// the handler ends with this function.
void Evaluate(const std::string& path, const char* name, Evaluated* out) {
  CXmlErrorHandler opened;
  if (FAILED(out->doc.Open(path.c_str(), &opened))) return;
  CXmlErrorHandler errors;
  xercesc::DOMNode* node = nullptr;
  out->hr = out->doc.AnalyzeMeasurement(name, &errors, &node);
  out->measurement = static_cast<xercesc::DOMElement*>(node);
  for (long i = 0; i < errors.GetCount(); ++i) {
    const char* text = nullptr;
    long flag = 0;
    if (SUCCEEDED(errors.GetMessage(i, &text, &flag)) && text) out->errors.push_back(text);
  }
}

// Throws if the attribute is missing or not numeric, which ends the test as failed.
double NumberOf(xercesc::DOMElement* e, const char16_t* attribute) {
  return std::stod(qx::XmlToUtf8(e->getAttribute(attribute)));
}

// getElementsByTagName searches all levels below e in document order, so this is the first
// descendant of that name and not necessarily a direct child. The result is null if there is none,
// and e itself must not be null.
xercesc::DOMElement* Child(xercesc::DOMElement* e, const char16_t* name) {
  return static_cast<xercesc::DOMElement*>(e->getElementsByTagName(name)->item(0));
}

// Mistyped values, one past the range and subgroups that hold no text:
// the notice names each with its line, and the statistics are those of the
// values kept.
TEST_F(SpcReader, ValuesThatAreNoNumbersWholeAreNamedAndTheRestEvaluated) {
  // Some of the mistyped values look right at first sight: 5O.009 contains the letter O and 50.0l0
  // a small L. Two subgroups run over a line break, one within its values and one within a
  // comment, so the value to be named stands on a later line than its sg element.
  const std::string xml =
      "<?xml version='1.0'?>\n"
      "<zelquality>\n"
      "<spcvalue name='Bore' sgs='5' lsl='49.98' usl='50.03' tar='50.005'>\n"
      "<sg><vals>50.010, 50.012, 50.008, 50.011, 50.009</vals></sg>\n"
      "<sg><vals>50.011, 5O.009, 50.010, 50.012, 50.010</vals></sg>\n"
      "<sg><vals>50.008, 50.01x, 50.010, 50.012, 50.011</vals></sg>\n"
      "<sg><vals>50.009, 50.011,\n1e999, 50.008, 50.012</vals></sg>\n"
      "<sg><vals> </vals></sg>\n"
      "<sg><vals><!-- not measured --></vals></sg>\n"
      "<sg><vals><![CDATA[60.011 60.009 60.010 60.012 60.010]]></vals></sg>\n"
      "<sg><vals>50.010 <!-- two\nlines --> 50.011 50.0l0 50.009 50.012</vals></sg>\n"
      "<sg><vals>50.012 50.010 50.011 50.009 50.010</vals></sg>\n"
      "</spcvalue>\n</zelquality>\n";
  // What should survive, written out by hand: six of the nine subgroups with 26 values, four of
  // them one value short. The other three hold only a blank, a comment or a CDATA section, which
  // gives the 3 expected for msg.
  const std::vector<std::vector<double>> kept = {
      {50.010, 50.012, 50.008, 50.011, 50.009}, {50.011, 50.010, 50.012, 50.010},
      {50.008, 50.010, 50.012, 50.011},         {50.009, 50.011, 50.008, 50.012},
      {50.010, 50.011, 50.009, 50.012},         {50.012, 50.010, 50.011, 50.009, 50.010}};
  const std::string path = ::testing::TempDir() + "/typed.xml";
  std::ofstream(path, std::ios::binary) << xml;
  handler_.Reset();
  testing::internal::CaptureStderr();
  ASSERT_EQ(SpcParseFile(path.c_str(), &handler_), S_OK);
  testing::internal::GetCapturedStderr();
  const CSpcSaxHandler::LeftOut* left = handler_.LeftOutOf(0);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->first,
            (std::vector<std::string>{
                "line 5: subgroup 2 of \"Bore\": \"5O.009\" is not a number: the value is left out",
                "line 6: subgroup 3 of \"Bore\": \"50.01x\" is not a number: the value is left out",
                "line 8: subgroup 4 of \"Bore\": \"1e999\" is beyond the range of numbers: the value is left out",
                "line 9: subgroup 5 of \"Bore\" holds no values: the subgroup is left out",
                "line 10: subgroup 6 of \"Bore\" holds no values: the subgroup is left out",
                "line 11: subgroup 7 of \"Bore\" holds no values: the subgroup is left out",
                "line 13: subgroup 8 of \"Bore\": \"50.0l0\" is not a number: the value is left out",
            }));

  Evaluated e;
  Evaluate(path, "Bore", &e);
  ASSERT_EQ(e.hr, S_OK);
  // These are doubles so that the quotients below are not cut to whole numbers.
  double sum = 0, n = 0, missing = 0, means = 0, whole = 0;
  for (const auto& subgroup : kept) {
    double inside = 0;
    for (double v : subgroup) sum += v, inside += v, ++n;
    missing += 5 - static_cast<double>(subgroup.size());
    // The X-bar chart takes only the subgroups that miss nothing.
    if (subgroup.size() == 5) means += inside / 5, ++whole;
  }
  const double mean = sum / n;
  double squares = 0;
  for (const auto& subgroup : kept)
    for (double v : subgroup) squares += (v - mean) * (v - mean);
  xercesc::DOMElement* histo = Child(e.measurement, u"histo");
  ASSERT_NE(histo, nullptr);
  EXPECT_EQ(NumberOf(e.measurement, u"nsg"), static_cast<double>(kept.size()));
  EXPECT_EQ(NumberOf(e.measurement, u"msg"), 3);
  EXPECT_EQ(NumberOf(histo, u"ns"), n);
  EXPECT_EQ(NumberOf(histo, u"nm"), missing);
  EXPECT_NEAR(NumberOf(histo, u"mn"), mean, 1e-6);
  // Divides by n - 1, here 25: the standard deviation of a sample.
  EXPECT_NEAR(NumberOf(histo, u"sd"), std::sqrt(squares / (n - 1)), 1e-6);
  EXPECT_NEAR(NumberOf(Child(e.measurement, u"xbarr"), u"xbb"), means / whole, 1e-6);
  EXPECT_EQ(qx::XmlToUtf8(Child(e.measurement, u"boxwhisker")->getAttribute(u"col")), "G");
  std::remove(path.c_str());
}

// What the notice says of a measurement is what its evaluation does: a
// measurement it says cannot be evaluated fails, one it does not fails
// not, and the subgroups and values it leaves out are those the
// evaluation removes and misses.
TEST_F(SpcReader, TheNoticeSaysWhatTheEvaluationDoes) {
  const char* const cases[] = {
      "<sg><vals>1 2</vals></sg><sg><vals>2 3</vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals><!-- none --></vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals><![CDATA[5 6]]></vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals><?pi 5 6?></vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals><b>5 6</b></vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals>3<!-- c -->4</vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals>3 <![CDATA[9]]>4</vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals></vals></sg>",
      "<sg><vals>1 2</vals></sg><sg><vals/></sg>",
      "<sg><vals>1 2</vals></sg><sg/>",
      "<sg><vals>1 2</vals></sg><sg><vals>2 5O.009</vals></sg>",
      "<sg><vals>1 50.01x</vals></sg>",
      "<sg><vals>1 1e999</vals></sg><sg><vals>1 3</vals></sg>",
      "<sg><vals>1 1e999</vals></sg><sg><vals>- 3</vals></sg>",
      "<sg><vals>1 2 3</vals></sg><sg><vals>1 2</vals></sg>",
      "<sg><vals>* NA</vals></sg><sg><vals>1 2</vals></sg>",
      "<sg><vals>-0 +0</vals></sg><sg><vals>0e1 .5</vals></sg>",
  };
  for (const char* subgroups : cases) {
    SCOPED_TRACE(subgroups);
    const std::string path = ::testing::TempDir() + "/said.xml";
    std::ofstream(path, std::ios::binary) << "<zelquality>\n<spcvalue name='V' sgs='2'>" << subgroups
                                          << "</spcvalue>\n</zelquality>\n";
    handler_.Reset();
    testing::internal::CaptureStderr();
    ASSERT_EQ(SpcParseFile(path.c_str(), &handler_), S_OK);
    testing::internal::GetCapturedStderr();
    // These stay at zero if LeftOutOf answers null, so a measurement without a notice must
    // evaluate with nothing removed and nothing missing.
    bool unevaluated = false;
    int subgroupsOut = 0, valuesOut = 0;
    if (const CSpcSaxHandler::LeftOut* left = handler_.LeftOutOf(0))
      for (const std::string& said : left->first) {
        // The kind of each line is recognised by its wording, so a changed phrase in the handler
        // has to be changed here as well. The tallies see only the stored lines, so a case must
        // not produce more of them than the handler keeps.
        unevaluated = unevaluated || said.find("cannot be evaluated") != std::string::npos;
        subgroupsOut += said.find("the subgroup is left out") != std::string::npos;
        valuesOut += said.find("the value is left out") != std::string::npos;
      }
    Evaluated e;
    Evaluate(path, "V", &e);
    EXPECT_EQ(unevaluated, FAILED(e.hr)) << (e.errors.empty() ? "" : e.errors.back());
    // The node is read only after a success, since a failed evaluation may have left it null.
    if (SUCCEEDED(e.hr)) {
      EXPECT_EQ(NumberOf(e.measurement, u"msg"), subgroupsOut);
      xercesc::DOMElement* histo = Child(e.measurement, u"histo");
      // Without a histo element the number of missing values is taken as zero, and the notice must
      // then name none.
      EXPECT_EQ(histo ? NumberOf(histo, u"nm") : 0.0, valuesOut);
    }
    std::remove(path.c_str());
  }
}

// The limits and other numbers of a measurement that do not read are named
// as the evaluation takes them: as absent, or past the range as its end.
TEST_F(SpcReader, NumbersOfAMeasurementThatDoNotReadAreNamed) {
  ASSERT_EQ(Parse("<zelquality>\n"
                  "<spcvalue name='V' sgs='2' lsl='49.98x' usl='' tar='50' tipmin='1e999' mu='0,001' clsig='2.5'>"
                  "<sg><vals>1 2</vals></sg></spcvalue>\n"
                  "<spcvalue name='W' sgs=' 2 ' lsl='-1' usl='+1e1' clsig='3'><sg><vals>1 2</vals></sg></spcvalue>\n"
                  "</zelquality>\n"),
            S_OK);
  const CSpcSaxHandler::LeftOut* left = handler_.LeftOutOf(0);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->first, (std::vector<std::string>{
                             "line 2: lsl of \"V\": \"49.98x\" is not a number: no lsl is taken",
                             "line 2: usl of \"V\": \"\" is empty: no usl is taken",
                             "line 2: tipmin of \"V\": \"1e999\" is beyond the range of numbers: \"V\" cannot be "
                             "evaluated",
                             "line 2: mu of \"V\": \"0,001\" is not a number: no mu is taken",
                             "line 2: clsig of \"V\": \"2.5\" is not a whole number: no clsig is taken",
                         }));
  // Blanks around a number, a sign and an exponent are all accepted, so " 2 ", "-1" and "+1e1"
  // give no notice.
  EXPECT_EQ(handler_.LeftOutOf(1), nullptr);
}

}  // namespace
