/*
 * Checks the DOM helper functions and the XML error collector against small documents parsed from
 * memory. Tests get their nodes from Dom::Parse, which keeps the document in doc_, so the nodes
 * last until the next Parse or the end of the test. The typed attribute reads preload their
 * outputs to tell a written zero from an untouched variable. The write tests read the attribute
 * back or compare the element with one filled by Xerces itself.
 */
#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/DomHelpers.h"
#include "common/XmlErrorHandler.h"
#include "common/XmlSupport.h"

using xercesc::DOMNode;

namespace {

class Dom : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform_ = new qx::XmlPlatform; }
  static void TearDownTestSuite() {
    delete platform_;
    platform_ = nullptr;
  }
  void TearDown() override { doc_.reset(); }

  // Parses the text; the root element is returned.
  DOMNode* Parse(const std::string& xml, CXmlErrorHandler* errors = nullptr) {
    xercesc::XercesDOMParser parser;
    CXmlErrorHandler local;
    parser.setErrorHandler(errors ? errors : &local);
    // The source reads straight from xml without a copy, so xml must outlive parse(). The name
    // mem.xml is what the recorded error messages quote.
    xercesc::MemBufInputSource src(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "mem.xml");
    parser.parse(src);
    // Ownership moves out of the parser, which would otherwise delete the document on return. The
    // assignment also ends the document of an earlier Parse, and its nodes with it.
    doc_ = qx::AdoptDocument(parser.adoptDocument());
    return doc_ && doc_->getDocumentElement() ? doc_->getDocumentElement() : nullptr;
  }

  static qx::XmlPlatform* platform_;
  qx::XmlDocumentPtr doc_;
};
qx::XmlPlatform* Dom::platform_ = nullptr;

// Blanks, commas and newlines separate, and two commas in a row give no empty token, so "1.5,
// 2,,3" is three numbers. A bad token keeps its place as 0 with its flag set, so both lists stay
// the same length. Text on both sides of a child element is joined before it is split: "1 2" and
// "3" read as 1 and 23.
TEST_F(Dom, DoubleListFlagsTokensThatAreNotNumbers) {
  struct Case {
    const char* xml;
    std::vector<double> values;
    std::vector<char> missing;
  } cases[] = {
      {"<v>1.5, 2,,3\n0 abc</v>", {1.5, 2, 3, 0, 0}, {0, 0, 0, 0, 1}},
      {"<v>1,5 1.5e2 - NA 0.0</v>", {1, 5, 150, 0, 0, 0}, {0, 0, 0, 1, 1, 0}},
      // A token is a number whole or none: never its first digits.
      {"<v>-0 +0 0e1 12abc . 00.0</v>", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 0}},
      {"<v>50.009 5O.009 50.01x 1e-400</v>", {50.009, 0, 0, 0}, {0, 1, 1, 0}},
      // Non-finite readings are missing values, never values.
      {"<v>inf nan -infinity 1e999 4</v>", {0, 0, 0, 0, 4}, {1, 1, 1, 1, 0}},
      // Decimal only: a hexadecimal token is a missing value.
      {"<v>0x10 0X1p3 7</v>", {0, 0, 7}, {1, 1, 0}},
      // Only direct text children count; CDATA and comments are skipped.
      {"<v>1 2<![CDATA[ 9 ]]><!-- 8 --> 3</v>", {1, 2, 3}, {0, 0, 0}},
      {"<v>1 2<x/>3</v>", {1, 23}, {0, 0}},
      {"<v><!-- only --></v>", {}, {}},
  };
  for (const auto& c : cases) {
    DOMNode* root = Parse(c.xml);
    ASSERT_NE(root, nullptr) << c.xml;
    std::vector<double> v;
    std::vector<char> m;
    ASSERT_EQ(DomReadDoubleList(root, &v, &m), S_OK) << c.xml;
    EXPECT_EQ(v, c.values) << c.xml;
    EXPECT_EQ(m, c.missing) << c.xml;
  }
  // Both vectors start with an entry, so finding them empty shows that failure clears them. An
  // element without a child fails, unlike the one above that holds just a comment and gives S_OK
  // with empty lists.
  std::vector<double> v{1};
  std::vector<char> m{1};
  EXPECT_EQ(DomReadDoubleList(Parse("<v/>"), &v, &m), E_FAIL);
  EXPECT_TRUE(v.empty() && m.empty());
}

TEST_F(Dom, BoolListReadsVerdictWordsInAnyCase) {
  std::vector<char> v, m;
  ASSERT_EQ(DomReadBoolList(Parse("<v>Yes,OFF maybe 1 ON F 2</v>"), &v, &m), S_OK);
  // An unknown word such as maybe or 2 is stored as 1 with its missing flag set, so a value means
  // something only where the flag is 0.
  EXPECT_EQ(v, (std::vector<char>{1, 0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(m, (std::vector<char>{0, 0, 1, 0, 0, 0, 1}));
}

// A present attribute that does not read fails and sets the output to 0; an absent one fails and
// leaves the 77. Blanks around a number are accepted. The long reader stops at 32 bits even where
// long is wider: 2147483647 reads, 2147483648 is refused.
TEST_F(Dom, TypedAttributesReadWholeOrNotAtAll) {
  DOMNode* e = Parse(
      "<e z='0' zz='000' empty='' abc='abc' neg0='-0' sp0=' 0' n='12abc' big='2147483648' top='2147483647'"
      " plus='+7' frac='2.5' d0='-0.0' d1='0.000' de='0e0' dinf='inf' d2='2.5x' hex='0x10' dbig='1e999'"
      " dsp=' 2.5	'/>");
  struct LongCase {
    const char* name;
    HRESULT hr;
    long value;
  } longs[] = {{"z", S_OK, 0},         {"zz", S_OK, 0},          {"empty", E_FAIL, 0}, {"abc", E_FAIL, 0},
               {"neg0", S_OK, 0},      {"sp0", S_OK, 0},         {"n", E_FAIL, 0},     {"big", E_FAIL, 0},
               {"top", S_OK, INT32_MAX}, {"plus", S_OK, 7},      {"frac", E_FAIL, 0},  {"none", E_FAIL, 77}};
  for (const auto& c : longs) {
    long v = 77;
    EXPECT_EQ(DomGetAttributeLong(e, c.name, &v), c.hr) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  struct DoubleCase {
    const char* name;
    HRESULT hr;
    double value;
  } doubles[] = {{"d0", S_OK, 0.0},     {"d1", S_OK, 0.0},      {"empty", E_FAIL, 0.0}, {"abc", E_FAIL, 0.0},
                 {"de", S_OK, 0.0},     {"dinf", E_FAIL, 0.0},  {"d2", E_FAIL, 0.0},    {"hex", E_FAIL, 0.0},
                 {"dbig", E_FAIL, 0.0}, {"dsp", S_OK, 2.5},     {"frac", S_OK, 2.5},    {"none", E_FAIL, 77}};
  for (const auto& c : doubles) {
    double v = 77;
    EXPECT_EQ(DomGetAttributeDouble(e, c.name, &v), c.hr) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
}

// What the evaluations write a later step reads back: each figure as its
// "%.6f", each count whole.
TEST_F(Dom, WrittenFiguresReadBackWhole) {
  DOMNode* e = Parse("<e/>");
  for (double v : {0.0, -0.0, -1e-7, 2.5, -50.0101818, 123456789.1234565, 1e300, -1.7976931348623157e308}) {
    ASSERT_EQ(DomSetAttributeDouble(e, "x", v), S_OK) << v;
    double back = 77;
    std::string text;
    DomGetAttributeString(e, "x", &text);
    EXPECT_EQ(DomGetAttributeDouble(e, "x", &back), S_OK) << text;
    // Compared with the text and not with v, since six decimals lose digits: -1e-7 is written as
    // -0.000000 and reads back as zero.
    EXPECT_EQ(back, std::strtod(text.c_str(), nullptr)) << text;
  }
  for (long v : {0L, -3L, 25L, static_cast<long>(INT32_MAX), static_cast<long>(INT32_MIN)}) {
    ASSERT_EQ(DomSetAttributeLong(e, "n", v), S_OK);
    long back = 77;
    EXPECT_EQ(DomGetAttributeLong(e, "n", &back), S_OK) << v;
    EXPECT_EQ(back, v);
  }
}

TEST_F(Dom, BoolAttributeAndSettersRoundTrip) {
  DOMNode* e = Parse("<e a='ON' b='Y' c='1' d='no' f='2'/>");
  for (const char* n : {"a", "b", "c"}) {
    bool v = false;
    DomGetAttributeBool(e, n, &v);
    EXPECT_TRUE(v) << n;
  }
  // An unknown word, here 2, and an absent attribute both give false with S_OK, so the caller
  // cannot tell them from a plain no. v starts true to show that the output is written.
  for (const char* n : {"d", "f", "missing"}) {
    bool v = true;
    EXPECT_EQ(DomGetAttributeBool(e, n, &v), S_OK);
    EXPECT_FALSE(v) << n;
  }
  ASSERT_EQ(DomSetAttributeDouble(e, "x", 2.5), S_OK);
  ASSERT_EQ(DomSetAttributeBool(e, "t", true), S_OK);
  ASSERT_EQ(DomSetAttributeLong(e, "l", -3), S_OK);
  std::string s;
  DomGetAttributeString(e, "x", &s);
  EXPECT_EQ(s, "2.500000");
  DomGetAttributeString(e, "t", &s);
  EXPECT_EQ(s, "t");
  DomGetAttributeString(e, "l", &s);
  EXPECT_EQ(s, "-3");
  DOMNode* text = nullptr;
  DomAppendText(e, "hello");
  text = e->getLastChild();
  EXPECT_EQ(DomSetAttributeString(text, "x", "1"), E_FAIL);
  DomRemoveAttributes(e, {"x", "t", "nothere"});
  EXPECT_EQ(DomGetAttributeString(e, "x", &s), E_FAIL);
  EXPECT_EQ(DomGetAttributeString(e, "l", &s), S_OK);
}

TEST_F(Dom, ChildLookupSeesOnlyDirectChildrenInOrder) {
  DOMNode* root = Parse("<r><a i='1'><b/></a><b i='2'/><b i='3'/></r>");
  DOMNode* b = nullptr;
  // The first b in document order sits inside a and has no i, so reading 2 shows that the search
  // does not descend.
  ASSERT_EQ(DomFindChildElement(root, "b", &b), S_OK);
  std::string i;
  DomGetAttributeString(b, "i", &i);
  EXPECT_EQ(i, "2");
  CDomNodeArray all;
  ASSERT_EQ(DomGetChildElements(root, "b", &all), S_OK);
  EXPECT_EQ(all.count, 2);
  // Names match by case, and a failed search sets the output to null instead of leaving the
  // earlier node in it.
  EXPECT_EQ(DomFindChildElement(root, "B", &b), E_FAIL);
  EXPECT_EQ(b, nullptr);
  DOMNode* c = nullptr;
  ASSERT_EQ(DomFindOrAppendChildElement(root, "c", &c), S_OK);
  EXPECT_EQ(root->getLastChild(), c);
  DOMNode* again = nullptr;
  DomFindOrAppendChildElement(root, "c", &again);
  EXPECT_EQ(again, c);
  EXPECT_EQ(DomAppendChildElement(doc_.get(), "x", &c), E_FAIL);
  DomRemoveChildElements(root, "b");
  // The array still lists the two nodes just removed; once cleared, its count speaks for the new
  // search alone.
  all.Clear();
  DomGetChildElements(root, "b", &all);
  EXPECT_EQ(all.count, 0);
}

TEST_F(Dom, ErrorHandlerRecordsParserLinesAsErrorsAndNotesApart) {
  CXmlErrorHandler errors;
  // A message with flag 2 is a note and does not count as an error; the parser's message carries
  // flag 0, as checked below.
  errors.AddMessage("note", 2);
  EXPECT_FALSE(errors.HasErrors());
  Parse("<r><unclosed></r>", &errors);
  EXPECT_TRUE(errors.HasErrors());
  ASSERT_GE(errors.GetCount(), 2);
  const char* text = nullptr;
  long flag = -1;
  ASSERT_EQ(errors.GetMessage(1, &text, &flag), S_OK);
  // The 43 characters compared end just before the column, which is left open. Index 1 is the
  // parser's line because the note took 0.
  EXPECT_EQ(std::strncmp(text, "XML Parsing Error in mem.xml (line 1, char ", 43), 0) << text;
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(errors.GetMessage(-1, &text, &flag), E_FAIL);
  EXPECT_EQ(errors.GetMessage(errors.GetCount(), &text, &flag), E_FAIL);
  errors.Clear();
  EXPECT_EQ(errors.GetCount(), 0);
}

}  // namespace

namespace {

// The document as text, for comparing two trees.
std::string Serialized(DOMNode* node) {
  auto* impl = xercesc::DOMImplementationRegistry::getDOMImplementation(qx::XmlText("LS"));
  xercesc::DOMLSSerializer* writer = impl->createLSSerializer();
  xercesc::DOMLSOutput* out = impl->createLSOutput();
  xercesc::MemBufFormatTarget target;
  out->setByteStream(&target);
  writer->write(node, out);
  std::string text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  out->release();
  writer->release();
  return text;
}

TEST_F(Dom, WrittenAttributesAreOrdinaryNodes) {
  // More names than a new attribute list first holds, given out of order,
  // one of them already in the file and one rewritten.
  DOMNode* root = Parse("<r><a keep='1'/><a keep='1'/></r>");
  ASSERT_NE(root, nullptr);
  // written is filled by the helper and plain, its equal sibling, by Xerces, which makes plain the
  // pattern to match.
  auto* written = static_cast<xercesc::DOMElement*>(root->getFirstChild());
  auto* plain = static_cast<xercesc::DOMElement*>(written->getNextSibling());
  const std::vector<std::pair<const char*, const char*>> values = {
      {"sd", "0.5"}, {"mn", "2"}, {"r", "1"}, {"nm", "3"}, {"zz", "x"}, {"aa", "y"}, {"keep", "2"}, {"mn", "4"}};
  for (const auto& [name, value] : values) {
    ASSERT_EQ(DomSetAttributeString(written, name, value), S_OK) << name;
    plain->setAttribute(qx::XmlText(name), qx::XmlText(value));
  }
  EXPECT_TRUE(written->isEqualNode(plain));
  EXPECT_EQ(Serialized(written), Serialized(plain));

  xercesc::DOMNamedNodeMap* list = written->getAttributes();
  // Eight writes leave seven names: keep was in the file already and mn is written twice, the
  // later 4 replacing the 2.
  ASSERT_EQ(list->getLength(), 7u);
  std::string order;
  // Walks the links that equal text alone would not prove: the owner element, and a single text
  // child that points back at its attribute.
  for (XMLSize_t i = 0; i < list->getLength(); ++i) {
    auto* attr = static_cast<xercesc::DOMAttr*>(list->item(i));
    order += qx::XmlToUtf8(attr->getName()) + " ";
    EXPECT_EQ(attr->getOwnerElement(), written);
    ASSERT_NE(attr->getFirstChild(), nullptr);
    EXPECT_EQ(attr->getFirstChild()->getParentNode(), attr);
    EXPECT_EQ(attr->getFirstChild()->getNextSibling(), nullptr);
  }
  EXPECT_EQ(order, "aa keep mn nm r sd zz ");
  std::string s;
  DomGetAttributeString(written, "mn", &s);
  EXPECT_EQ(s, "4");

  // The nodes take the library's own editing and copying.
  written->removeAttribute(qx::XmlText("nm"));
  written->setAttribute(qx::XmlText("r"), qx::XmlText("9"));
  written->getAttributeNode(qx::XmlText("sd"))->getFirstChild()->setNodeValue(qx::XmlText("0.25"));
  EXPECT_EQ(Serialized(written), "<a aa=\"y\" keep=\"2\" mn=\"4\" r=\"9\" sd=\"0.25\" zz=\"x\"/>");
  DOMNode* copy = written->cloneNode(true);
  EXPECT_TRUE(copy->isEqualNode(written));
  // A clone has no parent, so it is released here instead of waiting for the document to go.
  copy->release();
  EXPECT_EQ(DomSetAttributeString(written, "bad name", "1"), E_FAIL);
}

TEST_F(Dom, DoublesAreWrittenAsTheFixedSixDigitFormat) {
  DOMNode* e = Parse("<e/>");
  ASSERT_NE(e, nullptr);
  // Ordinary values, halves of a millionth (exact and nearly), signs, zeros
  // and magnitudes past where millionths stay exact.
  const double cases[] = {10.001234,  -9.9876543, 0.0078125,  -0.0078125, 2.5e-7,   5e-7,
                          -5e-7,      1e-7,       -1e-9,      0.0,        -0.0,     1.0000005,
                          10.0000005, 0.1234565,  123456789.1234565,      4.5e9,    4503599627.370497,
                          9.1e15,     -1e300,     1e-300,     std::nextafter(0.0078125, 1.0),
                          std::nextafter(0.0078125, 0.0)};
  for (double v : cases) {
    char want[400];
    // snprintf sets the expected text, ties included: 0.0078125 is exactly 7812.5 millionths and
    // goes to the even 0.007812 under the default rounding, while the next double above it gives
    // 0.007813.
    std::snprintf(want, sizeof want, "%.6f", v);
    ASSERT_EQ(DomSetAttributeDouble(e, "x", v), S_OK);
    std::string got;
    DomGetAttributeString(e, "x", &got);
    EXPECT_EQ(got, want) << "value " << v;
  }
}

}  // namespace
