#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/XmlSupport.h"
#include "measurement/SpcSaxHandler.h"

namespace {

class SpcReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform_ = new qx::XmlPlatform; }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  HRESULT Parse(const std::string& xml) {
    const std::string path =
        ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml";
    std::ofstream(path, std::ios::binary) << xml;
    handler_.Reset();
    testing::internal::CaptureStderr();
    HRESULT hr = SpcParseFile(path.c_str(), &handler_);
    stderr_ = testing::internal::GetCapturedStderr();
    std::remove(path.c_str());
    return hr;
  }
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
  EXPECT_EQ(handler_.GetName(4, &name), E_FAIL);
  EXPECT_EQ(handler_.GetName(-1, &name), E_FAIL);
}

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
  EXPECT_EQ(Values(0), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Values(1), (std::vector<double>{0, 0, 0, 0, 0, 0})) << "no tarxyz: the zero target";
}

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
  int count = -1;
  handler_.GetCount(&count);
  EXPECT_EQ(count, 0) << "nothing of a foreign root is read";
}

TEST_F(SpcReader, ACoordinatePastTheDoubleRangeIsRefusedWithLineAndNumber) {
  EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n<zelquality>\n  <spcxyz name=\"Huge\" tarxyz=\"1e400, 0, 0\"/>\n"
                  "</zelquality>\n"),
            E_FAIL);
  ASSERT_EQ(handler_.Messages().size(), 1u);
  EXPECT_EQ(handler_.Messages()[0].rfind("Line 3, char ", 0), 0u) << handler_.Messages()[0];
  EXPECT_NE(handler_.Messages()[0].find("tarxyz \"1e400, 0, 0\" of the measurement \"Huge\" holds 1e400, beyond the "
                                        "range of numbers"),
            std::string::npos)
      << handler_.Messages()[0];
  EXPECT_NE(stderr_.find("ACoordinatePastTheDoubleRangeIsRefusedWithLineAndNumber.xml, line 3"), std::string::npos)
      << "the file is named: " << stderr_;
}

TEST_F(SpcReader, ErrorsGoToStandardErrorAndResetClearsEverything) {
  EXPECT_EQ(Parse("<zelquality><spcvalue name='A'></zelquality>"), E_FAIL);
  EXPECT_TRUE(handler_.HasErrors());
  EXPECT_NE(stderr_.find("\nFatal Error at file "), std::string::npos) << stderr_;
  EXPECT_NE(stderr_.find("\n  Message: "), std::string::npos);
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
    EXPECT_NE(stderr_.find("\nError at file "), std::string::npos) << stderr_;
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
      EXPECT_EQ(std::count(v.begin(), v.end(), 7.0), 0) << c.what;
    }
  }
}

TEST_F(SpcReader, EntitiesThatExpandBeyondReasonAreRefused) {
  std::string refs0, refs1;
  for (int i = 0; i < 300; ++i) refs0 += "&a0;", refs1 += "&a1;";
  EXPECT_EQ(Parse("<!DOCTYPE zelquality [<!ENTITY a0 '" + std::string(2000, 'x') + "'><!ENTITY a1 '" + refs0 +
                  "'><!ENTITY a2 '" + refs1 + "'>]><zelquality><spcvalue name='&a2;'/></zelquality>"),
            E_FAIL);
  EXPECT_TRUE(handler_.HasErrors());
  EXPECT_NE(stderr_.find("entity expansions"), std::string::npos) << stderr_.substr(0, 300);
}

}  // namespace
