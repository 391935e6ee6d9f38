// The bounds on what attribute defaults add to a parse and on the
// attributes of one element, at their edges: each bound just inside and
// just past.
#include <gtest/gtest.h>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include <string>

#include "common/XmlDefaultLimit.h"
#include "common/XmlSupport.h"

namespace {

struct Outcome {
  bool refused = false;
  std::string refusal;
};

// Parses a document whose internal subset holds the declarations and whose
// root holds that many <e/> elements, each giving the attributes.
Outcome Parse(const std::string& declarations, int elements, const std::string& given = "") {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n" + declarations + "]>\n<r>";
  for (int i = 0; i < elements; ++i) text += "<e" + given + "/>";
  text += "</r>\n";
  qx::XmlDefaultLimited<xercesc::SAXParser> parser;
  // The event parser tells its elements only while a handler listens.
  xercesc::HandlerBase listener;
  parser.setDocumentHandler(&listener);
  parser.setValidationScheme(xercesc::SAXParser::Val_Never);
  parser.setLoadExternalDTD(false);
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "doc");
  try {
    parser.parse(source);
  } catch (const qx::XmlElementsExceeded&) {
    return {true, parser.Defaults().Refusal("doc.xml")};
  }
  return {};
}

// Names a0 .. a<n-1>, each with an empty default.
std::string ManyDefaults(int n) {
  std::string out = "<!ATTLIST e";
  for (int i = 0; i < n; ++i) out += " a" + std::to_string(i) + " CDATA \"\"";
  return out + ">\n";
}

TEST(XmlDefaultLimit, EachBoundJustInsideAndJustPast) {
  constexpr std::size_t kText = qx::kXmlMaxDefaultText;
  constexpr int kAttributes = static_cast<int>(qx::kXmlMaxDefaultAttributes);
  // Name and value together: "pad" and the rest of the text.
  const std::string whole = "<!ATTLIST e pad CDATA \"" + std::string(kText - 3, 'x') + "\">\n";
  const std::string half = "<!ATTLIST e pad CDATA \"" + std::string(kText / 2 - 3, 'x') + "\">\n";
  const struct {
    const char* name;
    std::string declarations;
    int elements;
    const char* refusal;  // nullptr: read
  } cases[] = {
      {"no defaults", "<!ATTLIST e a CDATA #IMPLIED b CDATA #REQUIRED>\n", 1000, nullptr},
      {"the whole text on one element", whole, 1, nullptr},
      {"the whole text on two elements", whole, 2, "add more than 4194304 characters"},
      {"half the text on each of two elements", half, 2, nullptr},
      {"and on a third", half, 3, "add more than 4194304 characters"},
      {"a fixed value counts as a default", "<!ATTLIST e pad CDATA #FIXED \"" + std::string(kText, 'x') + "\">\n", 1,
       "add more than 4194304 characters"},
      {"every attribute allowed, a thousand on each element", ManyDefaults(1000), kAttributes / 1000, nullptr},
      {"and one element more", ManyDefaults(1000), kAttributes / 1000 + 1, "add more than 100000 attributes"},
  };
  const qx::XmlPlatform platform;
  for (const auto& c : cases) {
    const Outcome outcome = Parse(c.declarations, c.elements);
    EXPECT_EQ(c.refusal != nullptr, outcome.refused) << c.name;
    if (c.refusal) {
      EXPECT_EQ("doc.xml: the attribute defaults its document type declares " + std::string(c.refusal) +
                    " to its elements",
                outcome.refusal)
          << c.name;
    }
  }
}

// Attributes b0 .. b<n-1>, as a start tag gives them.
std::string Given(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " b" + std::to_string(i) + "=\"x\"";
  return out;
}

TEST(XmlDefaultLimit, AStartTagGivesAtMostTheBoundsAttributes) {
  constexpr int kGiven = static_cast<int>(qx::kXmlMaxGivenAttributes);
  const struct {
    const char* name;
    std::string declarations;
    int given;
    bool refused;
  } cases[] = {
      {"the most attributes", "", kGiven, false},
      {"an attribute more", "", kGiven + 1, true},
      {"the most attributes beside a thousand defaults", ManyDefaults(1000), kGiven, false},
  };
  const qx::XmlPlatform platform;
  for (const auto& c : cases) {
    const Outcome outcome = Parse(c.declarations, 3, Given(c.given));
    EXPECT_EQ(c.refused, outcome.refused) << c.name;
    if (c.refused) {
      EXPECT_EQ("doc.xml, line 4: element \"e\" carries more than 256 attributes", outcome.refusal) << c.name;
    }
  }
}

}  // namespace
